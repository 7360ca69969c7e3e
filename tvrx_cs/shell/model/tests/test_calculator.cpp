// The calculator's formulas: what an evaluation shows and which formulas
// are kept for choosing again.

#include "tvrx_cs/shell/model/Calculator.h"

#include "platform/base/Errors.h"

#include <gtest/gtest.h>

namespace tvrx::test {
namespace {

QStringList numbered(int from, int to) // "F<to>" .. "F<from>", newest first
{
    QStringList list;
    for (int i = to; i >= from; --i)
        list << QStringLiteral("F%1").arg(i);
    return list;
}

TEST(Calculator, HistoryKeepsTenFormulasNewestFirstAndNoRepeatOfTheNewest)
{
    struct Case {
        const char *name;
        QStringList before;
        const char *formula;
        QStringList after;
    } cases[] = {
        {"the first", {}, "1+1", {"1+1"}},
        {"the newest again", {"1+1", "2*2"}, "1+1", {"1+1", "2*2"}},
        {"an older one again", {"2*2", "1+1"}, "1+1", {"1+1", "2*2", "1+1"}},
        {"the tenth", numbered(1, 9), "F10", numbered(1, 10)},
        {"the eleventh drops the first", numbered(1, 10), "F11", numbered(2, 11)},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        RememberFormula(c.before, QString::fromLatin1(c.formula));
        EXPECT_EQ(c.before, c.after);
    }
}

TEST(Calculator, AFormulaIsKeptWhateverItsOutcome)
{
    struct Case {
        const char *formula;
        bool ok;
        const char *text; // the value, or the start of the message
        int position;
    } cases[] = {
        {"2 * (3 + 4)", true, "14.00", 0},
        {"'ab' + 'cd'", true, "abcd", 0},
        {"2 +", false, "Требуется переменная в позиции 3", 3},
        {"2 * -3", false, "Неожиданный символ в позиции 5", 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.formula);
        QStringList history{"older"};
        const TCalcOutcome r = CalculateFormula(history, QString::fromUtf8(c.formula));
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_TRUE(r.text.startsWith(QString::fromUtf8(c.text))) << r.text.toStdString();
        EXPECT_EQ(r.position, c.position);
        EXPECT_EQ(history, (QStringList{QString::fromUtf8(c.formula), "older"}));
    }
    // A function's own failure is no syntax error: it goes on to the caller.
    QStringList history;
    EXPECT_THROW(CalculateFormula(history, "STR2FLOAT('abc')"), mrl::Error);
    EXPECT_EQ(history, QStringList{"STR2FLOAT('abc')"});
}

} // namespace
} // namespace tvrx::test
