// Id lists as procedures write them into parameters, statements and the log.

#include "server/MainProcedures.h"
#include "server/ParamIds.h"

#include <gtest/gtest.h>

#include <ranges>
#include <vector>

namespace {

template <typename R>
concept Joinable = requires(const R &r) { srv::IdsText(r); };

// Only numbers are joined: a list of texts, which could carry a statement's
// words, is refused when it is built.
static_assert(Joinable<QList<int>> && Joinable<std::vector<qint64>>);
static_assert(!Joinable<QStringList> && !Joinable<QList<QVariant>> && !Joinable<QList<double>>);

TEST(ParamIds, IdsAreJoinedByCommasInTheirOrder)
{
    const struct {
        const char *what;
        std::vector<qint64> ids;
        const char *text;
    } cases[] = {
        {"none", {}, ""},
        {"one", {7}, "7"},
        {"as given, repeats kept", {12, 3, 12, 1}, "12,3,12,1"},
        {"past a 32-bit number", {4294967297LL, -5}, "4294967297,-5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(srv::IdsText(c.ids), QString::fromLatin1(c.text));
    }
    // The warehouse list a recount takes reads the same ids back.
    const QList<int> warehouses{5, 2, 9};
    EXPECT_EQ(srv::ParseWarehouseIds(srv::IdsText(warehouses)), warehouses);
    struct TRow {
        int id;
        QString name;
    };
    const std::vector<TRow> rows{{4, QStringLiteral("а")}, {8, QStringLiteral("б")}};
    EXPECT_EQ(srv::IdsText(rows | std::views::transform(&TRow::id)), QStringLiteral("4,8"));
}

} // namespace
