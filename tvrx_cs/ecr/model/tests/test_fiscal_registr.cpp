// The fiscal printer over the driver interface: binding a library, what is
// sent for each operation, and the driver's errors.

#include "tvrx_cs/ecr/model/FiscalRegistr.h"

#include "client/ConfigType.h"
#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/base/IniFile.h"
#include "testing/BuildTree.h"
#include "testing/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using tvrx::TFiscalDriverApi;
using tvrx::TFiscalRegistr;
using tvrx::TFiscalSettings;

// What the fake driver was sent, one text a call, and what it answers.
struct TFakeDriverState {
    QStringList calls;
    // This is matched against the start of a recorded call, so a bare name such as "BeginCheck" is
    // enough whatever its arguments. While it is empty, no call fails.
    QString failing;   // the call that answers ErrorCode
    int errorCode = 7;
    // GetSPND answers this number. The receipt's number is 100 less, so 1334 makes BeginCheck
    // return 1234, while an answer of 100 or below is taken as an error code.
    int spnd = 1334;
};
// The entries of TFiscalDriverApi are plain function pointers, so the lambdas in fakeApi() can
// capture nothing and have to reach their state through this one object. Every printer made from
// fakeApi() therefore writes into the same call list.
TFakeDriverState fakeDriver;

// Driver entries take their texts as bytes in code page 1251. Decoding them here lets the expected
// calls be written as ordinary Unicode, and a text sent in another encoding shows up as a
// mismatch.
QString fromDriver(const char *text)
{
    return mrl::codepage::fromCp1251(QByteArray(text));
}

// The call is recorded before the outcome is chosen, so a failing call is in the list too. Zero is
// the driver's success.
int32_t answer(const QString &call)
{
    fakeDriver.calls << call;
    // The test for an empty name is needed because every string starts with the empty one, which
    // would make all calls fail. As only the beginning is compared, "GetMoney" would fail
    // GetMoneyInBox as well.
    return call.startsWith(fakeDriver.failing) && !fakeDriver.failing.isEmpty() ? fakeDriver.errorCode : 0;
}

// Each entry turns its arguments into one line of text, so a test can compare names, values and
// order in a single list comparison. Brackets around the texts make empty ones and trailing blanks
// visible, as in "[шт ]".
TFiscalDriverApi fakeApi()
{
    TFiscalDriverApi a;
    a.InitKKM = [](int32_t port, int32_t rate, const char *pwd) {
        return answer(QStringLiteral("InitKKM %1 %2 %3").arg(port).arg(rate).arg(fromDriver(pwd)));
    };
    a.Openshift = [](const char *op) { return answer(QStringLiteral("Openshift ") + fromDriver(op)); };
    a.BeginCheck = [](int32_t place, int32_t type, const char *op, const char *add, const char *inv) {
        return answer(QStringLiteral("BeginCheck %1 %2 [%3] [%4] [%5]")
                          .arg(place)
                          .arg(type)
                          .arg(fromDriver(op), fromDriver(add), fromDriver(inv)));
    };
    a.AddGoodToCheck = [](const char *name, const char *art, const char *sec, const char *unit, double price,
                          double qty, double n10, double n20, double np, const char *add) {
        // The first arg() call fills %1 to %4 together, and each later one fills the lowest marker
        // still left. Qt reads %10 as marker ten, not as %1 followed by a zero, so the additional
        // text lands last.
        return answer(QStringLiteral("AddGoodToCheck [%1] [%2] [%3] [%4] %5 %6 %7 %8 %9 [%10]")
                          .arg(fromDriver(name), fromDriver(art), fromDriver(sec), fromDriver(unit))
                          .arg(price)
                          .arg(qty)
                          .arg(n10)
                          .arg(n20)
                          .arg(np)
                          .arg(fromDriver(add)));
    };
    a.CloseCheck = [](double cash, int32_t type, const char *add) {
        return answer(QStringLiteral("CloseCheck %1 %2 [%3]").arg(cash).arg(type).arg(fromDriver(add)));
    };
    a.CancelCheck = [] { return answer(QStringLiteral("CancelCheck")); };
    // The answer is a number rather than a zero for success, so this entry records itself and does
    // not go through answer(). Setting failing to "GetSPND" has no effect here; a test changes
    // spnd instead.
    a.GetSPND = [] {
        fakeDriver.calls << QStringLiteral("GetSPND");
        return int32_t(fakeDriver.spnd);
    };
    a.PutMoney = [](double m) { return answer(QStringLiteral("PutMoney %1").arg(m)); };
    a.GetMoney = [](double m) { return answer(QStringLiteral("GetMoney %1").arg(m)); };
    a.OpenMoneyBox = [] { return answer(QStringLiteral("OpenMoneyBox")); };
    // The result is a sum, so failure has to be told by a negative one: -1 when the call is chosen
    // to fail, 250 otherwise.
    a.GetMoneyInBox = [] { return double(answer(QStringLiteral("GetMoneyInBox")) ? -1 : 250); };
    a.XReport = [] { return answer(QStringLiteral("XReport")); };
    a.CloseShift = [] { return answer(QStringLiteral("CloseShift")); };
    a.Set_ShowMsgStatus = [](int32_t s) { fakeDriver.calls << QStringLiteral("Set_ShowMsgStatus %1").arg(s); };
    // This entry and SetLogFileName leave no record, so the expected lists below say nothing about
    // whether they were called.
    a.GetLastResultCode = [] { return int32_t(0); };
    a.SetLogFileName = [](const char *) { return int32_t(0); };
    // The text goes into the caller's buffer without a closing zero, and the returned count is the
    // only mark of its length. For code 7 that is "нет бумаги 7", 12 bytes, as a Cyrillic letter
    // takes one byte in this code page.
    a.TranslateError = [](int32_t code, char *buffer, int32_t size) {
        const QByteArray text = mrl::codepage::toCp1251(QStringLiteral("нет бумаги %1").arg(code));
        // The copy is held to the size the caller gave, so a short buffer yields a cut text and
        // not a write past its end.
        const int n = std::min<int>(int(text.size()), size);
        std::memcpy(buffer, text.constData(), std::size_t(n));
        return int32_t(n);
    };
    return a;
}

