// The fiscal receipt of a cash document: what reaches the printer, the
// questions on the way, the cancel of a failed receipt, and the emulator's
// trace of whole receipts (golden).

#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/FiscalReceipt.h"
#include "tvrx_cs/ecr/model/FiscalRegistr.h"

#include "drivers/fprdrv/tests/DialogAnswerer.h"
#include "tvrx_cs/documents/model/tests/RecordingFiscal.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/base/IniFile.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "testing/BuildTree.h"
#include "testing/Golden.h"
#include "testing/QStringPrinter.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace tvrx;
using mrl::data::DataSet;
using mrl::data::FieldType;
using tvrx::testing::TRecordingFiscal;

// One row of a document as a test writes it. The sum is the total of the line, not a price:
// quantity 2 with sum 22 must reach the printer at price 11. Each rate is a percentage and the tax
// next to it an amount of money.
struct TReceiptLine {
    const char *article;
    const char *name;
    double quantity, sum;
    double rate1, tax1, rate2, tax2;
};

// Builds the in-memory lines table that PrintFiscalReceipt reads, one record for each row. The
// request takes only a raw pointer, so the returned owner must outlive the print call. An empty
// list gives an open table with its fields and no records, which stands for a document without
// lines.
std::unique_ptr<DataSet> receiptLines(const QList<TReceiptLine> &rows)
{
    auto lines = std::make_unique<DataSet>();
    for (const char *f : {"NAME_PREDM", "nametovar", "EDIN_IZMER"})
        lines->addField(QString::fromLatin1(f), FieldType::String, 60);
    for (const char *f : {"KOLC_PREDM", "SUM_PREDM", "NALOG1_PROC", "NALOG1_SUM", "NALOG2_PROC", "NALOG2_SUM",
                          "NAL_PR_RUB"})
        lines->addField(QString::fromLatin1(f), FieldType::Float);
    lines->open();
    for (const TReceiptLine &r : rows) {
        lines->append();
        lines->fieldByName("NAME_PREDM").setValue(QString::fromUtf8(r.article));
        lines->fieldByName("nametovar").setValue(QString::fromUtf8(r.name));
        lines->fieldByName("EDIN_IZMER").setValue(QStringLiteral("шт"));
        lines->fieldByName("KOLC_PREDM").setValue(r.quantity);
        lines->fieldByName("SUM_PREDM").setValue(r.sum);
        lines->fieldByName("NALOG1_PROC").setValue(r.rate1);
        lines->fieldByName("NALOG1_SUM").setValue(r.tax1);
        lines->fieldByName("NALOG2_PROC").setValue(r.rate2);
        lines->fieldByName("NALOG2_SUM").setValue(r.tax2);
        lines->fieldByName("NAL_PR_RUB").setValue(0.0);
        lines->post();
    }
    return lines;
}

// Fixture that puts its own members in place of the three outside parties of a receipt: the
// printer is fiscal, which records calls as text, the message boxes draw on answers, and the cash
// box returns typedCash. A test fills these in, prints, then compares fiscal.calls and asked.
class FiscalReceipt : public ::testing::Test {
protected:
    TRecordingFiscal fiscal;
    QStringList asked;
    // Handed out from the front, one for each question; once the list is empty the first button of
    // the prompt is taken. So {AnswerYes, AnswerOk} settles two questions and the closing message
    // gets its first button.
    QList<int> answers;
    std::optional<QString> typedCash; // none: the box is cancelled
    QStringList cashQuestions;
    TPromptHandler previous;

    void SetUp() override
    {
        // These lambdas hold this, so TearDown has to take them out before the fixture is
        // destroyed; a later print would otherwise call into a dead object.
        SetFiscalRegistrSource([this] { return &fiscal; });
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            return answers.isEmpty() ? p.buttons.first() : answers.takeFirst();
        });
        SetFiscalCashInput([this](const QString &caption, const QString &prompt, QString &text) {
            // Recorded before the answer is written, while text still holds the amount the box was
            // opened with.
            cashQuestions << caption + "|" + prompt + "|" + text;
            if (!typedCash)
                return false;
            text = *typedCash;
            return true;
        });
    }
    void TearDown() override
    {
        SetFiscalRegistrSource({});
        SetEntryPromptHandler(previous);
        SetFiscalCashInput({});
    }
};

