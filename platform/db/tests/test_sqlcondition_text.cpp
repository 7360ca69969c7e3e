// Conditions written as text keep their placeholders apart from those of
// the conditions beside them.

#include "platform/db/SqlCondition.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"

#include <gtest/gtest.h>

namespace {

TEST(SqlFilterText, PlaceholdersAreRenamedWhereTaken)
{
    const auto &d = mrl::db::Dialect::forEngine(mrl::db::Engine::SQLite);
    mrl::db::SqlCondition c = mrl::db::SqlCondition::text(QStringLiteral("A >= :x AND B < :x2"), {{"x", 1}, {"x2", 2}});
    c.add(mrl::db::SqlCondition::text(QStringLiteral("C = :x"), {{"x", 3}}));
    mrl::db::Params p{{"x2", 0}};
    EXPECT_EQ(c.render(d, p), QStringLiteral("(A >= :x AND B < :x2_2) AND (C = :x_2)"));
    const mrl::db::Params expected{{"x", 1}, {"x2", 0}, {"x2_2", 2}, {"x_2", 3}};
    EXPECT_EQ(p, expected);
    // An IN list numbers its placeholders on, past the names already taken.
    mrl::db::SqlCondition list = mrl::db::SqlCondition::in(QStringLiteral("N"), {1, 2, 3}, QStringLiteral("id"));
    list.add(mrl::db::SqlCondition::text(QStringLiteral("M = :id"), {{"id", 4}}));
    mrl::db::Params q{{"id_3", 0}};
    EXPECT_EQ(list.render(d, q), QStringLiteral("N IN (:id, :id_2, :id_4) AND (M = :id_5)"));
    EXPECT_EQ(q, (mrl::db::Params{{"id", 1}, {"id_2", 2}, {"id_3", 0}, {"id_4", 3}, {"id_5", 4}}));
    // Casts and times are no placeholders.
    EXPECT_NO_THROW(mrl::db::SqlCondition::text(QStringLiteral("A::int = 1 AND T = '12:30'")));
    EXPECT_THROW(mrl::db::SqlCondition::text(QStringLiteral("A = :a")), mrl::InternalError);
    EXPECT_THROW(mrl::db::SqlCondition::text(QStringLiteral("A = 1"), {{"a", 1}}), mrl::InternalError);
}

} // namespace
