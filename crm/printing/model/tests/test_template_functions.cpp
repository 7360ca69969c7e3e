// The template functions and the amounts they write: the printed forms'
// examples as tables, the rounding of kopecks, and the words checked
// against python3-num2words over random amounts.

#include "crm/printing/model/TemplateFunctions.h"

#include "platform/data/MemoryProvider.h"
#include "testing/QStringPrinter.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace crm {
namespace {

// Amounts are whole numbers of ten-thousandths, so "1234.56" becomes 12345600. value() throws on
// text that cannot be read, so a mistyped case does not pass unnoticed.
qint64 amount(const char *text) { return CurrencyOfText(QString::fromUtf8(text)).value(); }

TEST(SpellAmount, WritesTheFormsLayoutWithTwoBlanksAfterUnits)
{
    const struct {
        const char *amount;
        const char *words;
    } cases[] = {
        {"1234.56", "Одна тысяча двести тридцать четыре  руб. 56 коп."},
        {"1000000", "Один миллион руб. 00 коп."},
        {"0", "Руб. 00 коп."},
        {"21000", "Двадцать одна тысяча руб. 00 коп."},
        {"22", "Двадцать два  руб. 00 коп."},
        {"11000", "Одиннадцать тысяч руб. 00 коп."},
        {"-5", "Пять  руб. 00 коп."},
        {"2002012", "Два миллиона две тысячи двенадцать  руб. 00 коп."},
        {"3000000000000", "Три триллиона руб. 00 коп."},
        // Kopecks round half away from zero as the figure beside the words
        // does, and a hundred of them carry into the roubles.
        {"12.999", "Тринадцать  руб. 00 коп."},
        {"0.005", "Руб. 01 коп."},
        {"-0.015", "Руб. 02 коп."},
        {"99.995", "Сто  руб. 00 коп."},
        {"1.0449", "Один  руб. 04 коп."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SpellAmount(amount(c.amount), "руб.", "коп."), QString::fromUtf8(c.words)) << c.amount;
}

TEST(SpellAmount, WordsAgreeWithNum2wordsOverRandomAmounts)
{
    // Without the interpreter or its module there is nothing to compare with, so the test is
    // skipped instead of failing.
    if (!QFile::exists("/usr/bin/python3")
        || QProcess::execute("/usr/bin/python3", {"-c", "import num2words"}) != 0)
        GTEST_SKIP() << "python3-num2words is not installed";
    // The fixed seed makes each run check the same amounts, so a failure can be repeated.
    QRandomGenerator random(91);
    QStringList values;
    QList<QString> ours;
    for (int i = 0; i < 300; ++i) {
        // Cycles through 1 to 13 digits, since drawing from one wide range would hardly ever give
        // small numbers. The largest value stays below 10^13, and times 10000 below 10^17, which
        // fits into qint64.
        const int digits = 1 + i % 13;
        const qint64 roubles = qint64(random.bounded(1.0) * std::pow(10.0, digits));
        values << QString::number(roubles);
        // The words alone, blanks made single, as num2words writes them.
        QString words = SpellAmount(roubles * 10000, "руб.", "коп.");
        // Cuts the fixed tail by its length. For zero the whole text is "Руб. 00 коп.", equally
        // long, so nothing remains, matching the empty line the script prints for zero.
        words.chop(QStringLiteral("руб. 00 коп.").size());
        ours << words.simplified().toLower();
    }
    QProcess py;
    // The script prints one line per value, zero included, so line i of its answer belongs to
    // value i.
    py.start("/usr/bin/python3", {"-c", "import sys\nfrom num2words import num2words\n"
                               "for v in sys.stdin.read().split():\n"
                               "    print(num2words(int(v), lang='ru') if int(v) else '')\n"});
    py.write(values.join('\n').toUtf8());
    // The script reads until its input ends; without this it would keep waiting and the wait below
    // would run out.
    py.closeWriteChannel();
    ASSERT_TRUE(py.waitForFinished(60000));
    const QStringList theirs = QString::fromUtf8(py.readAllStandardOutput()).split('\n');
    // The output ends in a line break, so splitting it leaves one empty item more than there are
    // values.
    ASSERT_GE(theirs.size(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        // num2words says "одна тысяча" and "две тысячи" as the forms do.
        EXPECT_EQ(ours[i], theirs[i].simplified()) << values[i].toStdString();
    }
}

// The digits after the semicolon set the rounding: 2.5 gives 2 and 3.5 gives 4, while 1.005 at two
// digits gives 1, because the nearest double lies just under the tie and trailing zeros are not
// written. A negative count still rounds to a whole number, 1234.5678 to 1235. Equal operators
// group from the left, so 8/2/2 is 2, and a minus may follow another operator. A decimal comma
// makes the function fail.
TEST(CalculateExpression, GroupsWithSquareBracketsAndRoundsTiesToEven)
{
    const struct {
        const char *text;
        const char *result; // nullptr: the function fails
    } cases[] = {
        {"=ВЫЧИСЛИТЬ(2+3*4)", "14"},
        {"=ВЫЧИСЛИТЬ([2+3]*4)", "20"},
        {"=ВЫЧИСЛИТЬ(10/3;3)", "3.333"},
        {"=ВЫЧИСЛИТЬ(2.5;0)", "2"},
        {"=ВЫЧИСЛИТЬ(3.5;0)", "4"},
        {"=ВЫЧИСЛИТЬ(1-2-3)", "-4"},
        {"=ВЫЧИСЛИТЬ(2*-3)", "-6"},
        {"=ВЫЧИСЛИТЬ(-2-3)", "-5"},
        {"=ВЫЧИСЛИТЬ(8/2/2)", "2"},
        {"=ВЫЧИСЛИТЬ( 1 + 2 * [ 3 - 1 ] ; 1 )", "5"},
        {"=ВЫЧИСЛИТЬ(1.005;2)", "1"},
        {"=ВЫЧИСЛИТЬ(1234.5678;-1)", "1235"},
        {"=ВЫЧИСЛИТЬ(1/0)", nullptr},
        {"=ВЫЧИСЛИТЬ([1+2)", nullptr},
        {"=ВЫЧИСЛИТЬ(1+2])", nullptr},
        {"=ВЫЧИСЛИТЬ(1+)", nullptr},
        {"=ВЫЧИСЛИТЬ(2,5;0)", nullptr},
        {"=ВЫЧИСЛИТЬ(2;x)", nullptr},
        {"=ВЫЧИСЛИТЬ()", nullptr},
    };
    for (const auto &c : cases) {
        // The failure message below reads through r, which is sound because gtest builds the
        // message only when the expectation fails, that is, when r holds a value.
        const auto r = CalculateExpression(QString::fromUtf8(c.text));
        if (c.result)
            EXPECT_EQ(r.value_or("<fails>"), QString::fromUtf8(c.result)) << c.text;
        else
            EXPECT_FALSE(r.has_value()) << c.text << " gave " << r->toStdString();
    }
}

TEST(RoundCurrency, HalvesGoAwayFromZeroAtTheCurrencysStep)
{
    // Values are in ten-thousandths: 123450 is 12.3450, and at two decimals the step is 100, so
    // the remaining 50 is a half and goes up to 123500. At three decimals the step is 10, and
    // 123445 becomes 123450; at four nothing is left to round.
    const struct {
        qint64 value;
        int decimals;
        qint64 rounded;
    } cases[] = {
        {123450, 2, 123500}, {-123450, 2, -123500}, {123449, 2, 123400}, {123449, 1, 123400},
        {123445, 3, 123450}, {-123445, 3, -123450}, {123445, 4, 123445},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RoundCurrency(c.value, c.decimals), c.rounded) << c.value << " to " << c.decimals;
    // The digits come first here, unlike in RoundCurrency. The double nearest to 2.675 lies
    // slightly below it, yet 2.68 is expected.
    EXPECT_DOUBLE_EQ(RoundDigits(2, 2.675), 2.68);
    EXPECT_DOUBLE_EQ(RoundDigits(0, -2.5), -3);
}

// An open set with one row per sum and a quantity of 2 in each; no sums give a set with the
// columns but no rows.
std::unique_ptr<mrl::data::DataSet> goods(const QList<double> &sums)
{
    auto rows = std::make_shared<mrl::data::MemoryProvider>(
        QList<mrl::data::ColumnInfo>{{"TV_SUM_RUB", mrl::data::FieldType::Float}, {"TV_KOLVO", mrl::data::FieldType::Float}});
    for (double s : sums)
        rows->addRow({s, 2.0});
    auto ds = std::make_unique<mrl::data::DataSet>();
    ds->setProvider(rows);
    ds->open();
    return ds;
}

TEST(TemplateFunction, ResultsAndErrorTexts)
{
    auto set = goods({100.5, 200.25, 0.004});
    auto empty = goods({});
    TPrintSources sources;
    QStringList asked;
    // Records its arguments, so the test can check which calls got as far as the query and with
    // what values.
    sources.responsiblePerson = [&](const QString &org, const QString &code, const QString &c, const QString &k) {
        asked << org + '|' + code + '|' + c + '|' + k;
        return QStringLiteral("Иванову И.И.");
    };
    // The three sums make 300.754, written as 300.75; divided by 0.5 they make 601.508, written as
    // 601.51. The quantities give 3 rows times 2 times 2, which is 12. Function names depend on
    // case. СУММА trims its parameters but ОТВЛИЦО does not, so " Р" is an unknown case there. An
    // inner function is worked out before the outer one: 2*3 is spelled "Шесть". Error texts are
    // compared letter for letter.
    const struct {
        const char *text;
        bool ok;
        const char *value;
    } cases[] = {
        {"=СУММА(ТВР_СУММАРУБ,*,1)", true, "300.75"},
        {"=СУММА( ТВР_КОЛИЧЕСТВО , * , 2 )", true, "12"},
        {"=СУММА(ТВР_СУММАРУБ,/,0.5)", true, "601.51"},
        {"=сумма(ТВР_СУММАРУБ,*,1)", false, "Нет такой функциию"},
        {"=СУММА(ТВР_СУММАРУБ,*,1,5)", false, "Функция СУММА - Неверное число параметров"},
        {"=СУММА(ТВР_СУММАРУБ,*,x)", false, "Функция СУММА - Ошибка преобразования x в число."},
        {"=СУММА(ТВР_СУММАРУБ,**,1)", false, "Функция СУММА - Ошибка неизвестное действие \"**\"."},
        {"=СУММА(ТВР_СУММАРУБ,%,1)", false, "Функция СУММА- Ошибка неизвестное действие \"%\"."},
        {"=СУММА(ТВР_ЦЕНАРУБ,*,1)", false, "Ошибка! Нет такого поля - ТВР_ЦЕНАРУБ"},
        {"=СУММА(МОЯОРГ_ДОЛГ,*,1)", false, "Ошибка! Нет такого поля - МОЯОРГ_ДОЛГ"},
        {"=ПРОПИСЬЮ(21000)", true, "Двадцать одна тысяча руб. 00 коп."},
        {"=ПРОПИСЬЮ(=ВЫЧИСЛИТЬ(2*3)", true, "Шесть  руб. 00 коп."},
        {"=ПРОПИСЬЮ(1 000)", false, "Функция ПРОПИСЬЮОшибка преобразования числа в вид прописью."},
        {"=ОТВЛИЦО(ГАСБАЛ,1,Р,И)", true, "Иванову И.И."},
        {"=ОТВЛИЦО(ГАСБАЛ, 1, Р, И)", false, "Функция ОТВЛИЦО - Неизвестный падеж"},
        {"=ОТВЛИЦО(ГАСБАЛ,1,,И)", false, "Функция ОТВЛИЦО - Неизвестный падеж"},
        {"=ОТВЛИЦО(ГАСБАЛ,1,Р,Ф)", false, "Функция ОТВЛИЦО - Непонятный 3-ий параметр должно быть \"Д\" или \"И\""},
        {"=ОТВЛИЦО(ГАСБАЛ,1,Р)", false, "Функция ОТВЛИЦО - Неверное число параметров"},
        {"=ВЫЧИСЛИТЬ(1/0)", false, ""},
    };
    for (const auto &c : cases) {
        // All cases share one data set, so each sum has to start from the first row by itself,
        // wherever the previous one stopped.
        const TFunctionResult r = EvaluateTemplateFunction(QString::fromUtf8(c.text), {set.get()}, sources);
        EXPECT_EQ(r.ok, c.ok) << c.text;
        EXPECT_EQ(r.value, QString::fromUtf8(c.value)) << c.text;
    }
    // One entry only: the ОТВЛИЦО calls with wrong parameters are turned down before the query is
    // asked.
    EXPECT_EQ(asked, QStringList{"ГАСБАЛ|1|Р|И"}) << "the values go to the query as written";
    EXPECT_EQ(EvaluateTemplateFunction("=СУММА(ТВР_СУММАРУБ,*,1)", {empty.get(), set.get()}, sources).value, "0")
        << "the first data set holding the column answers, rows or not";
    // Code that reads the set after a sum has to rewind it first.
    EXPECT_TRUE(set->eof()) << "the sum leaves its data set after the last row";
}

} // namespace
} // namespace crm
