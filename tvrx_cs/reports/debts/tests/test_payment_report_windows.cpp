// The liquid assets, payment mini-report, supplier debt, payment terms and
// payment schedule windows on the demo company of 17 December 2026,
// offscreen: each builds real rows from its controls, the liquid assets
// print reads back from its PDF as its golden, and the grouping exports
// read back with xlrd, collapsed groups' rows written or not.

#include "tvrx_cs/reports/debts/LiquidAssetsWindow.h"
#include "tvrx_cs/reports/debts/PaymentMiniReportWindow.h"
#include "tvrx_cs/reports/debts/PaymentScheduleWindow.h"
#include "tvrx_cs/reports/debts/PaymentTermsWindow.h"
#include "tvrx_cs/reports/debts/SupplierDebtsWindow.h"
#include "tvrx_cs/reports/tests/ReportWindowsFixture.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/ModuleServices.h"
#include "client/SaveConfig.h"
#include "clientui/GridExport.h"
#include "clientui/GridPrint.h"
#include "clientui/GroupingGrid.h"
#include "clientui/MessageDlg.h"
#include "platform/office/testing/OutsideReader.h"
#include "server/DemoCompany.h"
#include "testing/CompanyDb.h"
#include "testing/Golden.h"
#include "testing/PdfProbe.h"
#include "testing/QStringPrinter.h"
#include "tvrx_cs/core/model/DataModuleMain.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "platform/data/DataSet.h"
#include "platform/print/ReportPrinter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using namespace tvrx;

namespace {

class PaymentReportWindowsTest : public tvrx::test::ReportWindowsTest {
protected:
    void SetUp() override
    {
        ReportWindowsTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be tested
        // here before the hooks are set.
        if (IsSkipped())
            return;
        // The mini-report's first dialog is cancelled.
        SetModalRunner([](QDialog &) { return int(QDialog::Rejected); });
        // Exported files are recorded by path instead of being opened, and true is returned as if
        // the opening had worked.
        SetOpenDocumentHook([this](const QString &path) {
            opened << path;
            return true;
        });
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            SetModalRunner({});
            SetOpenDocumentHook({});
        }
        ReportWindowsTest::TearDown();
    }
    // The texts of a written .xls file (empty, with the test skipped, without xlrd).
    static QStringList xlsTexts(const QString &file) { return mrl::officetest::readXlsTexts(file); }
    // Hides the base version so that the pictures of this suite share one size, 1100 by 600.
    static void shot(QWidget &w, const char *name) { ReportWindowsTest::shot(w, name, QSize(1100, 600)); }

    // Paths handed to the open-document hook, in order, one for each call.
    QStringList opened;
};

TEST_P(PaymentReportWindowsTest, LiquidAssetsBuildEachTabPrintAndExport)
{
    auto w = open<TDebtRepForm>();
    // Choosing a tab is enough to build it: no BuildReport is called here, yet each tab must hold
    // rows once the events are processed. The loop ends on tab 3, whose table the month check
    // below reads.
    for (int tab : {0, 1, 2, 3}) {
        SCOPED_TRACE(tab);
        w->tabs()->setCurrentIndex(tab);
        QApplication::processEvents();
        EXPECT_GT(w->table().recordCount(), 0);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    // The liquid assets: the end of November against the filter's end.
    EXPECT_EQ(column(w->table(), "NMMONTH"), (QStringList{"Ноябрь", "Декабрь"}));

    // By group: the buyer in two groups is listed under both, on one side.
    qsizetype twice = 0;
    // Each tab adds its row count less its distinct codes, so codes A, B, A would add 3 - 2 = 1. A
    // total of 1 over both tabs means a single repeat on one of them and none on the other. Tab 1
    // stays current for the picture, print and exports that follow.
    for (int tab : {0, 1}) {
        w->tabs()->setCurrentIndex(tab);
        QApplication::processEvents();
        const QStringList codes = column(w->table(), "N_USER");
        twice += codes.size() - QSet<QString>(codes.begin(), codes.end()).size();
    }
    EXPECT_EQ(twice, 1);
    shot(*w, "liquid-assets");
    // The helper returns the name of a missing tool, so an empty string means the PDF can be read
    // back; otherwise only this comparison is left out and the test goes on.
    if (const QString missing = marel::testing::MissingPopplerTool(); missing.isEmpty()) {
        EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("liquid_assets"), QStringLiteral("report.txt"),
                                                  printed([&w] { w->PrintReport(); })));
    }

    // Collapsed, "Печатать текущей формы" writes the groups alone; without it their rows too.
    w->grid()->collapseAll();
    // A name from a detail row, which tells whether the rows inside the collapsed groups were
    // written.
    const QString name = w->table().fieldByName(QStringLiteral("NAME_USER")).asString();
    const QStringList shown = xlsTexts(w->ExportToExcel());
    // An empty list stands for a missing reader, not an empty report, so the rest of the test is
    // skipped instead of failing.
    if (shown.isEmpty())
        GTEST_SKIP() << "python3-xlrd is not installed";
    EXPECT_FALSE(shown.contains(name));
    // The grid is still collapsed here; only the box changes between the two exports, so the name
    // appearing now is due to it alone.
    w->asShownBox()->setChecked(false);
    EXPECT_TRUE(xlsTexts(w->ExportToExcel()).contains(name));
    // Both exports, with the box ticked and without, must have passed their file to the hook
    // exactly once.
    EXPECT_EQ(opened.size(), 2);
}

