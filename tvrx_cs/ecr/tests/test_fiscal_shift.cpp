// A whole shift on the emulator from the menu's fiscal commands: what the
// program traces for each item, what the emulator traces, and receipts
// whose lines add up to the document.

#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/FiscalReceipt.h"
#include "tvrx_cs/ecr/FiscalPrinter.h"
#include "tvrx_cs/ecr/model/FiscalRegistry.h"
#include "tvrx_cs/shell/FiscalCommands.h"

#include "drivers/fprdrv/tests/DialogAnswerer.h"

#include "client/ClientSession.h"
#include "clientui/MessageDlg.h"
#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/base/IniFile.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "testing/BuildTree.h"
#include "testing/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace tvrx;

// Runs fiscal menu commands and receipt printing against the emulator library and judges them by
// the text logs they leave. SetUp prepares an empty client folder, installs the library, writes
// both ini files and only then registers the printer; message and input boxes are answered by
// responders that share the fixture's told and typed. The program's calls land in host.log and the
// emulator's in fpr.log, and lines() and emulatorCalls() read them back. One test compares what
// successive commands add to the two logs, so its cases depend on their order. The other adds
// printed lines up in kopecks and then makes the close of a receipt fail through an event filter.
class FiscalShiftTest : public ::testing::Test {
protected:
    TClientSession session;
    TCurrentSessionScope scope{session};
    QString client;
    QStringList told;
    QString typed; // the answer to an input box

    void SetUp() override
    {
        client = QString::fromUtf8(qgetenv("MAREL_TEST_SANDBOX")) + "/shift-client";
        // The folder is emptied first: both logs are read from it, and lines left by an earlier
        // test would be counted as this one's.
        QDir(client).removeRecursively();
        QDir().mkpath(client);
        Config().clientFolder = client;
        Config().userName = QStringLiteral("Петрова");
        const QString installed = mrl::folders::programFolder() + "libfprdrv.so";
        // QFile::copy does not overwrite, so a library left in the program folder has to go first
        // or the assertion below ends SetUp.
        QFile::remove(installed);
        ASSERT_TRUE(QFile::copy(marel::testing::BuildTreePath(FPRDRV_LIBRARY), installed));
        mrl::IniFile(mrl::folders::windowsFolder() + "marel.ini").writeString("CLIENT", "MarelDir", client);
        mrl::IniFile ini(client + "/variraze.ini");
        ini.writeString("FISCAL", "DLLNAME", "FPRDRV.DLL");
        // The first test searches both logs for this value; the traces are expected to show
        // asterisks in its place.
        ini.writeString("FISCAL", "DefaultPwd", "s3cret");
        ini.writeString("FISCAL", "PromptOnPrint", "0");
        // The same key in two sections gives two separate logs. lines() looks for both in the
        // client folder, under the bare file names used here.
        ini.writeString("FISCAL", "TRACEFILE", "c:\\fpr.log");      // the emulator's own
        ini.writeString("FPRDRV.DLL", "TRACEFILE", "c:\\host.log"); // the program's
        // Texts are collected for the tests to compare. Ok is preferred when the box offers it,
        // otherwise the answer is Yes, so questions go forward and a command under test runs to
        // its end.
        SetMessageResponder([this](const TMessageRequest &r) {
            told << r.text;
            return r.buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Yes;
        });
        SetInputResponder([this](const QString &, const QString &prompt, QString &value) {
            // The password box keeps its preset; amounts are typed.
            if (!prompt.contains(QStringLiteral("пароль")))
                value = typed;
            return true;
        });
        // Comes last, when the library, the settings and the responders are all in place.
        RegisterFiscalPrinter();
    }

    void TearDown() override
    {
        // The printer is released while the responders still stand, so a message shown during the
        // release is answered too. They are cleared afterwards because both lambdas hold this
        // fixture's address.
        ReleaseFiscalRegistr();
        SetMessageResponder({});
        SetInputResponder({});
    }