// In the expected text, price and quantity are followed by the 10% tax and then by the tax of 18%
// or 20%, which share one band: 118 at 18% ends in 0|18. A-2 carries both taxes and gives 10|20,
// although its 20% comes first in the row.
TEST_F(FiscalReceipt, ASaleSendsEveryLineWithItsTaxBand)
{
    auto lines = receiptLines({
        {"A-10", "Хлеб", 2, 22, 10, 2, 0, 0},
        {"A-18", "Сыр", 1, 118, 18, 18, 0, 0},
        {"A-20", "Чай", 1, 120, 20, 20, 0, 0},
        {"A-0", "Пакет", 0, 0, 0, 0, 0, 0},     // no quantity: no receipt line
        {"A-2", "Вино", 1, 130, 20, 20, 10, 10}, // two taxes, two bands
    });
    // Left on a record other than the last, so that the recNo check at the end can tell whether
    // printing put the cursor back after its walk through the lines.
    lines->setRecNo(2);
    typedCash = QStringLiteral("500");
    EXPECT_TRUE(PrintFiscalReceipt({.lines = lines.get(), .sectionField = {}}));
    EXPECT_EQ(fiscal.calls, (QStringList{
                                "BeginCheck 0 0 a b",
                                "AddGoodToCheck 1|A-10|Хлеб|шт|11|2|2|0|0|c",
                                "AddGoodToCheck 1|A-18|Сыр|шт|118|1|0|18|0|c",
                                "AddGoodToCheck 1|A-20|Чай|шт|120|1|0|20|0|c",
                                "AddGoodToCheck 1|A-2|Вино|шт|130|1|10|20|0|c",
                                "CloseCheck 0 d 500",
                            }));
    // The box opens with 22 + 118 + 120 + 0 + 130 = 390.00; the typed 500 replaces it and goes to
    // CloseCheck as the cash received.
    EXPECT_EQ(cashQuestions, QStringList{"Оплата наличными|Укажите сумму наличными, руб.|390.00"});
    EXPECT_EQ(asked, (QStringList{"Вы действительно хотите отпечатать чек  об оплате  наличными?",
                                  "Отпечатан чек  №1134 об оплате  наличными."}));
    EXPECT_EQ(lines->recNo(), 2);
    EXPECT_FALSE(lines->controlsDisabled());
}

