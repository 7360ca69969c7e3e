// The registered printer classes over real libraries: a maker's driver
// stand-in (libiskra.so, recording what it is sent), the emulator, the
// settings the printer is made from and its own trace.

#include "tvrx_cs/ecr/model/FiscalRegistry.h"

#include "client/ClientSession.h"
#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/base/IniFile.h"
#include "testing/BuildTree.h"
#include "testing/QStringPrinter.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace tvrx;

// The names double as parts of file names: each has its library "liblacks_<name>.so", so the
// spelling must match those files as well as the entry points.
const char *const kStandInEntries[] = {
    "InitKKM",      "GetSPND",    "XReport",  "CloseShift",    "Openshift",         "OpenMoneyBox",
    "BeginCheck",   "CloseCheck", "AddGoodToCheck", "CancelCheck", "PutMoney",     "GetMoney",
    "GetMoneyInBox", "Set_ShowMsgStatus", "GetLastResultCode", "SetLogFileName", "TranslateError",
};

QString standInFile(const QString &name)
{
    return marel::testing::BuildTreePath(QStringLiteral(STANDIN_DRIVERS)) + QLatin1Char('/') + name;
}

class FiscalRegistryTest : public ::testing::Test {
protected:
    // The scope is built from the session, so it must be declared after it. Members are destroyed
    // in reverse order, which ends the scope while the session still exists.
    TClientSession session;
    TCurrentSessionScope scope{session};
    QString client, log;

    void SetUp() override
    {
        const QString sandbox = QString::fromUtf8(qgetenv("MAREL_TEST_SANDBOX"));
        client = sandbox + "/registry-client";
        // Settings, logs and traces of an earlier test go with the folder. One test even leaves a
        // folder in place of the trace file, which a plain file removal would not clear.
        QDir(client).removeRecursively();
        QDir().mkpath(client);
        Config().clientFolder = client;
        Config().userName = QStringLiteral("Константинопольский-Задунайский");
        Config().allWarehouses = true;
        install(QStringLiteral("libiskra.so"), standInFile(QStringLiteral("libiskra.so")));
        install(QStringLiteral("libfprdrv.so"), marel::testing::BuildTreePath(FPRDRV_LIBRARY));
        log = client + "/standin.log";
        qputenv("MAREL_STANDIN_LOG", log.toUtf8());
        qunsetenv("MAREL_STANDIN_FAIL");
        qunsetenv("MAREL_STANDIN_TEXT_LENGTH");
        ini().writeString("FISCAL", "DLLNAME", "ISKRA.DLL");
        ini().writeString("FISCAL", "FixedPwd", "1");
        ini().writeString("FISCAL", "DefaultPwd", "s3cret");
        ini().writeString("ISKRA.DLL", "COMPORT", "3");
        ini().writeString("ISKRA.DLL", "BAUDRATE", "19200");
        // Only the last part of this Windows path is used: the trace is written to iskra.log in
        // the client folder.
        ini().writeString("ISKRA.DLL", "TRACEFILE", "c:\\fr\\iskra.log");
        RegisterFiscalRegistrs();
    }

    // The current printer is kept between calls, so without this the next test would get one made
    // from the old settings.
    void TearDown() override { ReleaseFiscalRegistr(); }

    static void install(const QString &name, const QString &from)
    {
        const QString to = mrl::folders::programFolder() + name;
        QFile::remove(to);
        ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString();
    }

    // A new object is made for each call, so a value written through one must be in the file for
    // the next to read it.
    mrl::IniFile ini() const { return mrl::IniFile(client + "/variraze.ini"); }

