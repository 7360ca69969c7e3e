// The settings dialog: what OK writes and where, what acts at once, the
// pages the rights open, and the closing dates of the warehouses.

#include "SettingsTestSupport.h"

#include "platform/print/ReportPrinter.h"

#include "testing/CompanyDb.h"
#include "server/ProcedureRegistry.h"
#include "tvrx_cs/core/model/ClosedPeriod.h"
#include "tvrx_cs/core/model/ProgramFlags.h"
#include "tvrx_cs/shell/ReportMenus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

namespace tvrx::test {
namespace {

// The hooks replace the machine's printers and the database configuration with fixed names and
// recorders, so a test can compare what the dialog handed over.
class SetupParamTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        SetupParamServices().printers = [] { return QStringList{"Первый", "Второй"}; };
        // Calls are kept in order as section/key=0 or 1, for example "DOP_RASH/DOP_RASH_NEW=0", so
        // the order of the writes is tested too.
        SetupParamServices().writeDbConfigBool = [this](const QString &section, const QString &key, bool value) {
            dbWrites << QStringLiteral("%1/%2=%3").arg(section, key).arg(int(value));
        };
        SetupParamServices().setReportPrinter = [this](const QString &printer) { reportPrinter = printer; };
    }

    // Matches both object name and widget type. A widget renamed in the dialog therefore fails
    // here at run time, not when compiling.
    template <class T>
    static T *control(const TSetupParam &dialog, const char *name)
    {
        T *found = dialog.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QStringList dbWrites;
    QString reportPrinter;
};

TEST_F(SetupParamTest, OkWritesEachKeyWhereItBelongs)
{
    ProgramFlags().modifyDateRegister = true;
    Config().serverKind = ServerKindSql6;
    // A stored value that differs from the choice made below. After OK the store still holds 1
    // while the settings in memory hold 2.
    put("Common", "ManyDoc", "1");
    // The dialog is never shown modally. The test sets its widgets and calls the button handlers
    // directly.
    TSetupParam dialog;
    control<QSpinBox>(dialog, "Znak_drb")->setValue(4);
    control<QCheckBox>(dialog, "YesContrlr_Date")->setChecked(true);
    control<QSpinBox>(dialog, "Contrlr_Date")->setValue(9);
    control<QSpinBox>(dialog, "Copier")->setValue(3);
    // The orientation is stored the other way round: choosing landscape is expected as
    // Printer_Portret=0.
    control<QRadioButton>(dialog, "PrinterLandscape")->setChecked(true);
    control<QComboBox>(dialog, "Printer_SIZE")->setCurrentIndex(4);
    control<QSpinBox>(dialog, "LeftMargin")->setValue(10);
    control<QCheckBox>(dialog, "Change_Auto")->setChecked(false);
    control<QSpinBox>(dialog, "IntervalChange_Auto")->setValue(60);
    control<QCheckBox>(dialog, "EXIT_NO_WARNING")->setChecked(true);
    control<QRadioButton>(dialog, "usesqltable")->setChecked(true);
    control<QCheckBox>(dialog, "AllowMinus")->setChecked(true);
    control<QComboBox>(dialog, "ManyDoc")->setCurrentIndex(2);
    control<QCheckBox>(dialog, "fixnewbase")->setChecked(true);
    // The choice travels in two forms: the index 1 goes to the workstation store, and the name at
    // that index, "Второй", goes to setReportPrinter.
    control<QComboBox>(dialog, "DefPrinterIndex")->setCurrentIndex(1);
    control<QCheckBox>(dialog, "sa_dostup")->setChecked(false);
    dialog.OKBtnClick();

    struct Expect {
        quint8 dest;
        const char *section, *key, *value;
    } expected[] = {
        {DestWorkstation, "Common", "Znak_drb", "4"},
        {DestWorkstation, "Common", "YesContrlr_Date", "1"},
        {DestWorkstation, "Common", "Contrlr_Date", "9"},
        {DestWorkstation, "Common", "LeftMargin", "10"},
        {DestWorkstation, "Common", "Change_Auto", "0"},
        {DestWorkstation, "Common", "IntervalChange_Auto", "60"},
        {DestWorkstation, "Common", "Fileprintr_p", "*"},
        {DestWorkstation, "Common", "sa_dostup", "0"},
        {DestWorkstation, "Common", "Lang", "0"},
        {DestWorkstation, "common", "EXIT_NO_WARNING", "1"},
        {DestWorkstation, "common", "fixnewbase", "1"},
        {DestWorkstation, "Printer", "Copier", "3"},
        {DestWorkstation, "Printer", "Printer_Portret", "0"},
        {DestWorkstation, "Printer", "Printer_SIZE", "4"},
        {DestWorkstation, "tblcfg", "usesqltable", "1"},
        {DestWorkstation, "Export", "MSExPath", "C:\\MARELWIN\\CATALOG.FLK"},
        {DestWorkstation, "Mar_DefPriner", "DefPrinterIndex", "1"},
        // Without a spreadsheet writer the print method is the standard one.
        {DestWorkstation, "ExcelNumber", "NumberFormat", "0"},
        {DestShared, "TEST", "AllowMinusYes", "1"},
        // Values of the main window: written at exit, not here.
        {DestWorkstation, "Common", "ManyDoc", "1"},
        {DestWorkstation, "Common", "AllowMinus", "<none>"},
        {DestWorkstation, "Common", "Tools_printing", "<none>"},
    };
    for (const Expect &e : expected)
        EXPECT_EQ(raw(e.section, e.key, e.dest), e.value) << e.section << "/" << e.key;
    EXPECT_EQ(marelIni("SERVER", "SERVER NUMBER"), "6.5");
    EXPECT_EQ(marelIni("server", "prof"), "0");
    // Without scl_link the additional costs are off.
    EXPECT_EQ(dbWrites, QStringList({"DOP_RASH/DOP_RASH_NEW=0", "ModifDateReest/ModifDateReest=1",
                                     "ModifDateReest/ModifDateDop=0"}));
    EXPECT_EQ(reportPrinter, "Второй");

    // OK also updates the settings in memory, including the values whose keys it leaves alone in
    // the store.
    const TProgramSettings &settings = ProgramSettings();
    EXPECT_EQ(settings.common.ManyDoc, 2);
    EXPECT_TRUE(settings.common.AllowMinus);
    EXPECT_EQ(settings.common.Znak_drb, 4);
    EXPECT_EQ(settings.printer.Copier, 3);
    EXPECT_TRUE(settings.fixnewbase);
    // The new interval reaches the main form's poll object at once, even though Change_Auto was
    // switched off in the same dialog.
    EXPECT_EQ(form->PollObject().GetInterval(), 60);
}

// The box of the local reports shows what the menu does, so that OK without
// touching it leaves "Мои отчеты" as it was.
TEST_F(SetupParamTest, OkKeepsTheLocalReportsAsTheMenuShowedThem)
{
    // The cases share one store, so the unwritten one has to come first: its own OK already leaves
    // "1" behind. A missing key counts as ticked.
    const struct {
        const char *stored; // <none>: never written
        bool ticked;
        const char *written;
    } cases[] = {{"<none>", true, "1"}, {"1", true, "1"}, {"0", false, "0"}};
    for (const auto &c : cases) {
        if (QString::fromLatin1(c.stored) != "<none>")
            put("common", "mmrpts", c.stored);
        // Asked before the dialog is built, through the menu's own function, so box and menu are
        // compared on the same stored value.
        EXPECT_EQ(ShowsLocalReports(TSaveConfig::Create(DestWorkstation, QStringLiteral("common"))), c.ticked)
            << c.stored;
        TSetupParam dialog;
        EXPECT_EQ(control<QCheckBox>(dialog, "mmrpts")->isChecked(), c.ticked) << c.stored;
        dialog.OKBtnClick();
        EXPECT_EQ(raw("common", "mmrpts"), c.written) << c.stored;
    }
}

// Without a hook of its own the run's report printer takes the choice.
TEST_F(SetupParamTest, TheChosenPrinterBecomesTheReportPrinter)
{
    SetupParamServices().setReportPrinter = {};
    // A new dialog for each index. The second pass shows that a printer chosen earlier is
    // replaced, not just set once.
    for (int index : {0, 1}) {
        TSetupParam dialog;
        control<QComboBox>(dialog, "DefPrinterIndex")->setCurrentIndex(index);
        dialog.OKBtnClick();
        EXPECT_EQ(mrl::print::reportPrinter().printerName(), index == 0 ? "Первый" : "Второй");
    }
    // This printer object outlives the test, so the choice is withdrawn to keep it out of later
    // tests.
    mrl::print::reportPrinter().selectPrinter({});
}

TEST_F(SetupParamTest, AllowedOnceStaysRecorded)
{
    // The mark is in the shared store before the dialog opens, so the box appears ticked and
    // locked.
    put("TEST", "AllowMinusYes", "1", DestShared);
    TSetupParam dialog;
    EXPECT_TRUE(control<QCheckBox>(dialog, "AllowMinusYes")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(dialog, "AllowMinusYes")->isEnabled());
    // Switching the permission off now must not take back the mark that it was once given: the
    // shared key stays "1" after OK.
    control<QCheckBox>(dialog, "AllowMinus")->setChecked(false);
    dialog.OKBtnClick();
    EXPECT_EQ(raw("TEST", "AllowMinusYes", DestShared), "1");
}

TEST_F(SetupParamTest, CancelKeepsAllButWhatActsAtOnce)
{
    QList<int> languages;
    MenuSetupServices().setMenuLanguage = [&languages](int language) { languages << language; };
    {
        // The inner block destroys the dialog before the checks, so they see what is left once it
        // is gone.
        TSetupParam dialog;
        control<QSpinBox>(dialog, "Znak_drb")->setValue(6);
        control<QCheckBox>(dialog, "Send_Auto")->setChecked(false);
        // Changing the language acts immediately. The hook must be called exactly once with 1, so
        // reject() may not switch it back.
        control<QComboBox>(dialog, "Lang")->setCurrentIndex(1);
        dialog.reject();
    }
    const TProgramSettings &settings = ProgramSettings();
    // The 6 lived only in the spin box: memory keeps 2 and the store gets no key. Send_Auto and
    // Lang, by contrast, keep their new values after Cancel.
    EXPECT_EQ(settings.common.Znak_drb, 2);
    EXPECT_FALSE(settings.common.Send_Auto);
    EXPECT_FALSE(form->MailSlot().Active());
    EXPECT_EQ(settings.common.Lang, 1);
    EXPECT_EQ(languages, QList<int>{1});
    EXPECT_EQ(raw("Common", "Znak_drb"), "<none>");
}

TEST_F(SetupParamTest, RightsDecideWhichPagesOpen)
{
    // Each case gives the denied rights, the page shown on opening, the page asked for and the
    // page reached. In the second case, denying OPENSETPRINT does not close the printing page; it
    // leaves the dialog there and keeps the documents page out of reach.
    struct Case {
        const char *name;
        QSet<QString> denied;
        int first;
        int tried;
        int reached;
    } cases[] = {
        {"every page", {}, TSetupParam::PageDocuments, TSetupParam::PageNetwork, TSetupParam::PageNetwork},
        {"printing only", {"OPENSETPRINT"}, TSetupParam::PagePrinting, TSetupParam::PageDocuments,
         TSetupParam::PagePrinting},
        {"no closed period", {"OPENSETCLOSE"}, TSetupParam::PageDocuments, TSetupParam::PageClosedPeriod,
         TSetupParam::PageDocuments},
    };
    for (const Case &c : cases) {
        // Start afresh so that one case's denials do not reach the next. The rights must be set
        // before the dialog is built, as its constructor already picks the first page.
        freshRun();
        steps().deniedFunctions = c.denied;
        TSetupParam dialog;
        EXPECT_EQ(dialog.currentPage(), c.first) << c.name;
        EXPECT_EQ(dialog.pages()->currentIndex(), c.first) << c.name;
        dialog.SelectPage(c.tried);
        // A refused page is no error: the dialog stays where it was, and its own page number and
        // the tab index must still agree.
        EXPECT_EQ(dialog.currentPage(), c.reached) << c.name;
        EXPECT_EQ(dialog.pages()->currentIndex(), c.reached) << c.name;
    }
    freshRun();
    TSetupParam dialog;
    dialog.SelectPage(TSetupParam::PageNetwork);
    EXPECT_EQ(dialog.helpContext(), 5076);
}

TEST_F(SetupParamTest, PrintMethodNeedsTheSpreadsheetWriter)
{
    // Both choices start at 1, so a 0 or a cleared box below can only come from the missing
    // spreadsheet writer.
    ProgramSettings().common.Tools_printing = 1;
    put("ExcelNumber", "NumberFormat", "1");
    // The pass with the writer comes first because it needs the stored method 1. The pass without
    // it resets the setting in memory to 0 although OK is never pressed.
    for (const bool excel : {true, false}) {
        SetupParamServices().isExcelInstalled = [excel] { return excel; };
        TSetupParam dialog;
        auto *method = control<QComboBox>(dialog, "Tools_printing");
        auto *numbers = control<QCheckBox>(dialog, "NumberFormat");
        EXPECT_EQ(method->isEnabled(), excel);
        EXPECT_EQ(method->currentIndex(), excel ? 1 : 0);
        EXPECT_EQ(numbers->isEnabled(), excel);
        EXPECT_EQ(numbers->isChecked(), excel);
    }
    EXPECT_EQ(ProgramSettings().common.Tools_printing, 0);
}

// ---- closing dates against a company database ----------------------------------------------

class ClosedPeriodTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped())
            return;
        srv::installProcedures();
        // Inserted out of alphabetical order, so the tests can tell sorting by name from order of
        // insertion.
        for (const char *name : {"Склад В", "Склад А", "Склад Б"})
            ids << insertWarehouse(QString::fromUtf8(name));
        auto steps = std::make_unique<TRecordingSteps>();
        // The pointer is taken before ownership moves to SetStartupSteps; the fixture only borrows
        // the object to change the rights later.
        m_steps = steps.get();
        SetStartupSteps(std::move(steps));
        // Every question is recorded and gets the current value of answer, which a test may change
        // between calls.
        SetMessageResponder([this](const TMessageRequest &request) {
            questions << request.text;
            return answer;
        });
    }
    void TearDown() override
    {
        // The responder holds this fixture's address, so it is removed before the fixture goes
        // away.
        SetMessageResponder({});
        CompanyDbTest::TearDown();
    }
    // Reads the table itself, not the list's copy. An open period has no date there and comes back
    // as an invalid QDate.
    QDate closed(int id)
    {
        return db().scalar("SELECT D_1 FROM SCLAD_R WHERE ID_SCLAD = :id", {{"id", id}}).toDate();
    }

    QList<int> ids; // В, А, Б
    QStringList questions;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    TTvrxSession m_session;
    // Declared after m_session because it refers to it: it is built later and destroyed earlier.
    TTvrxSessionScope m_currentSession{m_session};
    TRecordingSteps *m_steps = nullptr;
};