    // Gives the log's lines decoded from code page 1251, or an empty list when the file cannot be
    // opened, as before the first trace. A log ending in a line break yields one more, empty
    // piece: "a\r\nb\r\n" becomes "a", "b", "".
    QStringList lines(const char *file) const
    {
        QFile f(client + "/" + file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return mrl::codepage::fromCp1251(f.readAll()).split(QStringLiteral("\r\n"));
    }

    // The emulator's lines without their date, time and " fprdrv.dll executing ".
    QStringList emulatorCalls() const
    {
        QStringList calls;
        // Empty pieces are dropped, so the list's size is the number of traced lines and can serve
        // directly as an offset. A line without the separator would give an empty string and fail
        // the comparison.
        for (const QString &l : lines("fpr.log"))
            if (!l.isEmpty())
                calls << l.section(QStringLiteral(" fprdrv.dll executing "), 1);
        return calls;
    }
};

TEST_F(FiscalShiftTest, EveryMenuItemReachesTheEmulatorAndBothTraces)
{
    TFprDialogAnswerer answers;
    // One menu command and its expected traces. An empty told means the shown messages are not
    // compared for that command.
    struct Case {
        const char *item;
        const char *typed;
        QStringList host;     // the program's trace lines the item adds
        QStringList emulator; // the emulator's
        QStringList told = {}; // what the item shows, when given
    };
    // The password is masked in both logs, so one string serves for the program's line and the
    // emulator's.
    const QString init = QStringLiteral("InitKKM ( Commport=1, rate=9600, password=******** )");
    // The order matters: the rows run against one printer in one go, and the shift is closed
    // before NFrReinit opens the next and closed again after it. A typed amount is traced as
    // money: 150.5 becomes 150,50р. The emulator reports 0,00р. in the box even after the earlier
    // put and take.
    const Case cases[] = {
        {"NFrInit", "", {"Calling " + init, "Result: 0", ""}, {init}},
        {"NFrPushMoney", "150.5", {"Calling OpenMoneyBox", "Calling PutMoney ( money=150,50р. )", "Result: 0", ""},
         {"OpenMoneyBox", "PutMoney ( money=150,50р. )"}},
        {"NFrTakeMoney", "20", {"Calling OpenMoneyBox", "Calling GetMoney ( money=20,00р. )", "Result: 0", ""},
         {"OpenMoneyBox", "GetMoney ( money=20,00р. )"}},
        // The amount shown in the trace's money format.
        {"NFrAmountInBox", "", {"Calling GetMoneyInBox", "Amount in money box = 0,00р.", ""}, {"GetMoneyInBox := ???"},
         {"Сумма в денежном ящике: 0,00р."}},
        {"NFrOpenBox", "", {"Calling OpenMoneyBox"}, {"OpenMoneyBox"}},
        {"NFrXreport", "", {"Calling XReport", "Result: 0", ""}, {"XReport"}},
        {"NFrCancel", "", {"Calling CancelCheck", "Result: 0", ""}, {"CancelCheck"}},
        {"NFrCloseSession", "", {"Calling Closeshift", "Result: 0", ""}, {"CloseShift"}},
        // The printer was started in this run: the next shift continues.
        {"NFrReinit", "", {"Calling OpenShift ( operator=Петрова )", "Result: 0", ""}, {"Openshift ( operator=Петрова )"}},
        {"NFrCloseSession", "", {"Calling Closeshift", "Result: 0", ""}, {"CloseShift"}},
    };
    // Snapshots from before the first command. A log that does not exist yet gives size 0, which
    // the max() in the loop keeps from turning into offset -1.
    QStringList host = lines("host.log"), emulator = emulatorCalls();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        typed = QString::fromUtf8(c.typed);
        // Messages of the previous command must not reach this one's comparison.
        told.clear();
        EXPECT_TRUE(RunFiscalCommand(QString::fromLatin1(c.item)));
        // Both logs are read again in full and the earlier sizes cut off what is old. With "a",
        // "b", "" before, the size is 3 and the new lines start at index 2. The program's lines
        // are compared up to the expected count, so further lines after them are tolerated.
        const QStringList hostNow = lines("host.log"), emulatorNow = emulatorCalls();
        // The file ends with a line break: its last, empty piece moves on.
        EXPECT_EQ(hostNow.mid(std::max<qsizetype>(host.size() - 1, 0)).mid(0, c.host.size()), c.host);
        // Compared to the end, unlike the program's log: an extra call in the emulator fails the
        // command. No step back by one is needed, since emulatorCalls() holds no empty pieces.
        EXPECT_EQ(emulatorNow.mid(emulator.size()), c.emulator);
        if (!c.told.isEmpty()) {
            EXPECT_EQ(told, c.told);
        }
        // The new state becomes the starting point for the next command.
        host = hostNow;
        emulator = emulatorNow;
    }
    EXPECT_FALSE(lines("host.log").join(' ').contains("s3cret"));
    EXPECT_FALSE(lines("fpr.log").join(' ').contains("s3cret"));
}

