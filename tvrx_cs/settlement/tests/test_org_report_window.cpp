// The settlement report on the journal's tab 7 offscreen: the dialog opens
// from the tab, "Отчет" shows the counterparties, a double-click on an
// organisation's row opens its documents, the refresh keeps the options,
// and a failed run shows its error over an empty table.

#include "tvrx_cs/settlement/OrgReportDialog.h"
#include "tvrx_cs/settlement/OrgReportView.h"

#include "tvrx_cs/registers/JournalCommands.h"
#include "tvrx_cs/registers/MovementJournal.h"
#include "tvrx_cs/registers/model/tests/JournalFixture.h"

#include "client/ModuleServices.h"
#include "client/SaveConfig.h"
#include "clientui/GridExport.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "testing/Golden.h"
#include "testing/PdfProbe.h"
#include "server/ProcedureRegistry.h"

#include "platform/data/DataSet.h"
#include "platform/office/testing/DataSetWorkbook.h"
#include "platform/print/ReportPrinter.h"
#include "platform/ui/DataGrid.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

using namespace tvrx;

namespace {

// Drives the settlement report through a real journal window on a test database. The fixture swaps
// the message box and the debt history command for recorders, so the tests judge messages and
// opened documents from two string lists. A test opens the journal, arms an answer for the options
// dialog, switches to tab 7 and then reads the report's table through TOrgReportView. Later tests
// reload, restore, print and export that table, and the last one works on the dialog alone.
class OrgReportWindowTest : public tvrx::testing::JournalDbTest {
protected:
    void SetUp() override
    {
        JournalDbTest::SetUp();
        // A skip raised in the base SetUp leaves just that function, so this one has to look for
        // it and return before it touches the database services.
        if (IsSkipped())
            return;
        srv::installProcedures();
        // Answering Ok at once keeps a message from waiting for a user, and the recorded text lets
        // a test check which message came.
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
        InstallModuleServices({});
        QFile::remove(TDestIni(DestWorkstation, WorkstationIniFileName).fileName());
        // The copy must be taken before showDebtHistory is replaced, as TearDown puts it back for
        // the tests that follow.
        kept = JournalCommandServices();
        JournalCommandServices().showDebtHistory = [this](const QString &name, const QString &code) {
            // One opened history adds two entries, the trimmed name and then the code, so a size
            // of 2 means one call and history[1] is the code.
            history << name.trimmed() << code;
        };
        RegisterSettlementReport();
    }
    void TearDown() override
    {
        UnregisterJournalView(QStringLiteral("NorgOtchet"));
        JournalCommandServices() = kept;
        SetMessageResponder({});
        ReleaseModuleServices();
        JournalDbTest::TearDown();
    }

    std::unique_ptr<TForm102> open()
    {
        TForm102::Services s;
        s.db = db();
        // These callbacks hold a pointer to the fixture, so the form must not outlive the test;
        // the tests keep it in a local unique_ptr.
        s.inputs = [this] { return journalInputs(); };
        s.filterMenu = [this]() -> IFilterMenu & { return menu; };
        s.filterValues = [this]() -> TOtborValues & { return values; };
        s.allowed = [](const QString &) { return true; };
        s.showUchPrices = [] { return true; };
        s.showBalls = [](int) { return true; };
        auto form = std::make_unique<TForm102>(s);
        form->show();
        QApplication::processEvents();
        return form;
    }
    // Answers the dialog when it comes up: Choose sets its boxes, then "Отчет".
    void answerDialog(std::function<void(TSetOrgOtchet &)> choose = {})
    {
        // The dialog blocks its caller, so the answer is queued first and fires from the dialog's
        // own event loop. Arm it after open(), whose processEvents() would otherwise run the timer
        // while no dialog is up. The choice is captured by value because answerDialog() has
        // returned by then.
        QTimer::singleShot(0, [choose] {
            auto *dialog = qobject_cast<TSetOrgOtchet *>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            if (choose)
                choose(*dialog);
            dialog->findChild<QPushButton *>(QStringLiteral("OKBtn"))->click();
        });
    }
    // Record numbers start at 1. The search moves the table's cursor and leaves it on the first
    // match, or on the last row when it returns -1.
    static int rowOf(mrl::data::DataSet &t, const QString &code)
    {
        for (int i = 1; i <= t.recordCount(); ++i) {
            t.setRecNo(i);
            if (t.fieldByName(QStringLiteral("Cod_Artic")).value().toString() == code)
                return i;
        }
        return -1;
    }