TEST_P(ClosedPeriodTest, ListsTheChosenWarehousesAndWritesConfirmedDates)
{
    // В and Б are chosen and А is left out. Sorted by name, row 0 is Б, which is ids[2].
    Config().warehouseIds = {QString::number(ids[0]), QString::number(ids[2])};
    TClosedPeriodList list(db());
    list.Load();
    ASSERT_EQ(list.rows().size(), 2);
    EXPECT_EQ(list.rows()[0].name, "Склад Б");
    EXPECT_EQ(list.rows()[1].name, "Склад В");

    answer = QMessageBox::No;
    // Refusing a single date ends in mrl::Abort, and the table must still be untouched.
    EXPECT_THROW(list.SetClosingDate(0, QDate(2024, 3, 31)), mrl::Abort);
    EXPECT_FALSE(closed(ids[2]).isValid());

    answer = QMessageBox::Ok;
    // With this right denied, the run's own closing date follows the new one, here from 31 January
    // to 31 March.
    m_steps->deniedFunctions = {"ClosePeriod"};
    ClosedPeriodDate() = QDate(2024, 1, 31);
    list.SetClosingDate(0, QDate(2024, 3, 31));
    EXPECT_EQ(closed(ids[2]), QDate(2024, 3, 31));
    EXPECT_EQ(list.rows()[0].closed, QDate(2024, 3, 31));
    EXPECT_EQ(ClosedPeriodDate(), QDate(2024, 3, 31));

    list.OpenPeriod(0);
    EXPECT_FALSE(closed(ids[2]).isValid());
    // The refused date, the confirmed date and the reopening each asked once.
    EXPECT_EQ(questions.size(), 3);
}