// The emulator answers "Ошибка" in the window of one operation.
class TFiscalShiftFailing : public QObject {
public:
    // Sits on the application object, so it sees events of any widget from construction to
    // destruction. It also presses Ok in the other operation windows, so it stands in for
    // TFprDialogAnswerer; the receipt test ends that one's block before creating this.
    explicit TFiscalShiftFailing(QString operation) : m_operation(std::move(operation)) { qApp->installEventFilter(this); }
    ~TFiscalShiftFailing() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<QDialog *>(watched);
        // Reacts at the moment an operation window is shown; other events and other dialogs pass
        // untouched.
        if (event->type() != QEvent::Show || !dialog || dialog->objectName() != QLatin1String("dlgExec"))
            return false;
        const auto *label = dialog->findChild<QLabel *>(QStringLiteral("Operation"));
        // Decided now, while the label names the operation. A window without that label is
        // answered with Ok.
        const bool fail = label && label->text() == m_operation;
        QPointer<QDialog> target(dialog);
        // The click is queued, so it comes from the event loop after the Show event has been
        // handled rather than in the middle of it. The QPointer turns null if the dialog is gone
        // by then.
        QMetaObject::invokeMethod(
            dialog,
            [target, fail] {
                if (target)
                    target->findChild<QPushButton *>(fail ? QStringLiteral("btnError") : QStringLiteral("btnOk"))->click();
            },
            Qt::QueuedConnection);
        // The event is not swallowed: the window still has to appear.
        return false;
    }

private:
    QString m_operation;
};

// Builds an in-memory document, one record per array. The caller owns the result and must keep it
// while a receipt is printed, because printing is given a bare pointer.
std::unique_ptr<mrl::data::DataSet> fiscalShiftLines(const QList<std::array<double, 4>> &rows)
{
    // quantity, sum, VAT rate, VAT sum
    auto lines = std::make_unique<mrl::data::DataSet>();
    for (const char *f : {"NAME_PREDM", "nametovar", "EDIN_IZMER"})
        lines->addField(QString::fromLatin1(f), mrl::data::FieldType::String, 40);
    for (const char *f : {"KOLC_PREDM", "SUM_PREDM", "NALOG1_PROC", "NALOG1_SUM", "NALOG2_PROC", "NALOG2_SUM", "NAL_PR_RUB"})
        lines->addField(QString::fromLatin1(f), mrl::data::FieldType::Float);
    // The fields are all defined before the set is opened, and records are appended after.
    lines->open();
    int n = 0;
    for (const auto &[quantity, sum, rate, tax] : rows) {
        lines->append();
        // The counter moves here, and the next line reuses it: the first record is "A-1" with
        // "Товар 1".
        lines->fieldByName("NAME_PREDM").setValue(QStringLiteral("A-%1").arg(++n));
        lines->fieldByName("nametovar").setValue(QStringLiteral("Товар %1").arg(n));
        lines->fieldByName("EDIN_IZMER").setValue(QStringLiteral("шт"));
        lines->fieldByName("KOLC_PREDM").setValue(quantity);
        lines->fieldByName("SUM_PREDM").setValue(sum);
        lines->fieldByName("NALOG1_PROC").setValue(rate);
        lines->fieldByName("NALOG1_SUM").setValue(tax);
        // The second tax and NAL_PR_RUB are written as zeros rather than left unset.
        for (const char *f : {"NALOG2_PROC", "NALOG2_SUM", "NAL_PR_RUB"})
            lines->fieldByName(QString::fromLatin1(f)).setValue(0.0);
        lines->post();
    }
    return lines;
}

// Turns traced money into whole kopecks: "1 500,00р." becomes "1500.00" and then 150000. Rounding
// is needed because a product such as 16.67 * 100 may miss the whole number slightly. Text that is
// no number gives 0.
qint64 fiscalShiftKopecks(const QString &money)
{
    QString m = money;
    m.remove(' ').remove(QStringLiteral("р.")).replace(',', '.');
    return qRound64(m.toDouble() * 100);
}

