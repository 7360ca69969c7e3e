// The fiscal-printer settings dialog offscreen: what Apply leaves in
// variraze.ini, read back by Python's configparser as cp1251, and the two
// cash-register option dialogs.

#include "tvrx_cs/ecr/CashOptionDialogs.h"
#include "tvrx_cs/ecr/FiscalSetup.h"
#include "tvrx_cs/ecr/model/FiscalRegistr.h"

#include "client/ClientSession.h"
#include "clientui/MessageDlg.h"
#include "platform/base/IniFile.h"
#include "testing/QStringPrinter.h"

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

using namespace tvrx;

// A driver table without hardware: the entries do nothing, and those that return a code answer 0.
// It lets TFiscalRegistr be built while no port is opened.
TFiscalDriverApi fiscalSetupIdleApi()
{
    TFiscalDriverApi a;
    a.InitKKM = [](int32_t, int32_t, const char *) { return int32_t(0); };
    a.Openshift = [](const char *) { return int32_t(0); };
    a.CloseShift = [] { return int32_t(0); };
    a.XReport = [] { return int32_t(0); };
    a.Set_ShowMsgStatus = [](int32_t) {};
    a.SetLogFileName = [](const char *) { return int32_t(0); };
    // Leaves the caller's text buffer as it was.
    a.TranslateError = [](int32_t, char *, int32_t) { return int32_t(0); };
    return a;
}

// Gives each test an empty client folder and a recorder in place of message boxes. Settings are
// written through IniFile, edited by the dialog, then read back from disk by a separate parser.
class FiscalSetupTest : public ::testing::Test {
protected:
    TClientSession session;
    // Declared after the session it refers to, so it is destroyed first and does not outlive it.
    TCurrentSessionScope scope{session};
    QString client;
    QStringList told;
    std::unique_ptr<TFiscalRegistr> fr;

    void SetUp() override
    {
        client = QString::fromUtf8(qgetenv("MAREL_TEST_SANDBOX")) + "/setup-client";
        // The folder has a fixed name within the sandbox, so what an earlier test left there has
        // to be cleared.
        QDir(client).removeRecursively();
        QDir().mkpath(client);
        Config().clientFolder = client;
        // Answers each message with OK and keeps its text; a real box would wait for a user and
        // block the run.
        SetMessageResponder([this](const TMessageRequest &r) {
            told << r.text;
            return QMessageBox::Ok;
        });
    }

    // The responder holds a pointer to this fixture, so it must be removed before the fixture is
    // gone.
    void TearDown() override { SetMessageResponder({}); }

    // Opens the file anew on each call, so a value written through one temporary object must have
    // reached the disk for the next reader.
    mrl::IniFile ini() const { return mrl::IniFile(client + "/variraze.ini"); }

    // The printer as the program makes it from the file.
    TFiscalRegistr &printer()
    {
        // The settings are read at this moment, so a test writes its ini values first. Each call
        // replaces the earlier printer, and a dialog still pointing at that one must be gone by
        // then.
        fr = std::make_unique<TFiscalRegistr>(fiscalSetupIdleApi(), ReadFiscalSettings(ini()), QStringLiteral("Кассир"));
        return *fr;
    }

    // Section → key → value as configparser reads the file.
    QJsonObject parsed() const
    {
        QProcess python;
        // configparser lowers the key names but keeps the section names, which is why the expected
        // keys are in lower case under sections such as ISKRA.DLL. Interpolation is off so that a
        // percent sign stays plain text, and strict is off so that repeated keys are tolerated.
        python.start("python3", {"-c",
                                 "import configparser, json, sys\n"
                                 "c = configparser.ConfigParser(interpolation=None, strict=False)\n"
                                 "c.read_file(open(sys.argv[1], encoding='cp1251'))\n"
                                 "print(json.dumps({s: dict(c[s]) for s in c.sections()}))\n",
                                 client + "/variraze.ini"});
        // A parser that fails or takes over 30 seconds gives an object with the single key "error"
        // holding its error output, which the test checks before comparing values.
        if (!python.waitForFinished(30000) || python.exitCode() != 0)
            return {{"error", QString::fromUtf8(python.readAllStandardError())}};
        return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    }