TEST_P(ClosedPeriodTest, CloseEverywhereAsksOnceAndClosesEveryRow)
{
    Config().allWarehouses = true;
    TClosedPeriodList list(db());
    list.Load();
    ASSERT_EQ(list.rows().size(), 3);
    EXPECT_EQ(list.rows()[0].name, "Склад А");

    // Here a refusal is reported as false, without the exception that SetClosingDate throws.
    answer = QMessageBox::No;
    EXPECT_FALSE(list.CloseEverywhere(QDate(2024, 4, 5)));
    answer = QMessageBox::Yes;
    EXPECT_TRUE(list.CloseEverywhere(QDate(2024, 4, 5)));
    // Two calls give two questions, although three warehouses are closed. The text shows 5 April
    // as 05-04-2024, day first.
    EXPECT_EQ(questions, QStringList(2, "Закрыть период на всех складах датой 05-04-2024"));
    for (const int id : ids)
        EXPECT_EQ(closed(id), QDate(2024, 4, 5)) << id;
    // With the right, the run's date stays as it was.
    EXPECT_FALSE(ClosedPeriodDate().isValid());
    EXPECT_TRUE(ProgramSettings().confirmClosedPeriod);
}

MAREL_DB_ENGINES(ClosedPeriodTest);

} // namespace
} // namespace tvrx::test