class FiscalRegistr : public ::testing::Test {
protected:
    // The driver's state outlives a single test, so calls and a chosen failure would otherwise
    // carry over into the next one. Tests that loop over cases repeat this reset themselves.
    void SetUp() override { fakeDriver = TFakeDriverState(); }
};

TEST_F(FiscalRegistr, ANewCashierClosesTheShiftAndMayOpenANewOne)
{
    // With action 0 a warning comes first, and No to it leaves cashier and shift as they were.
    // With action 1 the only question is whether to open a new shift. No to that one still counts
    // as a successful change: the old shift is closed and the new cashier is set.
    const struct {
        const char *what;
        int changeAction;
        QList<bool> answers; // Yes for each question asked, in order
        bool result;
        const char *cashier;
        int questions;
        bool shiftOpen;
    } cases[] = {
        {"declined at the warning", 0, {false}, false, "Иванова", 1, true},
        // Accepted: the next shift is the new cashier's, opened now or later.
        {"closed, no new shift", 0, {true, false}, true, "Петрова", 2, false},
        {"closed and reopened", 0, {true, true}, true, "Петрова", 2, true},
        {"no warning, no new shift", 1, {false}, true, "Петрова", 1, false},
        {"no warning, reopened", 1, {true}, true, "Петрова", 1, true},
    };
    for (const auto &c : cases) {
        fakeDriver = TFakeDriverState();
        QStringList asked, told;
        tvrx::TFiscalPrompts prompts;
        // The case is const, and takeFirst() removes what it returns, so the answers are used up
        // from a copy.
        QList<bool> answers = c.answers;
        prompts.ask = [&](const QString &text, bool) {
            asked << text;
            // takeFirst() must not be called on an empty list. A question too many is answered No
            // and then shows up in the count of questions.
            return answers.isEmpty() ? false : answers.takeFirst();
        };
        prompts.inform = [&told](const QString &text) { told << text; };
        TFiscalSettings s;
        // With a fixed password nobody is asked for it, so the counted questions are only those
        // about the change.
        s.fixedPwd = true;
        s.cashierChangeAction = c.changeAction;
        TFiscalRegistr fr(fakeApi(), s, QStringLiteral("Иванова"), prompts);
        // The change has to start from an open shift, as the declined case expects to find that
        // shift still open.
        fr.OpenNewShift();
        told.clear();
        EXPECT_EQ(fr.ChangeCashier(QStringLiteral("Иванова"), QStringLiteral("Петрова")), c.result) << c.what;
        EXPECT_EQ(fr.CashierName(), QString::fromUtf8(c.cashier)) << c.what;
        EXPECT_EQ(asked.size(), c.questions) << c.what;
        EXPECT_EQ(fr.ShiftOpen(), c.shiftOpen) << c.what;
        // Only these cases reach the second question by way of the warning. Its text must name the
        // old cashier as closed and the new one as the next, which would show the two names being
        // swapped.
        if (c.questions == 2 && c.changeAction == 0) {
            EXPECT_EQ(asked.last(), QStringLiteral("Смена кассира \"Иванова\" закрыта!\r\rОткрыть новую смену для кассира "
                                                   "\"Петрова\"?")) << c.what;
        }
    }
    // A failing driver gives the one message of a failed change.
    fakeDriver = TFakeDriverState();
    // Opening a shift does not send CloseShift, so the failure can be set beforehand and strikes
    // only inside ChangeCashier.
    fakeDriver.failing = QStringLiteral("CloseShift");
    TFiscalSettings s;
    s.fixedPwd = true;
    TFiscalRegistr fr(fakeApi(), s, QStringLiteral("Иванова"));
    fr.OpenNewShift();
    try {
        fr.ChangeCashier(QStringLiteral("Иванова"), QStringLiteral("Петрова"));
        // Reaching this line means that nothing was thrown. Without it the test would pass when
        // the error is missing, since the only comparison sits in the handler.
        ADD_FAILURE() << "no error";
    } catch (const mrl::Error &e) {
        // Unlike the messages of the single operations, this one carries no text from the driver.
        EXPECT_EQ(e.message(), QStringLiteral("ФР: Ошибка при попытке смены текущего кассира"));
    }
}