    // With MAREL_REPORT_SHOTS naming a folder, Page of the dialog goes there
    // as Name.png.
    static void shot(TdlgFrSetup &d, const QString &page, const char *name)
    {
        const QString folder = QString::fromLocal8Bit(qgetenv("MAREL_REPORT_SHOTS"));
        // Without the variable no picture is made and the dialog is left as it was.
        if (folder.isEmpty())
            return;
        auto *pages = d.findChild<QTabWidget *>(QStringLiteral("pcSetup"));
        for (int i = 0; i < pages->count(); ++i)
            if (pages->tabText(i) == page)
                pages->setCurrentIndex(i);
        d.show();
        // Lets the pending layout and paint events run, so the picture shows the finished page.
        QApplication::processEvents();
        d.grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
        d.hide();
    }

    template <class W>
    static W *child(QWidget &d, const char *name)
    {
        W *w = d.findChild<W *>(QString::fromLatin1(name));
        // EXPECT is used because an ASSERT macro cannot stand in a function that returns a value.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};

// The drivers offered as installed: ISKRA.DLL and FPRDRV.DLL have a section of their own in the
// ini file, and OTHER.DLL is stored by name only.
const QStringList kSetupDrivers{"ISKRA.DLL", "FPRDRV.DLL", "OTHER.DLL"};

TEST_F(FiscalSetupTest, ApplyWritesTheDriversSectionAndTheGeneralSettings)
{
    struct Case {
        const char *what;
        const char *storedRate; // BAUDRATE of ISKRA.DLL before
        std::function<void(TdlgFrSetup &)> edit;
        // The expected answer of Apply; it also decides which message the user must see.
        bool applied;
        QJsonObject fiscal;     // keys of FISCAL expected (a subset)
        // Only the listed keys are compared. An empty object asks for more: the driver's section
        // must not exist in the file.
        QJsonObject driver;     // the driver's section expected; empty: none written
        const char *driverName;
    };
    const Case cases[] = {
        {"opened and applied", "19200", [](TdlgFrSetup &) {}, true,
         {{"dllname", "ISKRA.DLL"}, {"quitaction", "0"}, {"checkinvoicetext", "b"}},
         {{"comport", "2"}, {"baudrate", "19200"}, {"traced", "1"}, {"tracefile", "c:\\fr.log"}}, "ISKRA.DLL"},
        {"texts, port left unselected", "9600",
         [](TdlgFrSetup &d) {
             // Index -1 means that nothing is selected; the port is then stored as 0, replacing
             // the 2 written beforehand.
             child<QComboBox>(d, "cbPortNumStar")->setCurrentIndex(-1);
             child<QPlainTextEdit>(d, "mmCheckInv")->setPlainText("abc");
             child<QRadioButton>(d, "rgOnQuit2")->setChecked(true);
             child<QCheckBox>(d, "cbTraceStar")->setChecked(false);
         },
         true, {{"checkinvoicetext", "abc"}, {"quitaction", "2"}},
         {{"comport", "0"}, {"baudrate", "9600"}, {"traced", "0"}}, "ISKRA.DLL"},
        // A rate the list lacks is its own item and is kept.
        {"a rate not in the list", "115200", [](TdlgFrSetup &) {}, true, {}, {{"baudrate", "115200"}}, "ISKRA.DLL"},
        // A rate that is no number refuses before anything is written.
        {"a rate that is no number", "fast",
         [](TdlgFrSetup &d) { child<QRadioButton>(d, "rgOnQuit1")->setChecked(true); }, false,
         {{"quitaction", QJsonValue(QJsonValue::Undefined)}}, {{"baudrate", "fast"}, {"traced", QJsonValue(QJsonValue::Undefined)}}, "ISKRA.DLL"},
        {"another driver: only its name", "9600",
         [](TdlgFrSetup &d) { child<QComboBox>(d, "cbDrvList")->setCurrentText("OTHER.DLL"); }, true,
         {{"dllname", "OTHER.DLL"}}, {}, "OTHER.DLL"},
        {"the emulator", "9600",
         [](TdlgFrSetup &d) {
             child<QComboBox>(d, "cbDrvList")->setCurrentText("FPRDRV.DLL");
             // The Cyrillic name checks the encoding: the file is read back as cp1251, so text
             // saved in another one would not compare equal.
             child<QLineEdit>(d, "edTraceFileMyStar")->setText("/tmp/эмулятор.log");
         },
         true, {{"dllname", "FPRDRV.DLL"}},
         {{"comport", "1"}, {"baudrate", "9600"}, {"traced", "1"}, {"tracefile", "/tmp/эмулятор.log"}}, "FPRDRV.DLL"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new file, as keys saved by the previous one would hide a value
        // that was not written.
        QFile::remove(client + "/variraze.ini");
        ini().writeString("FISCAL", "DLLNAME", "ISKRA.DLL");
        ini().writeString("ISKRA.DLL", "COMPORT", "2");
        ini().writeString("ISKRA.DLL", "BAUDRATE", QString::fromUtf8(c.storedRate));
        ini().writeString("ISKRA.DLL", "TRACEFILE", "c:\\fr.log");
        // The ini values above must be in place by now, because printer() reads them while the
        // dialog is being made.
        TdlgFrSetup dialog(&printer(), kSetupDrivers);
        EXPECT_EQ(child<QTabWidget>(dialog, "pcSetup")->currentIndex(), 0);
        // A stored rate is shown even when the list has no such item, 115200 and "fast" included;
        // otherwise opening and applying would silently change it.
        EXPECT_EQ(child<QComboBox>(dialog, "cbBaudRateStar")->currentText(), QString::fromUtf8(c.storedRate));
        if (QLatin1String(c.what) == QLatin1String("opened and applied"))
            shot(dialog, "Действия", "fiscal-setup-actions");
        c.edit(dialog);
        if (QLatin1String(c.what) == QLatin1String("the emulator"))
            shot(dialog, "Аппаратура", "fiscal-setup-hardware");
        // Forgets anything said while the dialog was opened and edited, so the list compared at
        // the end holds only what Apply said.
        told.clear();
        EXPECT_EQ(dialog.Apply(), c.applied);
        const QJsonObject file = parsed();
        ASSERT_FALSE(file.contains("error")) << file.value("error").toString().toStdString();
        const QJsonObject fiscal = file.value("FISCAL").toObject();
        for (auto it = c.fiscal.begin(); it != c.fiscal.end(); ++it)
            EXPECT_EQ(fiscal.value(it.key()), it.value()) << it.key().toStdString();
        const QJsonObject driver = file.value(QString::fromUtf8(c.driverName)).toObject();
        for (auto it = c.driver.begin(); it != c.driver.end(); ++it)
            EXPECT_EQ(driver.value(it.key()), it.value()) << it.key().toStdString();
        if (c.driver.isEmpty()) {
            EXPECT_FALSE(file.contains(QString::fromUtf8(c.driverName)));
        }
        const QString said = c.applied ? QStringLiteral("Изменения настройки связанные с аппаратурой будут применены "
                                                        "при следующем запуске программы Марел Tavrix")
                                       : QStringLiteral("Скорость \"fast\" не является числом");
        // Exactly one message is expected either way: the note about the next start on success, or
        // the refusal of the rate.
        EXPECT_EQ(told, QStringList{said});
    }
}

TEST_F(FiscalSetupTest, WithoutAPrinterOnlyTheHardwareCanBeChosen)
{
    // This driver is stored but absent from the list given to the dialog, so the only one offered
    // is selected instead.
    ini().writeString("FISCAL", "DLLNAME", "ISKRA.DLL"); // not installed
    // No printer object exists here, as when the driver could not be loaded, and the dialog must
    // still open so that another can be chosen.
    TdlgFrSetup dialog(nullptr, {"FPRDRV.DLL"});
    auto *pages = child<QTabWidget>(dialog, "pcSetup");
    EXPECT_EQ(pages->tabText(pages->currentIndex()), "Аппаратура");
    for (int i = 0; i < pages->count(); ++i)
        EXPECT_EQ(pages->isTabEnabled(i), pages->tabText(i) == "Аппаратура") << i;
    EXPECT_EQ(child<QComboBox>(dialog, "cbDrvList")->currentText(), "FPRDRV.DLL");
    EXPECT_TRUE(dialog.Apply());
    const QJsonObject file = parsed();
    EXPECT_EQ(file.value("FISCAL").toObject().value("dllname"), "FPRDRV.DLL");
    // A driver without a stored section gets this trace file name as its default.
    EXPECT_EQ(file.value("FPRDRV.DLL").toObject().value("tracefile"), "c:\\iskra.log");
    // No general settings without a printer to take them.
    EXPECT_FALSE(file.value("FISCAL").toObject().contains("quitaction"));
}

TEST_F(FiscalSetupTest, CashOptionDialogsAnswerOkAndCancel)
{
    struct Case {
        bool ok;
        int price;
        bool sort, empty;
    };
    // The expected values differ in each field: accepting gives the dialog's 1, true, false, and
    // cancelling gives back the caller's own 0, false, true.
    for (const Case &c : {Case{true, 1, true, false}, Case{false, 0, false, true}}) {
        SCOPED_TRACE(c.ok);
        // Takes the place of the modal loop: it edits the dialog's controls and returns the result
        // that a user's button would give.
        SetModalRunner([](QDialog &d) {
            d.findChild<QComboBox *>("ComboBoxPrice")->setCurrentIndex(1);
            d.findChild<QCheckBox *>("CheckBoxSort")->setChecked(true);
            d.findChild<QCheckBox *>("CheckBoxEmpty")->setChecked(false);
            return int(QDialog::Accepted);
        });
        // Still ticks a box before refusing, so an unchanged sort afterwards shows that Cancel
        // discards edits.
        if (!c.ok)
            SetModalRunner([](QDialog &d) {
                d.findChild<QCheckBox *>("CheckBoxSort")->setChecked(true);
                return int(QDialog::Rejected);
            });
        int price = 0;
        bool sort = false, empty = true;
        EXPECT_EQ(AskCasioExportOptions(price, sort, empty), c.ok);
        EXPECT_EQ(price, c.price);
        EXPECT_EQ(sort, c.sort);
        EXPECT_EQ(empty, c.empty);

        // The flag is copied into the runner, and the same edits are made whether the answer is OK
        // or Cancel.
        SetModalRunner([ok = c.ok](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), "Установки для кассы");
            d.findChild<QLineEdit *>("MaskEditCode")->setText("12");
            d.findChild<QCheckBox *>("CheckBoxOplata")->setChecked(false);
            return int(ok ? QDialog::Accepted : QDialog::Rejected);
        });
        QString code, warehouse;
        bool mark = true;
        // Cancel still answers what was typed, with the mask's blanks.
        EXPECT_EQ(AskKatranCashSettings(code, warehouse, mark), c.ok);
        EXPECT_EQ(code, "12         ");
        // The untouched warehouse field answers with eleven blanks from its mask and not with
        // empty text, so a caller testing for empty input has to trim first.
        EXPECT_EQ(warehouse, QString(11, ' '));
        EXPECT_FALSE(mark);
    }
    // The runner is shared by the whole program, so it is removed before other tests open dialogs.
    SetModalRunner({});
}

} // namespace
