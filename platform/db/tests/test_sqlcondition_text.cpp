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
    // Casts and times are no placeholders.
    EXPECT_NO_THROW(mrl::db::SqlCondition::text(QStringLiteral("A::int = 1 AND T = '12:30'")));
    EXPECT_THROW(mrl::db::SqlCondition::text(QStringLiteral("A = :a")), mrl::InternalError);
    EXPECT_THROW(mrl::db::SqlCondition::text(QStringLiteral("A = 1"), {{"a", 1}}), mrl::InternalError);
}

} // namespace