TEST_F(FiscalRegistr, AReceiptSendsTheValuesCutToThePrintersLimits)
{
    TFiscalSettings s;
    s.fixedPwd = true;
    s.defaultPwd = QStringLiteral("0000");
    s.comPort = 2;
    // The name is longer than any limit for the operator, so the cut shows: 15 letters,
    // "Константинополь", on a receipt of place 0 and 10 letters, "Константин", for place 1.
    TFiscalRegistr fr(fakeApi(), s, QStringLiteral("Константинопольский-Задунайский"));
    fr.OpenNewShift();
    EXPECT_TRUE(fr.ShiftOpen());
    // The second argument is sent one higher, so 1 becomes 2 in the driver's call. The invoice
    // text of 31 letters is cut to 30, and the returned 1234 is the pending 1334 less 100.
    EXPECT_EQ(fr.BeginCheck(0, 1, QStringLiteral("до"), QString(31, QLatin1Char('N'))), 1234);
    EXPECT_TRUE(fr.CheckOpen());
    // The driver takes the name first and the section third, the reverse of this method's order.
    // The section is cut from 25 to 20 letters and the name from 45 to 40. The unit is brought to
    // exactly three: "шт" gains a blank, and "бутылка" in the next call becomes "бут".
    fr.AddGoodToCheck(QString(25, QLatin1Char('S')), QStringLiteral("A-1"), QString(45, QLatin1Char('n')),
                      QStringLiteral("шт"), 10.5, 2, 1.91, 0, 0, QStringLiteral("c"));
    fr.AddGoodToCheck(QStringLiteral("1"), QStringLiteral("A-2"), QStringLiteral("Вода"), QStringLiteral("бутылка"),
                      5, 1, 0, 0.83, 0, QStringLiteral("c"));
    // Here the payment type comes first and the cash last, while the driver is sent cash, type and
    // text. Closing the receipt also opens the money box, with no separate call from the test.
    fr.CloseCheck(1, QStringLiteral("после"), 100);
    EXPECT_FALSE(fr.CheckOpen());
    // An inserted document takes ten letters of the cashier; other places none.
    fr.BeginCheck(1, 0, QStringLiteral("x"), QStringLiteral("y"));
    // For place 2 both the operator and the invoice text go out empty, and only the additional
    // text is kept.
    fr.BeginCheck(2, 0, QStringLiteral("x"), QStringLiteral("y"));
    // Message windows are switched off before InitKKM, and each receipt asks for the pending
    // number before it is begun. The whole list is compared, so an additional, missing or moved
    // call fails the test.
    const QStringList expected{
        "Set_ShowMsgStatus 0",
        "InitKKM 2 9600 0000",
        "GetSPND",
        "BeginCheck 0 2 [Константинополь] [до] [" + QString(30, QLatin1Char('N')) + "]",
        "AddGoodToCheck [" + QString(40, QLatin1Char('n')) + "] [A-1] [" + QString(20, QLatin1Char('S')) +
            "] [шт ] 10.5 2 1.91 0 0 [c]",
        "AddGoodToCheck [Вода] [A-2] [1] [бут] 5 1 0 0.83 0 [c]",
        "CloseCheck 100 1 [после]",
        "OpenMoneyBox",
        "GetSPND",
        "BeginCheck 1 1 [Константин] [x] [y]",
        "GetSPND",
        "BeginCheck 2 1 [] [x] []",
    };
    EXPECT_EQ(fakeDriver.calls, expected);
}