TEST_P(PaymentReportWindowsTest, MiniReportBuildsRefusesAndExports)
{
    auto w = open<TMiniRepPlatForm>();
    QApplication::processEvents();
    // A cancelled start may leave the table inactive, so the count is read only from an active one
    // and taken as 0 otherwise.
    EXPECT_EQ(w->table().isActive() ? w->table().recordCount() : 0, 0); // the first dialog was cancelled
    w->BuildReport();
    // With no sum chosen the build is refused with this one message, which also shows that opening
    // the window reported nothing.
    EXPECT_EQ(messages, QStringList{"Не выбраны суммы для показа"});
    // The choices are written straight into the parameters, bypassing the dialog that the modal
    // runner rejects. One sum and two groupings are the least this case needs: without the sum the
    // refusal above would come again.
    w->params().v[ShowSumR] = 1;
    w->params().v[GrpOrg] = 1;
    w->params().v[GrpNal] = 1;
    // The tab change rebuilds with the new parameters, so no BuildReport call is needed.
    w->tabs()->setCurrentIndex(2);
    QApplication::processEvents();
    // The caption is put together from the groupings in a fixed order: cash or cashless comes
    // before the organisation, although GrpOrg was set first.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Мини-отчет по платежам по нал/безнал,орг."));
    mrl::data::DataSet &t = w->table();
    ASSERT_GT(t.recordCount(), 0);
    for (t.first(); !t.eof(); t.next()) {
        EXPECT_GT(t.fieldByName(QStringLiteral("SUM_POR")).asFloat(), 0);
        EXPECT_TRUE(QStringList({"Б", "Н"}).contains(t.fieldByName(QStringLiteral("NOT_NAL")).asString()));
    }
    // The table prints too.
    if (const QString missing = marel::testing::MissingPopplerTool(); missing.isEmpty()) {
        EXPECT_TRUE(printed([&w] { w->PrintTable(); }).contains("Сумма руб."));
    }
    const QStringList texts = xlsTexts(w->ExportReport());
    if (texts.isEmpty())
        GTEST_SKIP() << "python3-xlrd is not installed";
    // The sheet's heading is the window caption with the kind of payment added in brackets.
    EXPECT_TRUE(texts.contains(QStringLiteral("Мини-отчет по платежам по нал/безнал,орг. (Расход)")));
}

