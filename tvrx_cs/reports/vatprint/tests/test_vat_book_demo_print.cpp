// The printed books of the demo company's VAT half-year, on both engines:
// the text of each as its golden (pdftotext -layout), A4 landscape, the
// fonts embedded, and the printed totals those of the book's grid.

#include "tvrx_cs/reports/vatprint/VatBookReport.h"
#include "tvrx_cs/reports/vatprint/tests/VatBookPdfCheck.h"

#include "server/DemoCompany.h"
#include "server/DemoRequisites.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"

#include "platform/db/Db.h"
#include "platform/print/FormDocument.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace {

using namespace tvrx;

class VatBookDemoPrintTest : public marel::testing::CompanyDbTest {};

TEST_P(VatBookDemoPrintTest, BothBooksOfTheDemoHalfYearPrintAsTheirGoldens)
{
    if (const QString missing = marel::testing::MissingPopplerTool(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    srv::installProcedures();
    mrl::db::Database company = db();
    srv::FillDemoCompany(company, QDate(2026, 12, 19));
    mrl::print::RegisterElementClasses();
    mrl::db::Query own(company, "SELECT NAME_USER, PST_B_USER, KPP FROM _PARTNER WHERE N_USER = :c");
    own.bind("c", srv::DemoOwnFirm());
    own.exec();
    ASSERT_TRUE(own.next());
    const TVatFirm firm{own.value(0).toString(), own.value(1).toString().trimmed(), own.value(2).toString().trimmed()};
    TVatBookInputs in;
    in.dateFilter = true;
    in.from = QDate(2026, 4, 1);
    in.to = QDate(2026, 9, 30);
    in.ownInn = firm.inn;
    in.ownKpp = firm.kpp;
    TVatBookSettings settings;
    settings.nameBuh = QStringLiteral("Иванова А. П.");
    settings.needGTD = true; // the purchase book's countries and customs numbers
    QTemporaryDir dir;
    for (const TVatBookKind kind : {TVatBookKind::SalesByShipment, TVatBookKind::Purchase}) {
        const bool purchase = kind == TVatBookKind::Purchase;
        const char *golden = purchase ? "vat_purchase_book" : "vat_sales_book";
        SCOPED_TRACE(golden);
        TVatBook book = purchase ? BuildPurchaseBook(company, in, settings) : BuildSalesBook(company, in, settings, false);
        ASSERT_GT(book.rows.size(), 2);
        if (purchase)
            NumberVatBookRows(book.rows, 1);
        const TVatBookPeriod period = VatBookPeriod(true, in.from, in.to);
        std::unique_ptr<TVatBookQR> print;
        if (purchase)
            print = std::make_unique<TBuyBookQR>(book, settings, firm, period);
        else
            print = std::make_unique<TSaleBookQR>(book, settings, firm, period);
        vatprint_testing::ExpectVatBookPdf(*print, dir.path(), QString::fromLatin1(golden), QStringLiteral("demo.txt"));
        // The print adds its rows' printed kopecks, the grid its rows' own
        // amounts: they may part by half a kopeck a row.
        const TVatPrintTotals &t = print->totals();
        const auto total = std::find_if(book.rows.cbegin(), book.rows.cend(), [](const TVatBookRow &r) { return r.isTotal(); });
        ASSERT_NE(total, book.rows.cend());
        const double slack = 0.005 * double(total - book.rows.cbegin());
        EXPECT_NEAR(t.values[VpSum], total->sum, slack);
        const std::pair<TVatPrintAmount, int> columns[] = {{VpBez20, VbBez20}, {VpNds20, VbNds20}, {VpBez10, VbBez10},
                                                           {VpNds10, VbNds10}, {VpNoNds, VbNoNds}};
        for (const auto &[printed, grid] : columns)
            EXPECT_NEAR(t.values[printed], total->amounts[grid], slack) << "column " << grid;
    }
}

MAREL_DB_ENGINES(VatBookDemoPrintTest);

} // namespace