TEST_F(FiscalRegistr, DriverErrorsCarryTheDriversText)
{
    // Each case names the call that fails, an operation that leads to it and the complete message.
    // The driver's text for code 7 stands in brackets at the end, except for GetMoneyInBox, which
    // shows the negative sum it got.
    struct Case {
        const char *failing;
        std::function<void(TFiscalRegistr &)> run;
        const char *message;
    };
    const Case cases[] = {
        {"InitKKM", [](TFiscalRegistr &fr) { fr.OpenNewShift(); },
         "ФР: Ошибка при инициализации (открытии смены) (нет бумаги 7)"},
        {"BeginCheck", [](TFiscalRegistr &fr) { fr.BeginCheck(0, 0, "a", "b"); },
         "ФР: Ошибка при открытии чека (нет бумаги 7)"},
        {"AddGoodToCheck", [](TFiscalRegistr &fr) { fr.AddGoodToCheck("1", "a", "n", "шт", 1, 1, 0, 0, 0, "c"); },
         "ФР: Ошибка при добавлении товара в чек (нет бумаги 7)"},
        {"CloseCheck", [](TFiscalRegistr &fr) { fr.CloseCheck(0, "d", 5); }, "ФР: Ошибка при закрытии чека (нет бумаги 7)"},
        {"CancelCheck", [](TFiscalRegistr &fr) { fr.CancelCheck(); },
         "ФР: Ошибка при аннулировании чека (нет бумаги 7)"},
        {"XReport", [](TFiscalRegistr &fr) { fr.XReport(); }, "ФР: Ошибка при генерации Х-отчета (нет бумаги 7)"},
        {"GetMoneyInBox", [](TFiscalRegistr &fr) { fr.GetMoneyInBox(); }, "ФР: Ошибка при показе наличности ( -1,00р. )"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failing);
        fakeDriver = TFakeDriverState();
        TFiscalRegistr fr(fakeApi(), TFiscalSettings(), QStringLiteral("Кассир"));
        // The InitKKM case opens the shift as its own operation. The others get an open one first,
        // since CancelCheck, for one, sends nothing without it.
        if (QLatin1String(c.failing) != QLatin1String("InitKKM"))
            fr.OpenNewShift();
        // This is set only after the shift is open, so the failure belongs to the operation under
        // test and not to the preparation.
        fakeDriver.failing = QString::fromLatin1(c.failing);
        try {
            c.run(fr);
            ADD_FAILURE() << "no error";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
    // A pending number of 100 or less is the driver's error code.
    fakeDriver = TFakeDriverState();
    // The value serves as the error code twice: it is printed as "(1)" and handed to
    // TranslateError, which makes "нет бумаги 1" of it.
    fakeDriver.spnd = 1;
    TFiscalRegistr fr(fakeApi(), TFiscalSettings(), QStringLiteral("Кассир"));
    try {
        fr.BeginCheck(0, 0, "a", "b");
        ADD_FAILURE() << "no error";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("ФР: Ошибка при чтении номера чека (1) (нет бумаги 1)"));
    }
    // The error has to come before the receipt is begun, so that the printer is not left with one
    // open that has no valid number.
    EXPECT_FALSE(fakeDriver.calls.join(' ').contains("BeginCheck"));
}

TEST_F(FiscalRegistr, ThePasswordIsAskedUnlessFixedAndTheSecondShiftContinues)
{
    QStringList asked;
    tvrx::TFiscalPrompts prompts;
    // The text goes both ways: it arrives holding the default password and leaves holding what was
    // typed. Recording it before the assignment shows that "preset" was offered, and the InitKKM
    // call below shows that "typed" was used.
    prompts.input = [&asked](const QString &caption, const QString &prompt, QString &text) {
        asked << caption + "|" + prompt + "|" + text;
        text = QStringLiteral("typed");
        return true;
    };
    TFiscalSettings s;
    s.defaultPwd = QStringLiteral("preset");
    TFiscalRegistr fr(fakeApi(), s, QStringLiteral("Кассир"), prompts);
    fr.OpenNewShift();
    EXPECT_EQ(asked, QStringList{"Регистрация|Введите пароль на доступ к ФР|preset"});
    fr.CloseShift();
    EXPECT_FALSE(fr.ShiftOpen());
    // The driver is already initialized for this printer object, so the second opening sends
    // Openshift with the cashier's name instead of another InitKKM.
    fr.OpenNewShift();
    EXPECT_TRUE(fr.ShiftOpen());
    EXPECT_EQ(fakeDriver.calls,
              (QStringList{"Set_ShowMsgStatus 0", "InitKKM 1 9600 typed", "CloseShift", "Openshift Кассир"}));
    // Nothing to cancel or close without an open shift.
    TFiscalRegistr idle(fakeApi(), s, QStringLiteral("Кассир"));
    // Whatever making the second printer may have sent is dropped here, so the list holds only
    // what the two calls below add.
    fakeDriver.calls.clear();
    idle.CancelCheck();
    idle.CloseShift();
    EXPECT_TRUE(fakeDriver.calls.isEmpty());
}

TEST_F(FiscalRegistr, AnEmptyCashierIsRefused)
{
    // Two blanks are no name either: the check is not for a zero length alone. The constructor
    // throws, so no printer without a cashier comes into being.
    EXPECT_THROW(TFiscalRegistr(fakeApi(), TFiscalSettings(), QStringLiteral("  ")), mrl::Error);
}

TEST_F(FiscalRegistr, SettingsAndTheirDefaults)
{
    QTemporaryDir dir;
    // The file does not exist yet, so the first reading yields nothing but defaults.
    mrl::IniFile ini(dir.filePath(QStringLiteral("variraze.ini")));
    const TFiscalSettings defaults = tvrx::ReadFiscalSettings(ini);
    EXPECT_EQ(defaults.dllName, QStringLiteral("ISKRA.DLL"));
    EXPECT_TRUE(defaults.receipt.promptOnPrint);
    EXPECT_EQ(QStringList({defaults.receipt.addBefore, defaults.receipt.invoice, defaults.receipt.artcAdd,
                           defaults.receipt.addAfter}),
              (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(defaults.comPort, 1);
    EXPECT_EQ(defaults.baudRate, 9600);
    // The key is in small letters here and in capitals in other tests, and both are found.
    ini.writeString("FISCAL", "dllname", "fprdrv.dll");
    ini.writeString("FISCAL", "PromptOnPrint", "0");
    ini.writeString("FISCAL", "CheckInvoiceText", "Счет");
    // Port and rate are kept in a section named after the driver. It is found under the name in
    // capitals although dllname was stored in small letters.
    ini.writeString("FPRDRV.DLL", "COMPORT", "4");
    const TFiscalSettings s = tvrx::ReadFiscalSettings(ini);
    EXPECT_EQ(s.dllName, QStringLiteral("fprdrv.dll"));
    EXPECT_FALSE(s.receipt.promptOnPrint);
    EXPECT_EQ(s.receipt.invoice, QStringLiteral("Счет"));
    EXPECT_EQ(s.comPort, 4);
}

// The demo workstation's settings: receipts without the placeholder texts.
TEST_F(FiscalRegistr, TheDemoWorkstationPrintsNoPlaceholderTexts)
{
    QTemporaryDir dir;
    QProcess script;
    // The script gets the temporary folder as its target, so the settings it writes vanish with
    // the test.
    script.start(QStringLiteral("bash"), {marel::testing::BuildTreePath(QStringLiteral("../scripts/demo-variraze.sh")), dir.path()});
    // Without the wait the file could be read before it is written; after 30 seconds the test
    // gives up.
    ASSERT_TRUE(script.waitForFinished(30000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    mrl::IniFile ini(dir.filePath(QStringLiteral("client/variraze.ini")));
    const TFiscalSettings s = tvrx::ReadFiscalSettings(ini);
    EXPECT_EQ(s.dllName, QStringLiteral("FPRDRV.DLL"));
    // With no settings these four would be "a", "b", "c" and "d", so the empty texts must come
    // from the script's file.
    EXPECT_EQ(QStringList({s.receipt.addBefore, s.receipt.invoice, s.receipt.artcAdd, s.receipt.addAfter}),
              (QStringList{"", "", "", ""}));
}

TEST(FiscalDriverLibrary, LibraryNamesMapIntoTheProgramsFolder)
{
    // The folder's name ends with its separator, which is why file names are appended to it
    // directly.
    const QString program = mrl::folders::programFolder();
    struct Case {
        const char *name;
        QString path;
    };
    // Blanks around the name and the case of its letters do not matter: " fprdrv.dll " finds
    // libfprdrv.so. When no such library is installed, the name is appended to the folder as it
    // stands. A refused name gives an empty path.
    const Case cases[] = {
        {"FPRDRV.DLL", program + "libfprdrv.so"},
        {" fprdrv.dll ", program + "libfprdrv.so"},
        {"libfprdrv.so", program + "libfprdrv.so"},
        {"ISKRA.DLL", program + "ISKRA.DLL"}, // not installed: nothing to load
        // A name holding a path is refused: drivers come from this folder.
        {"/opt/fr/libdrv.so", QString()},
        {"drivers/fprdrv.dll", QString()},
        {"..\\FPRDRV.DLL", QString()},
        {"c:FPRDRV.DLL", QString()},
        {"..", QString()},
        {"", QString()},
    };
    // QFile::copy does not overwrite, so a library left by an earlier run would make the copy
    // fail.
    QFile::remove(program + "libfprdrv.so");
    ASSERT_TRUE(QFile::copy(marel::testing::BuildTreePath(FPRDRV_LIBRARY), program + "libfprdrv.so"));
    for (const Case &c : cases)
        EXPECT_EQ(tvrx::FiscalLibraryPath(QString::fromUtf8(c.name)), c.path) << c.name;
}

TEST(FiscalDriverLibrary, AllSeventeenEntriesOrTheLibraryIsRefused)
{
    const QString emulator = marel::testing::BuildTreePath(FPRDRV_LIBRARY);
    tvrx::TFiscalDriverLibrary good(QStringLiteral("FPRDRV.DLL"), emulator);
    const TFiscalDriverApi &a = good.Api();
    // The entries have different function types, and casting them to one pointer type lets a
    // single loop check them all.
    const void *entries[] = {
        reinterpret_cast<const void *>(a.InitKKM),        reinterpret_cast<const void *>(a.Openshift),
        reinterpret_cast<const void *>(a.BeginCheck),     reinterpret_cast<const void *>(a.AddGoodToCheck),
        reinterpret_cast<const void *>(a.CloseCheck),     reinterpret_cast<const void *>(a.CancelCheck),
        reinterpret_cast<const void *>(a.GetSPND),        reinterpret_cast<const void *>(a.PutMoney),
        reinterpret_cast<const void *>(a.GetMoney),       reinterpret_cast<const void *>(a.OpenMoneyBox),
        reinterpret_cast<const void *>(a.GetMoneyInBox),  reinterpret_cast<const void *>(a.XReport),
        reinterpret_cast<const void *>(a.CloseShift),     reinterpret_cast<const void *>(a.Set_ShowMsgStatus),
        reinterpret_cast<const void *>(a.GetLastResultCode), reinterpret_cast<const void *>(a.SetLogFileName),
        reinterpret_cast<const void *>(a.TranslateError),
    };
    for (const void *e : entries)
        EXPECT_NE(e, nullptr);

    struct Case {
        QString path;
        const char *message;
    };
    // The message names the driver by the first constructor argument and not by the path. An empty
    // path, which FiscalLibraryPath gives for a refused name, ends in the same error as a missing
    // file.
    const Case cases[] = {
        {mrl::folders::programFolder() + "libmissing.so", "Невозможно загрузить драйвер ФР X.DLL"},
        {QString(), "Невозможно загрузить драйвер ФР X.DLL"},
        // A file that is no library.
        {QString::fromUtf8(qgetenv("MAREL_TEST_SANDBOX")) + "/notalib.so", "Невозможно загрузить драйвер ФР X.DLL"},
    };
    // This takes the path of the third case by its position, so the order of the cases matters
    // here.
    QFile junk(cases[2].path);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not an ELF file");
    junk.close();
    // A driver others may change is never loaded.
    const QString shared = QString::fromUtf8(qgetenv("MAREL_TEST_SANDBOX")) + "/libshared.so";
    QFile::remove(shared);
    ASSERT_TRUE(QFile::copy(emulator, shared));
    // The file is a working copy of the emulator that was loaded above, so the permission is the
    // only thing left to refuse it for.
    QFile::setPermissions(shared, QFile::permissions(shared) | QFile::WriteOther);
    try {
        tvrx::TFiscalDriverLibrary refused(QStringLiteral("X.DLL"), shared);
        ADD_FAILURE() << "loaded a library others may change";
    } catch (const mrl::Error &e) {
        // This message names the file itself, not X.DLL, because the file is what has to be put
        // right.
        EXPECT_EQ(e.message(), "Драйвер ФР " + shared + " могут изменять другие пользователи");
    }
    for (const Case &c : cases) {
        try {
            tvrx::TFiscalDriverLibrary refused(QStringLiteral("X.DLL"), c.path);
            ADD_FAILURE() << "loaded " << c.path.toStdString();
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

} // namespace

namespace {

TEST(SessionFiscalRegistr, MadeOnFirstUseFromTheWorkstationsDriverName)
{
    const QString client = QString::fromUtf8(qgetenv("MAREL_TEST_SANDBOX")) + "/session-client";
    QDir().mkpath(client);
    // These settings are reached through Config() and not passed in: the folder says where
    // variraze.ini is looked for, and the user's name can serve as the cashier.
    tvrx::Config().clientFolder = client;
    tvrx::Config().userName = QStringLiteral("Петрова");
    QDir().mkpath(mrl::folders::programFolder());
    const QString installed = mrl::folders::programFolder() + "libfprdrv.so";
    QFile::remove(installed);
    ASSERT_TRUE(QFile::copy(marel::testing::BuildTreePath(FPRDRV_LIBRARY), installed));
    mrl::IniFile ini(client + "/variraze.ini");

    // A driver that is not there is refused at each use, with its name.
    ini.writeString("FISCAL", "DLLNAME", "ISKRA.DLL");
    // Installing loads no driver yet. It succeeds although the named library is absent, and the
    // error comes only with the first use.
    tvrx::InstallFiscalRegistr({});
    // The second round shows that a failed attempt is not remembered as a null printer or a
    // finished one: it is tried again and throws again.
    for (int use = 0; use < 2; ++use) {
        try {
            tvrx::GetFiscalRegistr();
            ADD_FAILURE() << "made without a driver";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Невозможно загрузить драйвер ФР ISKRA.DLL"));
        }
    }
    // The emulator, once named, is the session's one printer.
    ini.writeString("FISCAL", "DLLNAME", "fprdrv.dll");
    ini.writeString("FISCAL", "PromptOnPrint", "0");
    // Nothing was installed anew after the settings changed, so the driver's name and the options
    // are read when the printer is made.
    tvrx::IFiscalRegistr *first = tvrx::GetFiscalRegistr();
    ASSERT_NE(first, nullptr);
    // The same pointer must come back, since a second object would know nothing of the shift or
    // receipt held by the first.
    EXPECT_EQ(tvrx::GetFiscalRegistr(), first);
    EXPECT_FALSE(first->ReceiptOptions().promptOnPrint);
    // Making the printer does not open a shift; that takes a separate call.
    EXPECT_FALSE(first->ShiftOpen());
    // The source is set for the whole process, so it is emptied here to keep later tests from
    // getting this printer.
    tvrx::SetFiscalRegistrSource({});
}

} // namespace
