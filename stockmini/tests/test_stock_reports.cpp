// The stock reports on the demo company: each document of "Шаблоны" runs
// with the warehouse, the organisation filter and the period bound, prints
// its golden text, and takes a document on the first and on the last day of
// the period and none a day outside; a missing or damaged document says so.

#include "stockmini/StockReportRun.h"
#include "stockmini/model/PeriodFilter.h"

#include "clientui/ReportExports.h"
#include "clientui/ReportForm.h"
#include "platform/base/Errors.h"
#include "platform/db/ReportData.h"
#include "platform/print/BandReport.h"
#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "testing/Golden.h"
#include "testing/PdfProbe.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace stockmini;

// A fixed day, handed both to the demo data and to each run, keeps the printed text the same
// whenever the tests run.
const QDate kToday(2026, 12, 17);

// Runs the stock reports on the demo company without a preview window. RunStockReport hands its
// form to the output hook set in SetUp, which counts the run, writes a PDF when a path is set and
// keeps the laid-out report as a table of texts for the tests to search.
class StockReportsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        mrl::db::Database d = db();
        srv::FillDemoCompany(d, kToday);
        state.db = db();
        state.warehouse = db().scalar("SELECT ID_SCLAD FROM SCLAD_R WHERE N_5 = 2").toInt();
        ASSERT_GT(state.warehouse, 0);
        // The hook captures this fixture, so TearDown has to take it off before the fixture goes.
        SetStockReportOutput([this](tvrx::TFReportForm &form) {
            ++runs;
            if (!pdf.isEmpty())
                form.Export(tvrx::TReportExport::Pdf, pdf);
            form.WithReportHooks([&] {
                // The table is read from the laid-out pages, so the layout has to come first.
                form.Report().layoutOnPage();
                table = tvrx::ReportTextTable(form.Report());
            });
        });
    }
    void TearDown() override
    {
        // The hook, the report data's database names and the state's own handle are let go before
        // the base class takes the database down.
        SetStockReportOutput({});
        mrl::db::ReportData::clearDatabaseNames();
        state.db = mrl::db::Database();
        CompanyDbTest::TearDown();
    }

    void period(const QDate &from, const QDate &to)
    {
        SetRange(state.filter, from, to);
    }
    // The rows of the last run that hold Text in some cell.
    QStringList rowsWith(const QString &text) const
    {
        // Blank cells are dropped and the text must equal a whole trimmed cell, so "ABC" does not
        // match "ABCD". The cells left are joined with "|", which lets a test compare the end of a
        // row.
        QStringList found;
        for (const QStringList &row : table.rows) {
            QStringList cells;
            for (const QString &cell : row)
                if (!cell.trimmed().isEmpty())
                    cells << cell.trimmed();
            if (cells.contains(text))
                found << cells.join(QLatin1Char('|'));
        }
        return found;
    }
    void run(StockReportKind kind, const QString &article = {}, const QString &name = {},
             const QString &folder = TemplatesFolder())
    {
        // Emptied first, so that a run that prints nothing cannot pass on the rows of the run
        // before.
        table = {};
        RunStockReport(state, kind, article, name, folder, kToday);
    }

    StockminiState state;
    tvrx::TReportTable table;
    QString pdf;
    int runs = 0;
};

TEST_P(StockReportsTest, EachReportPrintsItsGoldenText)
{
    if (const QString missing = marel::testing::MissingPopplerTool(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    QTemporaryDir dir;
    const struct {
        StockReportKind kind;
        const char *golden;
        const char *org;
        bool month;
    } cases[] = {
        {StockReportKind::Total, "stockmini-Bill_ost_tov", "", false},
        {StockReportKind::Detailed, "stockmini-Bill_ost_tov_det", "", false},
        {StockReportKind::Ttn, "stockmini-Bill_otch_ttn", "", true},
        {StockReportKind::StoragePeriod, "stockmini-Bill_otch_hran_per", "ABC", true},
        {StockReportKind::GoodsMovement, "stockmini-Bill_dv_tov", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.golden);
        // Each case starts from an empty filter; otherwise the month and the organisation of the
        // storage period case would carry over to the goods movement.
        state.filter = {};
        state.filter.organisation = QString::fromUtf8(c.org);
        if (c.month)
            period(QDate(2026, 11, 1), QDate(2026, 11, 30));
        // A path that is not empty makes the hook export; the golden's name serves as the file
        // name.
        pdf = dir.filePath(QString::fromLatin1(c.golden) + ".pdf");
        run(c.kind, "ХР-001", "Сахар-песок, мешок 50 кг");
        EXPECT_TRUE(marel::testing::PdfPageIsA4(pdf, false));
        EXPECT_TRUE(marel::testing::MatchesGolden(QString::fromLatin1(c.golden), "report.txt", marel::testing::PdfLayoutText(pdf)));
    }
    EXPECT_EQ(runs, int(std::size(cases)));
}

TEST_P(StockReportsTest, ThePeriodTakesItsFirstAndLastDayWhole)
{
    // The acceptance of six storage units on 03.11, the return of two on 12.11.
    const struct {
        QDate from, to;
        const char *storage; // ABC's storage-unit row: opening, accepted, returned, closing
        int returns;         // rows of the waybill report
    } cases[] = {
        {{2026, 11, 3}, {2026, 11, 12}, "0.000|6.000|2.000|4.000", 1},
        {{2026, 11, 4}, {2026, 11, 11}, "6.000|0.000|0.000|6.000", 0},
        {{2026, 11, 12}, {2026, 11, 12}, "6.000|0.000|2.000|4.000", 1},
        {{2026, 11, 2}, {2026, 11, 3}, "0.000|6.000|0.000|6.000", 0},
        {{2026, 11, 13}, {2026, 11, 30}, "4.000|1.000|0.000|5.000", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.from.toString("dd.MM") + "-" + c.to.toString("dd.MM")).toStdString());
        period(c.from, c.to);
        run(StockReportKind::StoragePeriod);
        const QStringList abc = rowsWith("ABC");
        // Stops the test here, as abc[0] is read next.
        ASSERT_EQ(abc.size(), 1) << table.rows.size();
        EXPECT_TRUE(abc[0].endsWith(QString::fromLatin1(c.storage))) << abc[0].toStdString();
        run(StockReportKind::Ttn);
        EXPECT_EQ(rowsWith("ООО «АБС Логистик»").size(), c.returns);
    }
    // Another depositor's filter leaves ABC out.
    state.filter.organisation = "АГРОХРАН";
    run(StockReportKind::StoragePeriod);
    EXPECT_TRUE(rowsWith("ABC").isEmpty());
}

TEST_P(StockReportsTest, AMissingOrDamagedDocumentSaysSoAndRunsNothing)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("Bill_ost_tov.fr3");
    try {
        // The temporary folder is empty and stands in for the templates' folder.
        run(StockReportKind::Total, {}, {}, dir.path());
        ADD_FAILURE() << "a missing document ran";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Не найден шаблон отчета: " + missing);
    }
    QFile damaged(missing);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The text breaks off inside a quoted caption, so the document exists but cannot be read to
    // its end.
    damaged.write("object TIDesignForm\n  Caption = 'обрыв");
    damaged.close();
    try {
        run(StockReportKind::Total, {}, {}, dir.path());
        ADD_FAILURE() << "a damaged document ran";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().contains("Bill_ost_tov")) << e.message().toStdString();
    }
    // Neither attempt got as far as the output hook.
    EXPECT_EQ(runs, 0);
}

MAREL_DB_ENGINES(StockReportsTest);

} // namespace