    // A log that does not exist gives an empty list, which the tests read as nothing sent. The
    // empty part after the last line break is skipped.
    QStringList sent() const
    {
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return mrl::codepage::fromCp1251(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // Empty parts are kept here, unlike in sent(), because the blank line after an entry belongs
    // to the format being checked.
    QStringList traceLines() const
    {
        QFile f(client + "/iskra.log");
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return mrl::codepage::fromCp1251(f.readAll()).split(QStringLiteral("\r\n"));
    }

    // Three outcomes become one comparable text: the error's message, "<abort>" for the silent
    // mrl::Abort, and an empty string when nothing is thrown. Other exceptions pass through and
    // fail the test.
    static QString errorOf(const std::function<void()> &run)
    {
        try {
            run();
        } catch (const mrl::Error &e) {
            return e.message();
        } catch (const mrl::Abort &) {
            return QStringLiteral("<abort>");
        }
        return QString();
    }
};

TEST_F(FiscalRegistryTest, TheClassOfTheSettingsNameIsMadeOrRefused)
{
    EXPECT_EQ(RegisteredFiscalRegistrs(), (QStringList{"ISKRA.DLL", "FPRDRV.DLL"}));
    struct Case {
        const char *dllName;
        const char *error;  // empty: made
        const char *driver; // the name it is made with
    };
    // Letter case does not matter, and the printer bears the registered spelling. A name outside
    // the register ends in an abort without a message, even when it is the path of a library file.
    const Case cases[] = {
        {"iskra.dll", "", "ISKRA.DLL"},
        {"Fprdrv.Dll", "", "FPRDRV.DLL"},
        {"OTHER.DLL", "<abort>", ""},
        {"/tmp/libiskra.so", "<abort>", ""},
        {"", "<abort>", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dllName);
        // Without the release the printer of the previous case would be returned and the new name
        // not looked at.
        ReleaseFiscalRegistr();
        ini().writeString("FISCAL", "DLLNAME", QString::fromUtf8(c.dllName));
        TFiscalRegistr *made = nullptr;
        EXPECT_EQ(errorOf([&] { made = CurrentFiscalRegistr({}); }), QString::fromUtf8(c.error));
        if (!*c.error) {
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->DriverName(), QString::fromUtf8(c.driver));
            // A second request gives the same object as long as nothing releases it.
            EXPECT_EQ(CurrentFiscalRegistr({}), made);
        }
    }
    // A registered name whose library is missing, each time it is asked for.
    ReleaseFiscalRegistr();
    ini().writeString("FISCAL", "DLLNAME", "ISKRA.DLL");
    // The name stays registered when its file is gone, so this ends in an error with a message and
    // not in an abort. SetUp installs the library again for the next test.
    QFile::remove(mrl::folders::programFolder() + "libiskra.so");
    for (int use = 0; use < 2; ++use)
        EXPECT_EQ(errorOf([] { CurrentFiscalRegistr({}); }), QStringLiteral("Невозможно загрузить драйвер ФР ISKRA.DLL"));
    // Both names are registered, but the list leaves out the one whose library is not there.
    EXPECT_EQ(GetFiscalRegistrList(), QStringList{"FPRDRV.DLL"});
}

TEST_F(FiscalRegistryTest, ADriverLackingAnyEntryPointIsRefusedByItsName)
{
    for (const char *entry : kStandInEntries) {
        SCOPED_TRACE(entry);
        // Each of these libraries lacks just the one entry in its name, so the message must name
        // exactly that entry.
        const QString path = standInFile(QStringLiteral("liblacks_%1.so").arg(QLatin1String(entry)));
        EXPECT_EQ(errorOf([&] { TFiscalDriverLibrary library(QStringLiteral("ISKRA.DLL"), path); }),
                  QStringLiteral("Драйвер ФР ISKRA.DLL: Не найдена точка входа в функцию \"%1\"")
                      .arg(QLatin1String(entry)));
        // Only InitKKM decides whether the menu lists the driver.
        EXPECT_EQ(TFiscalDriverLibrary::Probe(path), QLatin1String(entry) != QLatin1String("InitKKM"));
    }
}

TEST_F(FiscalRegistryTest, CashierSources)
{
    struct Case {
        const char *what;
        int source;
        const char *firmKey, *plain, *user;
        const char *cashier; // empty: the message, no printer
    };
    // Source 0 takes the firm's key and falls back to the plain one, but not to the login name.
    // Source 1 takes the login name alone. Other numbers, such as 2, give no name, even with all
    // three filled in.
    const Case cases[] = {
        {"the firm's key", 0, "Сидорова", "Общая", "Логин", "Сидорова"},
        {"the plain key", 0, nullptr, "Общая", "Логин", "Общая"},
        {"both empty", 0, nullptr, nullptr, "Логин", ""},
        {"the login", 1, "Сидорова", "Общая", "Логин", "Логин"},
        {"no login name", 1, "Сидорова", "Общая", "", ""},
        {"another source", 2, "Сидорова", "Общая", "Логин", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ReleaseFiscalRegistr();
        mrl::IniFile f = ini();
        // Keys written by an earlier case would otherwise survive: "both empty" would still find
        // "Общая" and make a printer.
        f.eraseSection("InpPlat");
        // The firm's code of eight characters makes a key of fifteen.
        f.writeString("Common", "Small_Name_sclad", "ВЕКТОР12");
        // A null pointer means that the key is not written at all.
        if (c.firmKey)
            f.writeString("InpPlat", "famKassВЕКТОР12", QString::fromUtf8(c.firmKey));
        if (c.plain)
            f.writeString("InpPlat", "famKass", QString::fromUtf8(c.plain));
        f.writeInteger("FISCAL", "CashierFrom", c.source);
        Config().userName = QString::fromUtf8(c.user);
        TFiscalRegistr *made = nullptr;
        const QString error = errorOf([&] { made = CurrentFiscalRegistr({}); });
        if (*c.cashier) {
            EXPECT_EQ(error, QString());
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->CashierName(), QString::fromUtf8(c.cashier));
        } else {
            EXPECT_TRUE(error.startsWith(QStringLiteral("Начать смену на фискальном регистраторе невозможно!"))) << error.toStdString();
            // A refused cashier must leave no half-made printer behind as the current one.
            EXPECT_FALSE(IsFiscalRegistrReady());
        }
    }
}

TEST_F(FiscalRegistryTest, AMakersDriverIsSentTheCutValuesAndTraced)
{
    TFiscalRegistr &fr = *CurrentFiscalRegistr({});
    fr.OpenNewShift();
    // The returned 1 is the driver's pending number less 100, the same rule that turns 1334 into
    // 1234 with the fake driver.
    EXPECT_EQ(fr.BeginCheck(0, 1, QStringLiteral("до"), QString(31, 'N')), 1);
    // Section and article are cut to 20 letters, the name from 45 to 40, and the unit "упаковка"
    // to "упа".
    fr.AddGoodToCheck(QString(25, 'S'), QString(22, 'A'), QString(45, 'n'), QStringLiteral("упаковка"), 10.5, 2, 1.91,
                      0, 0, QStringLiteral("c"));
    fr.CloseCheck(4, QStringLiteral("после"), 100);
    fr.BeginCheck(1, 0, QStringLiteral("x"), QStringLiteral("y"));
    fr.CancelCheck();
    fr.CloseShift();
    // This continues the shift with Openshift and sends the cashier's name in full, although
    // receipts carry only its first 15 or 10 letters.
    fr.ContinueShift();
    const QString traceFile = client + "/iskra.log";
    // The log's name goes to the driver before everything else, so that the calls after it can be
    // logged. Port 3 and rate 19200 come from the section named ISKRA.DLL.
    EXPECT_EQ(sent(), (QStringList{
                          "SetLogFileName(" + traceFile + ")",
                          "Set_ShowMsgStatus(0)",
                          "InitKKM(3,19200,s3cret)",
                          "GetSPND()",
                          "BeginCheck(0,2,Константинополь,до," + QString(30, 'N') + ")",
                          "AddGoodToCheck(" + QString(40, 'n') + "," + QString(20, 'A') + "," + QString(20, 'S') +
                              ",[упа],10.5000,2.0000,1.9100,0.0000,0.0000,c)",
                          "CloseCheck(100.0000,4,после)",
                          "OpenMoneyBox()",
                          "GetSPND()",
                          "BeginCheck(1,1,Константин,x,y)",
                          "CancelCheck()",
                          "CloseShift()",
                          "Openshift(Константинопольский-Задунайский)",
                      }));
    const QStringList trace = traceLines();
    // The trace shows eight asterisks for a password of six characters, so not even its length can
    // be read from it.
    EXPECT_EQ(trace.mid(0, 3), (QStringList{"Calling InitKKM ( Commport=3, rate=19200, password=******** )",
                                            "Result: 0", ""}));
    EXPECT_EQ(trace.mid(3, 2), (QStringList{"Calling GetSPND", "Pending check number: "}));
    EXPECT_TRUE(trace.contains("Calling CloseCheck ( Cash=100,00р., PayType=4, addstr=после )"));
    EXPECT_TRUE(trace.contains("Calling OpenMoneyBox"));
    EXPECT_TRUE(trace.contains("Calling OpenShift ( operator=Константинопольский-Задунайский )"));
    // The whole trace is searched, not just the InitKKM line, so the password may not turn up in
    // any other entry either.
    EXPECT_FALSE(trace.join("\n").contains("s3cret"));
}

TEST_F(FiscalRegistryTest, DriverAnswersThatAreNoSuccess)
{
    TFiscalRegistr &fr = *CurrentFiscalRegistr({});
    // The shift is opened before a failure is set, so each case fails in its own operation.
    fr.OpenNewShift();
    struct Case {
        const char *failing, *length;
        std::function<void()> run;
        QString message;
    };
    // The length is what the driver claims for its error text. A claim of 1000 is held to 255
    // characters and -1 gives an empty text, so the count is not used as it comes. A failing
    // GetSPND shows its code, 5, and a failing GetMoneyInBox its negative sum.
    const Case cases[] = {
        {"XReport", "3", [&] { fr.XReport(); }, "ФР: Ошибка при генерации Х-отчета (EEE)"},
        // A driver claiming more than the buffer, or less than nothing.
        {"XReport", "1000", [&] { fr.XReport(); }, "ФР: Ошибка при генерации Х-отчета (" + QString(255, 'E') + ")"},
        {"XReport", "-1", [&] { fr.XReport(); }, "ФР: Ошибка при генерации Х-отчета ()"},
        {"GetSPND", "0", [&] { fr.BeginCheck(0, 0, "a", "b"); }, "ФР: Ошибка при чтении номера чека (5) ()"},
        {"GetMoneyInBox", "0", [&] { fr.GetMoneyInBox(); }, "ФР: Ошибка при показе наличности ( -3,00р. )"},
        {"PutMoney", "0", [&] { fr.PutMoney(12.5); }, "ФР: Ошибка при внесении денег в денежный ящик ()"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failing + std::string(" ") + c.length);
        // The variables are changed while the same printer stays in use, so the library has to
        // look at them at each call and not just when it is loaded.
        qputenv("MAREL_STANDIN_FAIL", c.failing);
        qputenv("MAREL_STANDIN_TEXT_LENGTH", c.length);
        EXPECT_EQ(errorOf(c.run), c.message);
    }
    qunsetenv("MAREL_STANDIN_FAIL");
    // The same printer works again once the failure is lifted: an error does not leave it
    // unusable.
    EXPECT_EQ(fr.GetMoneyInBox(), 125.5);
    // The failing GetSPND stopped the receipt before BeginCheck could be sent.
    EXPECT_FALSE(sent().join(' ').contains("BeginCheck"));

    // A trace that cannot be written stops the call before the printer.
    QFile::remove(log);
    // The folder is made under another name and moved into place once the trace file is removed. A
    // folder cannot be opened for writing as a file, whoever runs the test, whereas file
    // permissions would not stop root.
    QDir(client).mkdir("iskra.log.d");
    QFile::remove(client + "/iskra.log");
    QDir(client).rename("iskra.log.d", "iskra.log"); // a folder where the file should be
    EXPECT_TRUE(errorOf([&] { fr.XReport(); }).startsWith(QStringLiteral("Ошибка записи в файл трассировки ФР ")));
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(FiscalRegistryTest, SavedSettingsAndTextsGoToSectionFiscal)
{
    QStringList asked;
    TFiscalPrompts prompts;
    // The first question is answered No and all later ones Yes.
    QList<bool> answers{false};
    prompts.ask = [&](const QString &text, bool) {
        asked << text;
        return answers.isEmpty() ? true : answers.takeFirst();
    };
    ini().writeString("InpPlat", "famKass", "Сидорова");
    TFiscalRegistr &fr = *CurrentFiscalRegistr(prompts);
    // Cancel to the cashier's change: the source stays, the rest is kept.
    fr.SaveSettings(false, false, 2, 0, 1);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(ini().readInteger("FISCAL", "CashierFrom", -1), 1);
    EXPECT_EQ(ini().readString("FISCAL", "PromptOnPrint"), "0");
    EXPECT_EQ(ini().readInteger("FISCAL", "QuitAction", -1), 2);
    EXPECT_EQ(fr.CashierName(), Config().userName);
    // Without a warning (action 1) the change goes through.
    fr.SaveSettings(true, true, 0, 0, 1);
    EXPECT_EQ(fr.CashierName(), QStringLiteral("Сидорова"));
    EXPECT_EQ(ini().readInteger("FISCAL", "CashierFrom", -1), 0);
    EXPECT_EQ(ini().readString("FISCAL", "FixedPwd"), "1");
    // A source with no name stores nothing.
    Config().userName.clear();
    // Source 1 needs the login name, which has just been emptied. The name is checked before
    // anything is written, so QuitAction keeps the 0 of the previous call and does not become 1.
    EXPECT_TRUE(errorOf([&] { fr.SaveSettings(false, false, 1, 1, 0); }).startsWith("Начать смену"));
    EXPECT_EQ(ini().readInteger("FISCAL", "QuitAction", -1), 0);
    fr.SaveCheckTexts("до\r\n", "Счет\r\n", "c", "d");
    EXPECT_EQ(ini().readString("FISCAL", "CheckInvoiceText").trimmed(), "Счет"); // one line in the file
    // The line break is dropped only in the file; the printer in use keeps the text as it was
    // given.
    EXPECT_EQ(fr.ReceiptOptions().addBefore, "до\r\n");
}

} // namespace