TEST_F(FiscalShiftTest, ReceiptLinesAddUpToTheDocumentAndAFailedCloseCancels)
{
    // 10 % and 20 % lines, one of them no whole kopeck a unit.
    auto goods = fiscalShiftLines({{3, 100, 20, 16.67}, {2, 44, 10, 4}, {7, 1000.01, 20, 166.67}});
    // In kopecks: 100 + 44 + 1000.01 = 1144.01; the 10 % tax is 4.00; the 20 % tax is 16.67 +
    // 166.67 = 183.34. The sum is a real test of the line prices: 100.00 for 3 pieces at 33.33
    // would come to 99.99.
    const qint64 sum = 114401, nds10 = 400, nds20 = 18334;
    // Answers the question for the customer's cash with more than the 1144.01 due. The trace must
    // carry this amount, not the total.
    SetFiscalCashInput([](const QString &, const QString &, QString &text) {
        text = QStringLiteral("1500");
        return true;
    });
    {
        TFprDialogAnswerer answers;
        EXPECT_TRUE(PrintFiscalReceipt({.lines = goods.get()}));
    }
    qint64 total = 0, band10 = 0, band20 = 0;
    QString cash;
    // The literal field names bound the captures: price, quantity, 10 % tax and 20 % tax, in that
    // order.
    static const QRegularExpression good(
        QStringLiteral("price=(.*), quantity=(.*), SumNDS10=(.*), SumNDS20=(.*), SumNP"));
    static const QRegularExpression close(QStringLiteral("CloseCheck \\( Cash=(.*), PayType"));
    for (const QString &call : emulatorCalls()) {
        if (const auto m = good.match(call); m.hasMatch()) {
            // Price times quantity is rounded per traced line, so a kopeck lost in one line cannot
            // be hidden by fractions of another.
            total += qRound64(fiscalShiftKopecks(m.captured(1)) * m.captured(2).replace(',', '.').toDouble());
            band10 += fiscalShiftKopecks(m.captured(3));
            band20 += fiscalShiftKopecks(m.captured(4));
        } else if (const auto c = close.match(call); c.hasMatch()) {
            cash = c.captured(1);
        }
    }
    EXPECT_EQ(total, sum);
    EXPECT_EQ(band10, nds10);
    EXPECT_EQ(band20, nds20);
    EXPECT_EQ(cash, QStringLiteral("1 500,00р."));

    // A printer error at the close: the receipt is cancelled, and the
    // close's own message carries the emulator's empty text.
    {
        TFiscalShiftFailing failing(QStringLiteral("Закрытие чека (подкладного документа)"));
        EXPECT_FALSE(PrintFiscalReceipt({.lines = goods.get()}));
    }
    const QStringList host = lines("host.log");
    // The expression has to match the whole line, hence the trailing ".*". The last match belongs
    // to the failed receipt, as the successful one was closed earlier.
    const qsizetype closed = host.lastIndexOf(QRegularExpression(QStringLiteral("Calling CloseCheck.*")));
    ASSERT_GE(closed, 0);
    EXPECT_NE(host.value(closed + 1), QStringLiteral("Result: 0"));
    // After the call come its result and an empty line, so the next call stands three lines on. It
    // must be the cancellation.
    EXPECT_EQ(host.value(closed + 3), QStringLiteral("Calling CancelCheck"));
    TFiscalRegistr &fr = *CurrentFiscalRegistr({});
    TFiscalShiftFailing failing(QStringLiteral("Закрытие чека (подкладного документа)"));
    // Now the registrar is used directly, without PrintFiscalReceipt, which reports a failure as
    // false. Here the exception itself can be caught and its text compared.
    fr.BeginCheck(0, 0, "a", "b");
    try {
        fr.CloseCheck(0, "d", 10);
        ADD_FAILURE() << "the close did not fail";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("ФР: Ошибка при закрытии чека ()"));
    }
    // A failed close leaves the receipt open, and CloseCheck does not cancel it: that is the
    // caller's duty.
    EXPECT_TRUE(fr.CheckOpen());
    fr.CancelCheck();
    EXPECT_FALSE(fr.CheckOpen());
    // TearDown does not reset this responder, so the test does it.
    SetFiscalCashInput({});
}

} // namespace
