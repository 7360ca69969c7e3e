// Document variables, the registers and the bar codes of documents.

#include "tvrx_cs/printforms/model/DocVariables.h"
#include "tvrx_cs/printforms/model/PrintFormChoice.h"
#include "tvrx_cs/core/model/OwnFirm.h"
#include "platform/office/testing/OutsideReader.h"

#include <QJsonArray>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace tvrx;
using namespace mrl::eval;

namespace {

TEST(DocVariables, EveryNameReadsTheDocumentAndSixNeedNone)
{
    TNacladnay doc;
    doc.DocNumber = QStringLiteral("15");
    doc.DocDate = QDateTime(QDate(2009, 12, 31), QTime(10, 0));
    doc.Recipient = QStringLiteral("ООО Ромашка");
    doc.UniqueId = 77;
    doc.CashPayment = true;
    doc.ConsigneeKpp = QStringLiteral("770101001");
    // The own firm is shared by the whole process, so the test puts an empty one back at its end.
    OwnFirm().Name_User = QStringLiteral("ЗАО Марел");

    QStringList names;
    // The fill must replace what the list holds: if it only added, the size would be 145 and the
    // first name "stale".
    names << QStringLiteral("stale");
    FillDocVariableList(names);
    ASSERT_EQ(names.size(), 144);
    EXPECT_EQ(names.first(), QStringLiteral("НОМЕР"));
    EXPECT_EQ(names.last(), QStringLiteral("DOC_BAR2"));
    // The names that resolve with a null document; for the others a null document must give false,
    // not a crash. A new variable that needs no document has to be added here.
    const QStringList withoutDocument = {"ИМЯ_СКЛАДА", "ОРГАНИЗАЦИЯ", "N_СКЛАД", "ВЫБР_СКЛАДЫ", "UNICNAKL", "UNICPLAT"};
    for (const QString &name : names) {
        if (name.startsWith(QLatin1String("DOC_BAR")))
            continue; // built with their messages by the print texts
        TEvalValue v;
        EXPECT_TRUE(ResolveDocVariable(&doc, name, v)) << name.toStdString();
        EXPECT_NE(v.kind, ekNone) << name.toStdString();
        EXPECT_EQ(ResolveDocVariable(nullptr, name, v), withoutDocument.contains(name)) << name.toStdString();
    }

    // The texts are those an expression sees: booleans as .T., numbers with two decimals, dates
    // without their time. The lower case "номер" shows that case does not matter, and РУБ_ВАЛ is
    // true here though the test never sets it, so it rests on the document's defaults.
    const struct {
        const char *name;
        TEvalKind kind;
        const char *text;
    } values[] = {
        {"номер", ekString, "15"},          {"ДАТА", ekDate, "31.12.2009"},
        {"УЧАСТ_ПОЛ_ПП", ekString, "ООО Ромашка"}, {"РУБ_ВАЛ", ekBoolean, ".T."},
        {"ОПЛ_НАЛ", ekBoolean, ".T."},      {"UNICUM", ekNumber, "77.00"},
        {"ГП_КПП", ekString, "770101001"},  {"ОРГАНИЗАЦИЯ", ekString, "ЗАО Марел"},
    };
    for (const auto &c : values) {
        TEvalValue v;
        ASSERT_TRUE(ResolveDocVariable(&doc, QString::fromUtf8(c.name), v)) << c.name;
        EXPECT_EQ(v.kind, c.kind) << c.name;
        EXPECT_EQ(GetEvalString(v), QString::fromUtf8(c.text)) << c.name;
    }
    TEvalValue v;
    // An unknown name is answered with false and no exception, so the caller can tell it from a
    // variable with an empty value.
    EXPECT_FALSE(ResolveDocVariable(&doc, QStringLiteral("НЕТ_ТАКОЙ"), v));
    OwnFirm() = TOwnFirm();
}

TEST(DocVariables, RegistersOutliveEvaluationsAndFailuresKeepThem)
{
    // The registers are shared by the process, so they are reset here and again at the end.
    InitPrintRegisters();
    EvalHooks hooks;
    // These two hooks carry the registers from one evaluation to the next: loaded when its
    // variables are made, stored when it is done.
    hooks.varsCreated = LoadPrintRegisters;
    hooks.done = StorePrintRegisters;
    EvalHookScope scope(hooks);
    EvaluateExpression(QStringLiteral("Reserv5 := Reserv5 + 2.5, PrintIT := 1 < 2"));
    // Works on the value the first evaluation stored: 0 + 2.5 = 2.5, then 2.5 * 2 = 5.
    EvaluateExpression(QStringLiteral("Reserv5 := Reserv5 * 2"));
    EXPECT_EQ(PrintRegister(5).number, 5);
    EXPECT_TRUE(PrintItRegister().flag);
    // Both assignments run before the bad addition of a text, yet neither may reach the registers:
    // an expression counts as a whole or not at all.
    EXPECT_THROW(EvaluateExpression(QStringLiteral("Reserv5 := 0, PRINTIT := 1 > 2, 1 + 'x'")), CSyntaxError);
    EXPECT_EQ(PrintRegister(5).number, 5);
    EXPECT_TRUE(PrintItRegister().flag);
    EXPECT_EQ(PrintRegister(29).name, QStringLiteral("Reserv29"));
    InitPrintRegisters();
}

// Twelve digits weigh as EAN-13 does: python3-stdnum agrees on random ones.
TEST(DocVariables, CheckDigitsAgreeWithEan13)
{
    QStringList payloads = {QStringLiteral("000000000000"), QStringLiteral("460123456789")};
    // The seed is fixed, so a failure comes back with the same numbers.
    QRandomGenerator random(24);
    for (int i = 0; i < 50; ++i)
        payloads << QString::number(random.bounded(Q_INT64_C(1000000000000))).rightJustified(12, u'0');
    // One Python run answers for all the payloads, in their order, so the results match by index.
    const QJsonDocument theirs = mrl::officetest::runPython(QStringLiteral(R"(
import json, sys
from stdnum import ean
print(json.dumps([ean.calc_check_digit(a) for a in sys.argv[1:]]))
)"),
                                                            payloads);
    ASSERT_TRUE(theirs.isArray());
    for (int i = 0; i < payloads.size(); ++i)
        EXPECT_EQ(WithCheckDigit(payloads[i]).text, payloads[i] + theirs.array()[i].toString())
            << payloads[i].toStdString();
    // A text with something other than digits comes back unchanged, with the offending character
    // named.
    const CheckDigitResult bad = WithCheckDigit(QStringLiteral("12a4"));
    EXPECT_EQ(bad.text, QStringLiteral("12a4"));
    EXPECT_EQ(bad.badChar, QChar(u'a'));
}

TEST(DocVariables, DocumentBarcodes)
{
    TNacladnay doc;
    doc.DocNumber = QStringLiteral("A1");
    doc.DocDate = QDateTime(QDate(2009, 3, 5), QTime());
    // Odd lengths weigh from the first character too (not GS1's rule).
    const QString bar2 = DocBarcodeDigits(doc, 1, 0);
    // Three digits for each character: "A1", filled with spaces to ten characters, then three
    // more. 13 characters make 39 digits.
    EXPECT_EQ(bar2, QStringLiteral("065049") + QStringLiteral("032").repeated(8) + QStringLiteral("056049048"));
    // Weights go 1, 3, 1, 3 from the first digit. The weighted sum is 206, and 4 brings it to 210,
    // the next multiple of ten.
    EXPECT_EQ(WithCheckDigit(bar2).text, bar2 + u'4');
    EXPECT_EQ(WithCheckDigit(bar2).text.size(), 40);

    // A payment document keeps its amount where goods keep the INN.
    doc.InnOrAmount = QStringLiteral("1234.50");
    doc.PayerInn = QStringLiteral("7701234567");
    const QString bar1 = DocBarcodeDigits(doc, 0, 1234.5L);
    // 12 digits of zeros, 12 of the payer's INN, 11 of the amount times 100 (1234.5 gives 123450)
    // and 6 of the date as ddmmyy: 41 digits, 42 with the check digit.
    EXPECT_EQ(bar1, QStringLiteral("000000000000") + QStringLiteral("007701234567") + QStringLiteral("00000123450")
                        + QStringLiteral("050309"));
    const CheckDigitResult full = WithCheckDigit(bar1);
    EXPECT_TRUE(full.badChar.isNull());
    EXPECT_EQ(full.text.size(), 42);
    doc.InnOrAmount = QStringLiteral("7712345678");
    EXPECT_TRUE(DocBarcodeDigits(doc, 0, 0).startsWith(QStringLiteral("007712345678007701234567")));
    // The code is the Windows-1251 one; the Unicode value 1071 would not fit three digits.
    EXPECT_EQ(CharCode3(QChar(u'Я')), QStringLiteral("223"));
    // Padding never cuts: a longer text stays whole, which would shift the fields after it in a
    // bar code.
    EXPECT_EQ(PadLeftZeros(QStringLiteral("12345"), 3), QStringLiteral("12345"));
}

} // namespace