TEST_P(PaymentReportWindowsTest, SupplierDebtsTermsAndScheduleShowTheDemosRows)
{
    auto debts = open<TPostavDolgRealiz>();
    const QStringList suppliers = column(debts->table(), "postav");
    // One supplier, the separator and the total make at least three rows. The check is fatal
    // because the index size - 2 below would leave the list if it were shorter; with three rows it
    // is 1.
    ASSERT_GE(suppliers.size(), 3);
    EXPECT_EQ(suppliers[suppliers.size() - 2], QString(50, QLatin1Char('_')));
    EXPECT_EQ(suppliers.last(), QStringLiteral("Итого по всем поставщикам"));

    // No date bound: every demo document counts.
    SessionFilterMenu().SetEnabled(QStringLiteral("N66"), false);
    auto terms = open<TTombelo>();
    for (int tab : {0, 1})
        for (int depth : {0, 1, 2}) {
            // Tab and depth share one number in a failure's trace: 12 is tab 1 at depth 2.
            SCOPED_TRACE(tab * 10 + depth);
            terms->tabs()->setCurrentIndex(tab);
            terms->depthBox()->setCurrentIndex(depth);
            QApplication::processEvents();
            const QStringList managers = column(terms->table(), "ManagerSmart");
            ASSERT_GE(managers.size(), 2);
            EXPECT_EQ(managers.last(), QStringLiteral("Итого по Всем менеджерам"));
            EXPECT_TRUE(managers.contains(QStringLiteral("Итого по \"Иванов\"")));
            // The full name column is shown at depths 0 and 1 and hidden at 2, on both tabs alike.
            EXPECT_EQ(terms->table().fieldByName(QStringLiteral("FullNameSmart")).isVisible(), depth < 2);
        }

    // A failing build shows its error and keeps the rows shown.
    const int shownRows = terms->table().recordCount();
    // The chosen warehouses are swapped for a code that is no number, and the "all" flag is turned
    // off with them; exchange returns the old values for restoring.
    const QStringList chosen = std::exchange(Config().warehouseIds, {QStringLiteral("1'; --")});
    const bool all = std::exchange(Config().allWarehouses, false);
    terms->BuildReport();
    // Restored before the checks, because a failed ASSERT leaves the test at once and would carry
    // the bad code into later tests of the process.
    Config().warehouseIds = chosen;
    Config().allWarehouses = all;
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Неверный код склада"))) << messages[0].toStdString();
    EXPECT_EQ(terms->table().recordCount(), shownRows);
    // Emptied so that the schedule's checks below see only its own messages.
    messages.clear();

    // The schedule is given a control period from December 2026 to the end of March 2027. With
    // button 2 of the period group its columns go by month, so date1 is headed 12.2026, the month
    // in which the period starts.
    SessionFilterMenu().SetChecked(QStringLiteral("Nkontrdate"), true);
    OtborValues().ControlDateFrom = QDate(2026, 12, 1);
    OtborValues().ControlDateTo = QDate(2027, 3, 31);
    auto schedule = open<TPlategPostupl>();
    schedule->periodGroup()->button(2)->click();
    schedule->BuildReport();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    const QStringList orgs = column(schedule->table(), "Org");
    ASSERT_GE(orgs.size(), 3);
    EXPECT_EQ(orgs[orgs.size() - 2], QString(54, QLatin1Char('_')));
    EXPECT_EQ(orgs.last(), QStringLiteral("ИТОГО"));
    EXPECT_EQ(schedule->table().fieldByName(QStringLiteral("date1")).displayLabel(), QStringLiteral("12.2026"));

    // Every sum column, "Всего" too, groups thousands only when the settings ask for it.
    const TDecimalsSettings decimals = DecimalsSettings();
    // Values go directly to the field's formatter, so the cases do not depend on the demo's sums.
    // They cover a date column, the total, a negative number and 512.25, which is under a thousand
    // and so gets no separator even with grouping on.
    const struct {
        bool grouped;
        const char *column;
        double value;
        const char *shown;
    } formats[] = {
        {false, "date0", 1736.1, "1736.10"},   {false, "date1", 1736.1, "1736.10"},
        {false, "SumOrg", 1736.1, "1736.10"},  {false, "SumOrg", -1234567.5, "-1234567.50"},
        {true, "date1", 1736.1, "1,736.10"},   {true, "SumOrg", 1736.1, "1,736.10"},
        {true, "SumOrg", 512.25, "512.25"},
    };
    for (const auto &f : formats) {
        SCOPED_TRACE(std::string(f.column) + (f.grouped ? " grouped" : ""));
        // Each case starts from a fresh copy of the saved settings, so nothing but the grouping
        // differs between them.
        TDecimalsSettings d = decimals;
        d.razdtriad = f.grouped;
        SetDecimalsSettings(d);
        // The build is repeated after the settings change and before the format is read, so the
        // field checked is the one set up under the new setting.
        schedule->BuildReport();
        EXPECT_EQ(schedule->table().fieldByName(QString::fromLatin1(f.column)).formatValue(f.value),
                  QString::fromLatin1(f.shown));
    }
    // The settings are shared beyond this window, so they go back before the last case. The loop
    // uses only non-fatal checks, and a mismatch in it still reaches this line.
    SetDecimalsSettings(decimals);
    schedule->incomingBox()->setChecked(false);
    schedule->outgoingBox()->setChecked(false);
    schedule->billsBox()->setChecked(false);
    schedule->BuildReport();
    // Comparing the whole list also proves that the rebuilds in the loop above reported nothing: a
    // message from them would still be in it.
    EXPECT_EQ(messages, QStringList{"Не выбраны типы складских документов!"});
}

MAREL_DB_ENGINES(PaymentReportWindowsTest);

} // namespace
