// "Расчет с поставщиками" on one fixture, every case written to one golden
// file: opening and closing debts by shipments and by bills, the period's
// first and last days inside it, "until" starting from nothing, the
// currency choosing its documents, confirmed orders counted as shipments
// only with "с учетом подтверждения", and each supplier's documents with
// running balances.

#include "orders/reports/model/SupplierSettlement.h"

#include "orders/otbor/model/GlobalOtbors.h"
#include "orders/reports/model/tests/ReportFixture.h"

#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace orders {
namespace {

// The date filter is the program-wide one from otbors, while the currency and the toggle are
// created here. Load receives the three in one list and picks out what it needs.
class SupplierSettlementTest : public testing::ReportFixtureTest {
protected:
    SupplierSettlementTest() : ReportFixtureTest(QStringLiteral("orders-settlement")) {}
    void SetUp() override
    {
        ReportFixtureTest::SetUp();
        filters.Add(otbors.Shared(otbor::PFPlatDate));
        filters.Add(currency);
        filters.Add(accepted);
    }
    // The interval type is a parameter so that "until" can share the helper; that case passes
    // 15.12.2026 as both ends, and the period Load makes of it is printed in the section header.
    void dates(int type, QDate from, QDate to)
    {
        auto *f = otbors.As<TVarDate>(otbor::PFPlatDate);
        f->SetActive(true);
        f->SetIntervalType(type);
        f->SetDateStart(QDateTime(from, QTime(0, 0)));
        f->SetDateEnd(QDateTime(to, QTime(23, 59, 59)));
    }
    std::shared_ptr<TSettlementCurrency> currency = std::make_shared<TSettlementCurrency>();
    std::shared_ptr<TUseAccepted> accepted = std::make_shared<TUseAccepted>();
    TVarList filters;
};

// For a case the text holds the period, the supplier list and then the details of the listed
// suppliers in list order, so a balance can be followed from a list row to its documents.
TEST_P(SupplierSettlementTest, ListsAndDetailsMatchTheGoldenRows)
{
    const QDate first(2026, 12, 1), last(2026, 12, 31);
    const struct {
        const char *name;
        std::function<void()> setUp;
    } cases[] = {
        {"December, roubles", [&] { dates(itPeriod, first, last); }},
        {"December, roubles, с учетом подтверждения", [&] {
             dates(itPeriod, first, last);
             accepted->SetActive(true);
         }},
        {"until 15.12.2026", [&] { dates(itBefore, QDate(2026, 12, 15), QDate(2026, 12, 15)); }},
        {"December, USD", [&] {
             dates(itPeriod, first, last);
             currency->SetCompareText(QStringLiteral("USD"));
         }},
        {"no date filter", [] {}},
    };
    QString out;
    for (const auto &c : cases) {
        otbors.FindByID(otbor::PFPlatDate)->SetActive(false);
        accepted->SetActive(false);
        // The currency filter is always active, so it is reset by emptying its text, which means
        // roubles. Without this the last case would still run in USD.
        currency->SetCompareText(QString());
        c.setUp();
        // A new object is built per case, and Load must come first: the period, the list and the
        // details read below are its results.
        TSupplierSettlement s(db());
        s.Load(filters);
        out += QStringLiteral("== %1: %2 - %3\n")
                   .arg(QString::fromUtf8(c.name), s.PeriodStart().toString("dd.MM.yyyy"), s.PeriodEnd().toString("dd.MM.yyyy"));
        out += ReportTableText(s.List());
        // The row index ties both reports together: column 0 supplies the supplier's code for the
        // heading, and SupplierAt turns the same row into the key Details expects.
        for (int r = 0; r < s.List().rows.size(); ++r)
            out += QStringLiteral("-- %1\n").arg(s.List().rows[r][0].toString()) + ReportTableText(s.Details(s.SupplierAt(r)));
    }
    EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("orders-settlement"), QStringLiteral("report.txt"), out.toUtf8()));
}

TEST_P(SupplierSettlementTest, TheCurrencyListStartsWithRoubles)
{
    // USD is inserted before EUR but expected after it, so the result does not follow insertion
    // order. The expected text begins with a comma because the empty rouble entry is joined first.
    db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('USD', 'Доллар'), ('EUR', 'Евро')");
    EXPECT_EQ(TSupplierSettlement::Currencies(db()).join(','), ",EUR,USD");
}

// Needed for the TEST_P bodies of this class to run at all.
MAREL_DB_ENGINES(SupplierSettlementTest);

} // namespace
} // namespace orders
