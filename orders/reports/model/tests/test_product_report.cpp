// "Товарный отчет" on one fixture, every tab and filter case written to
// one golden file: the quantities a request or an order has ordered,
// confirmed, on the way and received; completed requests, orders and
// parcels left out; each filter on its own tabs only; the date filters at
// the first and the last day of December.

#include "orders/reports/model/ProductReport.h"

#include "orders/otbor/model/GlobalOtbors.h"
#include "orders/reports/model/tests/ReportFixture.h"

#include "client/ProductGroups.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace orders {
namespace {

// Filters are registered once in SetUp and then changed in place through set, so the list passed
// to ReadProductReport stays the same object from case to case.
class ProductReportTest : public testing::ReportFixtureTest {
protected:
    ProductReportTest() : ReportFixtureTest(QStringLiteral("orders-goods-report")) {}
    void SetUp() override
    {
        ReportFixtureTest::SetUp();
        for (const QUuid &id : ProductReportFilterIds())
            filters.Add(set.Shared(id));
    }
    // Takes calendar days and stretches them to 00:00:00 and 23:59:59, so a document dated on
    // either boundary is inside. Calling it with the same day twice tests exactly that day.
    void period(const QUuid &id, const QDate &from, const QDate &to)
    {
        auto *f = set.As<TVarDate>(id);
        f->SetActive(true);
        f->SetIntervalType(itPeriod);
        f->SetDateStart(QDateTime(from, QTime(0, 0)));
        f->SetDateEnd(QDateTime(to, QTime(23, 59, 59)));
    }
    // Compare type 0 asks for the whole code and 1 for a part of it: the cases below use 0 with
    // ВТОР and 1 with ЛЮ.
    void partner(const QUuid &id, int compare, const QString &text)
    {
        auto *f = set.As<TVarStringCompare>(id);
        f->SetActive(true);
        f->SetCompareType(compare);
        f->SetCompareText(text);
    }
    // Only the active flag is reset. Old dates and texts remain in the filters, which does no harm
    // because period and partner overwrite them whenever they activate a filter.
    void clear()
    {
        for (const QUuid &id : ProductReportFilterIds())
            set.FindByID(id)->SetActive(false);
    }
    TGlobalOtbors &set = otbors;
    TVarList filters;
};

// A case names the product and just the tabs worth recording for it. The order of cases and of
// tabs within a case is the order of the sections in the golden file, so a reordering shows up as
// a difference.
TEST_P(ProductReportTest, TabsAndFiltersMatchTheGoldenRows)
{
    const QDate first(2026, 12, 1), last(2026, 12, 31);
    const struct {
        const char *name;
        std::function<void()> setUp;
        qint64 product;
        QList<TProductReportTab> tabs;
    } cases[] = {
        {"no filters", [] {}, 1,
         {TProductReportTab::Requests, TProductReportTab::Orders, TProductReportTab::Arrivals, TProductReportTab::All}},
        {"a product with a request and nothing ordered", [] {}, 2, {TProductReportTab::Requests, TProductReportTab::All}},
        {"customer code contains ЛЮ: requests only", [&] { partner(otbor::OfferID, 1, QStringLiteral("ЛЮ")); }, 1,
         {TProductReportTab::Requests, TProductReportTab::All}},
        {"supplier ВТОР: orders and parcels only", [&] { partner(otbor::SupplierID, 0, QStringLiteral("ВТОР")); }, 1,
         {TProductReportTab::Orders, TProductReportTab::Arrivals, TProductReportTab::All}},
        {"every date on the first day",
         [&] {
             for (const QUuid &id : {otbor::OfferDate, otbor::OrderDate, otbor::WayBillDate})
                 period(id, first, first);
         },
         1, {TProductReportTab::All}},
        {"every date on the last day",
         [&] {
             for (const QUuid &id : {otbor::OfferDate, otbor::OrderDate, otbor::WayBillDate})
                 period(id, last, last);
         },
         1, {TProductReportTab::All}},
        {"request dates of December, the others of November",
         [&] {
             // Different months per document kind show that a tab obeys its own date filter. From
             // 01.12.2026, addMonths(-1) gives 01.11.2026 and addDays(-1) gives 30.11.2026, so the
             // other two filters cover the whole of November.
             period(otbor::OfferDate, first, last);
             period(otbor::OrderDate, first.addMonths(-1), first.addDays(-1));
             period(otbor::WayBillDate, first.addMonths(-1), first.addDays(-1));
         },
         1, {TProductReportTab::Requests, TProductReportTab::Orders, TProductReportTab::Arrivals}},
    };
    // Indexed by the numeric value of TProductReportTab, so the captions have to stay in the order
    // of that enum, with "Все" at 0.
    const char *const tabNames[] = {"Все", "Заявки клиентов", "Заказы поставщикам", "Планируемый приход"};
    QString out;
    for (const auto &c : cases) {
        // Clearing comes before setUp, so a case starts without filters and "no filters" needs no
        // action of its own.
        clear();
        c.setUp();
        for (TProductReportTab tab : c.tabs) {
            out += QStringLiteral("== %1, product %2, %3\n").arg(QString::fromUtf8(c.name)).arg(c.product).arg(QString::fromUtf8(tabNames[int(tab)]));
            out += ReportTableText(ReadProductReport(db(), tab, c.product, filters));
        }
    }
    // The comparison waits until the text of the last case is collected, because one golden file
    // covers them together.
    EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("orders-goods-report"), QStringLiteral("report.txt"), out.toUtf8()));
}

// The list number is either one of the tvrx constants or a plain number such as 10. Here 10 finds
// the same product as kProductsWithGroup, while B-2 turns up only among the ungrouped and in the
// full list.
TEST_P(ProductReportTest, ProductListsFollowTheGroupTree)
{
    const struct {
        int list;
        const char *articles;
    } cases[] = {
        {tvrx::kAllProducts, "A-1 B-2"},
        {tvrx::kProductsWithoutGroup, "B-2"},
        {tvrx::kProductsWithGroup, "A-1"},
        {10, "A-1"},
    };
    for (const auto &c : cases) {
        QStringList articles;
        for (const TReportProduct &p : ReadReportProducts(db(), c.list))
            articles << p.articul;
        // Joining the codes checks their order as well as their presence: "B-2 A-1" would fail for
        // the full list.
        EXPECT_EQ(articles.join(' '), c.articles) << c.list;
    }
}

MAREL_DB_ENGINES(ProductReportTest);

} // namespace
} // namespace orders