    TJournalCommandServices kept;
    QStringList messages, history;
};

TEST_P(OrgReportWindowTest, TabSevenShowsTheCounterpartiesAndOpensTheirDocuments)
{
    auto form = open();
    answerDialog();
    ASSERT_TRUE(form->switchTab(7));
    EXPECT_EQ(form->currentTab(), 7);
    EXPECT_TRUE(form->menuItem(QStringLiteral("NorgOtchet"))->isChecked());
    mrl::data::DataSet *t = TOrgReportView::of(*form).table();
    ASSERT_EQ(form->grid()->dataSet(), t);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    // AAA: shipped 500 + 200 (line 2 paid 1 of 2: 100) + 200 in the third warehouse (not chosen).
    const int aaa = rowOf(*t, QStringLiteral("AAA"));
    ASSERT_GT(aaa, 0);
    t->setRecNo(aaa);
    EXPECT_DOUBLE_EQ(t->fieldByName(QStringLiteral("OborotOtpuscheno")).asFloat(), 700);
    EXPECT_DOUBLE_EQ(t->fieldByName(QStringLiteral("Oplacheno")).asFloat(), 100);
    EXPECT_EQ(form->findChild<QPushButton *>(QStringLiteral("ButtonOtmet"))->text(), QStringLiteral("Документ"));
    JournalCommandsOf(*form)->OpenRow();
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[1], QStringLiteral("AAA"));
    // The options stay for the refresh, which rebuilds without the dialog.
    history.clear();
    // No answer is armed here, so a dialog opened by the refresh would leave the test hanging. The
    // table is refilled in place: the grid still shows the same object.
    form->Reload();
    EXPECT_EQ(form->grid()->dataSet(), t);
    EXPECT_GT(rowOf(*t, QStringLiteral("AAA")), 0);

    // Back on the lines the journal's own grid and order box return.
    ASSERT_TRUE(form->switchTab(0));
    EXPECT_NE(form->grid()->dataSet(), t);
    EXPECT_FALSE(form->orderBox()->isHidden());
}

TEST_P(OrgReportWindowTest, GoodsModeOpensDocumentsFromTheHeaderRowOnly)
{
    auto form = open();
    answerDialog([](TSetOrgOtchet &d) {
        for (QRadioButton *b : d.findChildren<QRadioButton *>())
            if (b->text() == QStringLiteral("Товары и итоги"))
                b->click();
    });
    ASSERT_TRUE(form->switchTab(7));
    mrl::data::DataSet *t = TOrgReportView::of(*form).table();
    ASSERT_GT(t->recordCount(), 3);
    t->setRecNo(1); // the first organisation's header
    const QString header = t->fieldByName(QStringLiteral("name_artic")).value().toString();
    ASSERT_EQ(header.size(), 200);
    // The stored name is 200 characters long and its last two, at 198 and 199, are the "!_" mark
    // of a header row. The displayed text has 190 characters.
    EXPECT_EQ(header.mid(198), QStringLiteral("!_"));
    EXPECT_EQ(t->fieldByName(QStringLiteral("name_artic")).displayText().size(), 190);
    JournalCommandsOf(*form)->OpenRow();
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[1], t->fieldByName(QStringLiteral("Cod_Artic")).value().toString());
    // Opening from an article row must give the message instead of the documents. The exact
    // comparison below also shows that the header row gave none.
    t->setRecNo(2); // an article row
    JournalCommandsOf(*form)->OpenRow();
    EXPECT_EQ(messages,
              QStringList{"Чтобы посмотреть на документы по организации необходимо встать на нужную организацию"});
    EXPECT_EQ(t->fieldByName(QStringLiteral("name_artic")).displayLabel(), QStringLiteral("Имя товара"));
}

TEST_P(OrgReportWindowTest, AFailedRunShowsItsErrorOverAnEmptyTable)
{
    auto form = open();
    answerDialog();
    ASSERT_TRUE(form->switchTab(7));
    mrl::data::DataSet *t = TOrgReportView::of(*form).table();
    // The first run has to produce rows; otherwise the zero after the failed run would prove
    // nothing.
    ASSERT_GT(t->recordCount(), 0);
    // With the table renamed the report's query fails, which reaches the reload as an ordinary
    // database error. The name is put back at the end.
    db().exec(QStringLiteral("ALTER TABLE SCL_MOVE RENAME TO SCL_MOVE_GONE"));
    form->Reload();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(t->recordCount(), 0);
    db().exec(QStringLiteral("ALTER TABLE SCL_MOVE_GONE RENAME TO SCL_MOVE"));
}

// A journal whose settings say tab 7 opens on the report of the last options.
TEST_P(OrgReportWindowTest, AJournalRestoredOnTabSevenShowsTheReport)
{
    {
        // The inner block destroys the first journal after it has saved its settings, so the
        // second one starts from the stored tab. No answer is armed for it: the report must come
        // up without the dialog.
        auto form = open();
        answerDialog();
        ASSERT_TRUE(form->switchTab(7));
        form->SaveSettings();
    }
    auto form = open();
    EXPECT_EQ(form->currentTab(), 7);
    mrl::data::DataSet *t = TOrgReportView::of(*form).table();
    EXPECT_EQ(form->grid()->dataSet(), t);
    EXPECT_GT(rowOf(*t, QStringLiteral("AAA")), 0);
}