// Runs the dialogue over one line of 100 and checks, for each path, the texts shown and their
// order, the result and the closing call. All cases share the fixture, so what one case leaves
// behind has to be reset at the top of the loop.
TEST_F(FiscalReceipt, QuestionsAndTheirAnswers)
{
    struct Case {
        const char *name;
        TFiscalReceiptRequest request;
        bool promptOnPrint;
        std::optional<QString> typed;
        QList<int> answers;
        bool printed;
        QStringList asked;
        QString closed; // the CloseCheck call, empty when none
    };
    auto lines = receiptLines({{"A", "Хлеб", 1, 100, 0, 0, 0, 0}});
    const QString confirm = "Вы действительно хотите отпечатать чек  об оплате  наличными?";
    const QString shortCash = "Указанная сумма НЕДОСТАТОЧНА для оплаты!\r\rПродолжить печать?";
    // AnswerNo at the shortage question stops printing, while AnswerOk lets it go on. When the box
    // is cancelled the cash counts as 0, less than the 100 due, so the question comes up and
    // CloseCheck then receives 0. A cash of 150 in the request is passed on without the box, and
    // payType turns the first argument of CloseCheck into 1. The closing message appears even with
    // promptOnPrint off.
    const Case cases[] = {
        {"refund: no cash asked, the cash is the sum",
         {.refund = true, .lines = lines.get()}, true, std::nullopt, {}, true,
         {"Вы действительно хотите отпечатать чек  о возврате  наличными?", "Отпечатан чек  №1134 о возврате  наличными."},
         "CloseCheck 0 d 100"},
        {"no number typed: the error, then the shortage question",
         {.lines = lines.get()}, true, QStringLiteral("сто"), {AnswerYes, AnswerOk, AnswerNo}, false,
         {confirm, "Ошибка в формате введенной суммы!", shortCash}, {}},
        {"cash box cancelled, printing goes on",
         {.lines = lines.get()}, true, std::nullopt, {AnswerYes, AnswerOk}, true,
         {confirm, shortCash, "Отпечатан чек  №1134 об оплате  наличными."}, "CloseCheck 0 d 0"},
        {"not confirmed", {.lines = lines.get()}, true, QStringLiteral("100"), {AnswerNo}, false, {confirm}, {}},
        {"no confirmation without PromptOnPrint, the cash given",
         {.lines = lines.get(), .cash = 150, .payType = true}, false, std::nullopt, {}, true,
         {"Отпечатан чек  №1134 об оплате  наличными."}, "CloseCheck 1 d 150"},
        {"an inserted document",
         {.receiptForm = false, .lines = lines.get(), .cash = 100}, false, std::nullopt, {}, true,
         {"Отпечатан подкладной документ  №1134 об оплате  наличными."}, "CloseCheck 0 d 100"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fiscal.calls.clear();
        fiscal.options.promptOnPrint = c.promptOnPrint;
        asked.clear();
        typedCash = c.typed;
        answers = c.answers;
        EXPECT_EQ(PrintFiscalReceipt(c.request), c.printed);
        EXPECT_EQ(asked, c.asked);
        // value(0) of an empty filter result is an empty string, so the same comparison also
        // proves that a refused receipt was never closed.
        EXPECT_EQ(fiscal.calls.filter("CloseCheck").value(0), c.closed);
        // A refusal has to come before the receipt is opened, as an open one would need a cancel.
        if (!c.printed) {
            EXPECT_TRUE(fiscal.calls.filter("BeginCheck").isEmpty());
        }
    }
}

// The tax is taken out of the whole sum: 236 * 18 / 118 = 36 and 236 * 10 / 110 = 21.45. A rate
// counts by its magnitude, so -20 gives 236 * 20 / 120 = 39.33, and with two rates each tax is
// worked out from the full 236. A rate of 5 belongs to neither band and sends no tax.
TEST_F(FiscalReceipt, AnEmptyDocumentIsOneLineOfTheWholeSum)
{
    fiscal.options.promptOnPrint = false;
    struct Case {
        bool refund;
        double rate1, rate2;
        const char *line;
    };
    const Case cases[] = {
        {false, 18, 0, "AddGoodToCheck 0|Оплата|Оплата|   |236|1|0|36|0|c"},
        {true, 10, 0, "AddGoodToCheck 0|Возврат|Возврат|   |236|1|21.45|0|0|c"},
        {false, -20, 10, "AddGoodToCheck 0|Оплата|Оплата|   |236|1|21.45|39.33|0|c"},
        {false, 5, 0, "AddGoodToCheck 0|Оплата|Оплата|   |236|1|0|0|0|c"},
    };
    auto empty = receiptLines({});
    for (const Case &c : cases) {
        fiscal.calls.clear();
        EXPECT_TRUE(PrintFiscalReceipt(
            {.refund = c.refund, .lines = empty.get(), .cash = 236, .sum = 236, .tax1Rate = c.rate1, .tax2Rate = c.rate2}));
        // Call 0 is BeginCheck, so call 1 is the goods line.
        EXPECT_EQ(fiscal.calls.value(1), QString::fromUtf8(c.line));
    }
}

// What follows an error depends on how far the receipt got. A failure in OpenNewShift or
// BeginCheck leaves nothing to cancel, and the text says that printing was called off. Once
// BeginCheck has passed, a failure must be followed by CancelCheck, and the text names the receipt
// number.
TEST_F(FiscalReceipt, APrinterErrorCancelsAnOpenReceiptOnly)
{
    fiscal.options.promptOnPrint = false;
    auto lines = receiptLines({{"A", "Хлеб", 1, 100, 0, 0, 0, 0}});
    struct Case {
        const char *failing;
        bool shiftOpen;
        QStringList calls;
        const char *warning;
    };
    const Case cases[] = {
        {"OpenNewShift", false, {"OpenNewShift"}, "Из-за ошибки ФР печать чек  отменена!"},
        {"BeginCheck", true, {"BeginCheck 0 0 a b"}, "Из-за ошибки ФР печать чек  отменена!"},
        {"AddGoodToCheck", true, {"BeginCheck 0 0 a b", "AddGoodToCheck 1|A|Хлеб|шт|100|1|0|0|0|c", "CancelCheck"},
         "Ошибка ФР при печати, чек  №1134 аннулирован!"},
        {"CloseCheck", true,
         {"BeginCheck 0 0 a b", "AddGoodToCheck 1|A|Хлеб|шт|100|1|0|0|0|c", "CloseCheck 0 d 100", "CancelCheck"},
         "Ошибка ФР при печати, чек  №1134 аннулирован!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failing);
        fiscal.calls.clear();
        // The failing call is recorded too, which is why each expected list contains it.
        fiscal.failing = QString::fromLatin1(c.failing);
        // OpenNewShift is expected only in the case that starts with the shift closed.
        fiscal.shift = c.shiftOpen;
        asked.clear();
        EXPECT_FALSE(PrintFiscalReceipt({.lines = lines.get(), .cash = 100}));
        EXPECT_EQ(fiscal.calls, c.calls);
        EXPECT_EQ(asked, QStringList{QString::fromUtf8(c.warning)});
    }
    // A cancel that fails too is never reported as a cancelled receipt.
    struct TFailingTwice : TRecordingFiscal {
        void CancelCheck() override { throw mrl::Error("ФР: Ошибка при аннулировании чека ()"); }
    } twice;
    twice.options.promptOnPrint = false;
    twice.failing = "CloseCheck";
    // The lambda refers to a local object, so this source must be replaced before the test ends;
    // the empty source set further down does that.
    SetFiscalRegistrSource([&twice] { return &twice; });
    asked.clear();
    EXPECT_FALSE(PrintFiscalReceipt({.lines = lines.get(), .cash = 100}));
    // The error of the cancel takes the place of the usual warning, and the earlier CloseCheck
    // error isn't shown.
    EXPECT_EQ(asked, QStringList{"ФР: Ошибка при аннулировании чека ()"});
    // Without a printer nothing is opened.
    SetFiscalRegistrSource({});
    asked.clear();
    EXPECT_FALSE(PrintFiscalReceipt({.lines = lines.get(), .cash = 100}));
    // A missing printer is handled like a printer error before opening: the same text as for a
    // failed shift, and false instead of an exception.
    EXPECT_EQ(asked, QStringList{"Из-за ошибки ФР печать чек  отменена!"});
}

// SplitReceiptLine turns a line sum into parts whose prices are whole kopecks and whose products
// add up to that sum. 100 for 3 has no such single price: 2 at 33.33 leave 33.34 for the last
// unit, and the tax 16.67 divides into 11.11 and 5.56. A negative line keeps its prices positive
// and carries the minus in the quantity.
TEST(FiscalReceiptLines, TheReceiptTotalIsTheLineSumToTheKopeck)
{
    struct Case {
        double sum, quantity, ndsStandard;
        QList<TReceiptPart> parts;
    };
    // In the cases with a fractional quantity no last unit is split off; where no price fits, the
    // line becomes one unit at the whole sum. For 1.01 / 2.5, a price of 0.40 gives 1.00 and 0.41
    // gives 1.025, while 2.25 / 1.5 fits at 1.50 and keeps its quantity. 0.02 / 3 shows that the
    // price is cut down, not rounded: two units at 0, then one at 0.02.
    const Case cases[] = {
        {100, 4, 16.67, {{25, 4, 0, 16.67, 0}}},
        {100, 3, 16.67, {{33.33, 2, 0, 11.11, 0}, {33.34, 1, 0, 5.56, 0}}},
        {-100, -3, 0, {{33.33, -2, 0, 0, 0}, {33.34, -1, 0, 0, 0}}},
        {10.01, 1.5, 0, {{10.01, 1, 0, 0, 0}}},    // 6.67 would give 10.005: a tie
        {2.25, 1.5, 0, {{1.5, 1.5, 0, 0, 0}}},
        {1.01, 2.5, 0.17, {{1.01, 1, 0, 0.17, 0}}}, // no price gives the sum: one unit
        {0.02, 3, 0, {{0, 2, 0, 0, 0}, {0.02, 1, 0, 0, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 / %2").arg(c.sum).arg(c.quantity).toStdString());
        const QList<TReceiptPart> parts = SplitReceiptLine(c.sum, c.quantity, 0, c.ndsStandard, 0);
        // A different size has to end the test here, as the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(parts.size(), c.parts.size());
        qint64 total = 0;
        double tax = 0;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            EXPECT_DOUBLE_EQ(parts[i].price, c.parts[i].price);
            EXPECT_DOUBLE_EQ(parts[i].quantity, c.parts[i].quantity);
            EXPECT_NEAR(parts[i].ndsStandard, c.parts[i].ndsStandard, 1e-9);
            // Each product is rounded to kopecks and added as an integer, so the remainders of
            // binary fractions can't blur a difference of one kopeck.
            total += std::llround(parts[i].price * parts[i].quantity * 100);
            tax += parts[i].ndsStandard;
        }
        EXPECT_EQ(total, std::llround(c.sum * 100));
        EXPECT_NEAR(tax, c.ndsStandard, 1e-9);
    }
}

// Whole receipts through the emulator library: its trace is the golden file.
class FiscalEmulatorReceipt : public ::testing::Test {
protected:
    static QString folder;
    TPromptHandler previous;
    QStringList asked;

    // Runs once, before the first test of the suite. marel.ini in the Windows folder points
    // MarelDir at the test folder, and variraze.ini in that folder names the trace file. trace()
    // reads the same path, so the name fpr.log has to agree in both places.
    static void SetUpTestSuite()
    {
        // The variable must be set: an unset one reads as empty, and the folder would then be made
        // at the root of the file system.
        folder = QString::fromUtf8(qgetenv("MAREL_TEST_SANDBOX")) + QStringLiteral("/fiscal-client");
        QDir().mkpath(folder);
        mrl::IniFile(mrl::folders::windowsFolder() + QStringLiteral("marel.ini"))
            .writeString(QStringLiteral("CLIENT"), QStringLiteral("MarelDir"), folder);
        mrl::IniFile(folder + QStringLiteral("/variraze.ini"))
            .writeString(QStringLiteral("FISCAL"), QStringLiteral("TRACEFILE"), folder + QStringLiteral("/fpr.log"));
    }
    void SetUp() override
    {
        QFile::remove(folder + QStringLiteral("/fpr.log"));
        QFile::remove(folder + QStringLiteral("/next.idx"));
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            return p.buttons.first();
        });
        // The amount covers the goods total of 144, so the shortage question doesn't come up.
        SetFiscalCashInput([](const QString &, const QString &, QString &text) {
            text = QStringLiteral("1000");
            return true;
        });
    }
    void TearDown() override
    {
        SetFiscalRegistrSource({});
        SetEntryPromptHandler(previous);
        SetFiscalCashInput({});
    }

    // The trace without the time of each line.
    static QByteArray trace()
    {
        QFile f(folder + QStringLiteral("/fpr.log"));
        // With no trace file the result is empty, and the comparison with the golden text reports
        // it.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QByteArray out;
        // The time is dropped by position, as the first 20 bytes, so a prefix of another width
        // would shift every golden text. The empty piece after the final line break is skipped.
        for (const QByteArray &line : f.readAll().split('\n'))
            if (!line.isEmpty())
                out += line.mid(20) + '\n';
        return out;
    }
};

QString FiscalEmulatorReceipt::folder;

// Here the printer is a TFiscalRegistr over the driver library, not a recorder. The second goods
// line, 100 for 3, takes the trace through the split into 33.33 and 33.34.
TEST_F(FiscalEmulatorReceipt, ReceiptsTraceAsExpected)
{
    auto goods = receiptLines({
        {"A-10", "Хлеб ржаной", 2, 44, 10, 4, 0, 0},
        {"A-20", "Чай зеленый 100 г", 3, 100, 20, 16.67, 0, 0},
    });
    auto empty = receiptLines({});
    struct Case {
        const char *golden;
        TFiscalReceiptRequest request;
        QStringList script;
        bool printed;
    };
    // In the error case the fourth ok answers the first goods line, so the error meets the tea.
    // The empty document holds a tax of 590 * 18 / 118 = 90.
    const Case cases[] = {
        {"fiscal_sale", {.lines = goods.get()}, {}, true},
        {"fiscal_refund", {.refund = true, .lines = goods.get()}, {}, true},
        {"fiscal_empty", {.lines = empty.get(), .cash = 590, .sum = 590, .tax1Rate = 18}, {}, true},
        // Shift, number and opening pass; the second line fails.
        {"fiscal_error", {.lines = goods.get()}, {"ok", "ok", "ok", "ok", "error"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.golden);
        // Repeated here because SetUp runs once for the whole loop, and each case needs a trace of
        // its own from the same starting state.
        QFile::remove(folder + QStringLiteral("/fpr.log"));
        QFile::remove(folder + QStringLiteral("/next.idx"));
        TFiscalSettings settings;
        settings.dllName = QStringLiteral("FPRDRV.DLL");
        settings.fixedPwd = true;
        settings.defaultPwd = QStringLiteral("AERF");
        settings.receipt.promptOnPrint = false;
        auto library = std::make_shared<TFiscalDriverLibrary>(settings.dllName,
                                                              marel::testing::BuildTreePath(FPRDRV_LIBRARY));
        // Declared after library, so it is destroyed first and the loaded code outlives the object
        // that calls through its Api.
        TFiscalRegistr registr(library->Api(), settings, QStringLiteral("Петрова"), {}, library);
        // registr lives for one pass, so the source is set anew in each; TearDown clears the last
        // one.
        SetFiscalRegistrSource([&registr] { return &registr; });
        TFprDialogAnswerer answers(c.script);
        asked.clear();
        EXPECT_EQ(PrintFiscalReceipt(c.request), c.printed);
        EXPECT_TRUE(marel::testing::MatchesGolden(QString::fromLatin1(c.golden), QStringLiteral("trace.txt"), trace()));
        // The password from the settings must not reach the trace.
        EXPECT_FALSE(trace().contains("AERF"));
    }
}

} // namespace
