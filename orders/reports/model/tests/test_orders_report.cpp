// "Отчет по заказам" on one fixture, every filter case written to one
// golden file: the orders' states, shipments valued at the confirmed
// prices and deliveries at the delivered products' (a zero quantity
// leaving the value empty), the urgency, supplier and grand totals, and
// each filter restricting the orders before the totals.

#include "orders/reports/model/OrdersReport.h"

#include "orders/otbor/model/GlobalOtbors.h"
#include "orders/reports/model/tests/ReportFixture.h"

#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace orders {
namespace {

using mrl::Fixed4;

// ValuedAt multiplies quantity by sum before it divides by per, so only one rounding happens, at
// the fourth decimal. 3 × 700 / 6 gives exactly 350.0000, whereas dividing first would round
// 116.6667 and end at 350.0001.
TEST(OrdersReportValuation, OneRoundingTiesToEvenNothingForZero)
{
    const struct {
        double quantity, sum, per;
        const char *value; // empty: no value
    } cases[] = {
        {3, 700, 6, "350.0000"},
        {1, 7, 6, "1.1667"},
        {1, 100, 7, "14.2857"},
        {0.0001, 1, 2, "0.0000"},   // half a unit, to even
        {0.0003, 1, 2, "0.0002"},   // one and a half units, to even
        {-0.0003, 1, 2, "-0.0002"},
        {2, 5, 0, ""},
        {922337, 922337, 1, "850705541569.0000"}, // beyond 64 bits before the division
    };
    for (const auto &c : cases) {
        // The results of fromDouble are dereferenced unchecked, so a new case must use numbers
        // that Fixed4 can hold.
        const auto v = ValuedAt(*Fixed4::fromDouble(c.quantity), *Fixed4::fromDouble(c.sum), *Fixed4::fromDouble(c.per));
        // A missing value becomes a null QString, which equals the empty text of the table. That
        // keeps "no value" for a zero divisor apart from a computed "0.0000".
        EXPECT_EQ(v ? v->toString(4) : QString(), c.value) << c.quantity << " " << c.sum << " " << c.per;
    }
}

// The list handed to the report holds the shared filter objects of otbors, so a case that switches
// one through set changes what ReadOrdersReport sees without touching the list.
class OrdersReportTest : public testing::ReportFixtureTest {
protected:
    OrdersReportTest() : ReportFixtureTest(QStringLiteral("orders-orders-report")) {}
    void SetUp() override
    {
        ReportFixtureTest::SetUp();
        for (const QUuid &id : OrdersReportFilterIds())
            filters.Add(set.Shared(id));
        // This toggle is the test's own object and not one of OrdersReportFilterIds(), which is
        // why the case loop has to switch it off separately.
        filters.Add(accepted);
    }
    TGlobalOtbors &set = otbors;
    std::shared_ptr<TVarAccepted> accepted = std::make_shared<TVarAccepted>();
    TVarList filters;
};

TEST_P(OrdersReportTest, RowsAndTotalsMatchTheGoldenRows)
{
    // The interval runs from midnight of the first day to 23:59:59 of the last, so passing
    // 30.11.2026 twice selects that whole day and not a single instant.
    const auto orderDate = [&](int type, QDate from, QDate to) {
        auto *f = set.As<TVarDate>(otbor::OrderDate);
        f->SetActive(true);
        f->SetIntervalType(type);
        f->SetDateStart(QDateTime(from, QTime(0, 0)));
        f->SetDateEnd(QDateTime(to, QTime(23, 59, 59)));
    };
    // The cases run in this order on one database. The UPDATE of order 502 is not rolled back
    // between them, so the cases after it read the changed order, and moving a case across it can
    // change its golden rows.
    const struct {
        const char *name;
        std::function<void()> setUp;
    } cases[] = {
        {"no filters", [] {}},
        {"Подтвержденные", [&] { accepted->SetActive(true); }},
        {"state В работе", [&] {
             set.As<TDocStateOtbor>(otbor::OrderState)->SetDocState(1);
             set.As<TDocStateOtbor>(otbor::OrderState)->SetActive(true);
         }},
        {"502 no longer waiting: Выполнено по реестру",
         [&] { db().exec("UPDATE SCM_supplier_order SET suo_waiting = :w WHERE suo_id = 502", {{"w", false}}); }},
        {"order dates from the first to the last of December", [&] { orderDate(itPeriod, {2026, 12, 1}, {2026, 12, 31}); }},
        {"order dates on the last of November", [&] { orderDate(itPeriod, {2026, 11, 30}, {2026, 11, 30}); }},
        {"supplier ВТОР", [&] {
             auto *f = set.As<TVarStringCompare>(otbor::SupplierID);
             f->SetCompareType(0);
             f->SetCompareText(QStringLiteral("ВТОР"));
             f->SetActive(true);
         }},
        {"marked orders", [&] {
             set.As<TMarkedOtbor>(otbor::MarkedOrders)->SetValue(true);
             set.As<TMarkedOtbor>(otbor::MarkedOrders)->SetActive(true);
         }},
        {"urgency Срочно", [&] {
             auto *f = set.As<TVarStringCompare>(otbor::Urgency);
             f->SetCompareType(0);
             f->SetCompareText(QStringLiteral("Срочно"));
             f->SetActive(true);
         }},
    };
    QString out;
    for (const auto &c : cases) {
        // The filter objects outlive a case, so they are switched off before setUp; otherwise the
        // supplier filter would still restrict the rows of "marked orders".
        for (const QUuid &id : OrdersReportFilterIds())
            set.FindByID(id)->SetActive(false);
        accepted->SetActive(false);
        c.setUp();
        out += QStringLiteral("== %1\n").arg(QString::fromUtf8(c.name)) + ReportTableText(ReadOrdersReport(db(), filters));
    }
    EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("orders-orders-report"), QStringLiteral("report.txt"), out.toUtf8()));
}

// A TEST_P body runs only once its suite is instantiated, which this line does; the plain TEST
// above does not need it.
MAREL_DB_ENGINES(OrdersReportTest);

} // namespace
} // namespace orders