// The report printed from the journal, in both modes, read back from the PDF.
TEST_P(OrgReportWindowTest, ThePrintedReportMatchesItsGolden)
{
    if (const QString missing = marel::testing::MissingPopplerTool(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    QStringList printed;
    // The handler stands in for the journal's print command and sends the same grid through the
    // real print action into a PDF. It refers to the local list, so it is good for this test only;
    // TearDown replaces it.
    JournalCommandServices().printGrid = [&printed](QTableView *grid, const QString &section, const QString &title,
                                                     const QStringList &header) {
        printed << section;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        QPrinter &printer = mrl::print::reportPrinter().printer();
        printer.setOutputFileName(pdf);
        RunGridPrintAction(GridPrintPrint, grid, section, title, header);
        // The report printer is shared, so its file name is cleared to stop later prints from
        // going to this file. The text is read before the temporary folder goes away with the
        // handler.
        printer.setOutputFileName(QString());
        printed << QString::fromUtf8(marel::testing::PdfLayoutText(pdf));
    };
    const struct {
        const char *golden;
        bool goods;
    } cases[] = {{"settlement_totals", false}, {"settlement_goods", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.golden);
        auto form = open();
        answerDialog([goods = c.goods](TSetOrgOtchet &d) {
            // Options carry over from one pass to the next, so each pass sets both boxes and the
            // mode itself instead of relying on defaults.
            d.box("CheckBoxSrok")->setChecked(true);
            d.box("NKolOrg")->setChecked(false);
            for (QRadioButton *b : d.findChildren<QRadioButton *>())
                if (b->text() == (goods ? QStringLiteral("Товары и итоги") : QStringLiteral("Только итоги")))
                    b->click();
        });
        // The first pass saves its settings on tab 7, so the second journal may open there
        // already. Going to tab 0 first makes the next switch a real one that asks for the
        // options.
        if (form->currentTab() == 7) {
            ASSERT_TRUE(form->switchTab(0));
        }
        ASSERT_TRUE(form->switchTab(7));
        printed.clear();
        form->findChild<QPushButton *>(QStringLiteral("ButtonPrint"))->click();
        // One print leaves two entries: the section name, then the text of the PDF.
        ASSERT_EQ(printed.size(), 2);
        EXPECT_EQ(printed[0], QStringLiteral("Print:SetOrgOtchet"));
        EXPECT_TRUE(marel::testing::MatchesGolden(QLatin1String(c.golden), QStringLiteral("report.txt"), printed[1].toUtf8()));
        // The workbook export holds the same table.
        QTemporaryDir dir;
        const QString book = dir.filePath(QStringLiteral("report.xlsx"));
        mrl::data::DataSet *t = TOrgReportView::of(*form).table();
        ASSERT_NE(t, nullptr);
        WriteDataSetWorkbook(book, QStringLiteral("Settlement"), {}, ExportSource(*t), false);
        mrl::officetest::ExpectWorkbookHoldsDataSet(book, *t);
        // Stores tab 7 and so sets up the restored start that the next pass has to handle.
        form->SaveSettings();
    }
}

// The currency boxes want a currency; the name boxes follow the mode.
TEST_P(OrgReportWindowTest, TheDialogsBoxesFollowTheirRules)
{
    // The dialog is never run modally; click() calls the handlers directly, so no timer is needed.
    TSetOrgOtchet d(db());
    d.findChild<QCheckBox *>(QStringLiteral("CheckBoxValut"))->click();
    EXPECT_FALSE(d.options().currencyOnly);
    EXPECT_EQ(messages, QStringList{"Сначала выберите валюту!"});
    TOrgReportOptions o = d.options();
    // With a currency set the same click succeeds, and convertDebt starts as true to show that
    // ticking the box clears it.
    o.currency = QStringLiteral("USD");
    o.convertDebt = true;
    d.setOptions(o);
    d.findChild<QCheckBox *>(QStringLiteral("CheckBoxValut"))->click();
    EXPECT_TRUE(d.options().currencyOnly);
    EXPECT_FALSE(d.options().convertDebt);
    for (QRadioButton *b : d.findChildren<QRadioButton *>())
        if (b->text() == QStringLiteral("Товары и итоги"))
            b->click();
    // Goods mode locks one name box and ticks the goods name and article boxes, as loading a
    // stored goods mode does.
    EXPECT_FALSE(d.box("NName_Org")->isEnabled());
    EXPECT_TRUE(d.box("NNameOrg")->isChecked());
    EXPECT_TRUE(d.box("NArtOrg")->isChecked());
}

// A TEST_P body runs only once its suite is instantiated, which happens here for every test above.
MAREL_DB_ENGINES(OrgReportWindowTest);

} // namespace
