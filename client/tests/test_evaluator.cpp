// The expression language: results and errors of the grammar, the lazy IF,
// the functions of its own table, templates, and the hooks around one
// evaluation (kept apart when one starts inside INPUT's dialog).

#include "client/Evaluator.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

using namespace mrl::eval;

namespace {

// What a case expects: a value of a kind with its text, or an error code
// (-1: undefined variable), or the error message's start.
struct EvalCase {
    const char *expression;
    TEvalKind kind;
    // Error messages are compared by their beginning, so a row can give just the part that
    // matters.
    const char *text; // GetEvalString of the value, or the message's start
    // Also left at -2 for an error that carries no code: STR2FLOAT('abc') raises one, and its row
    // is checked by the message alone.
    int error = -2;   // -2: no error
};

const EvalCase Cases[] = {
    {"", ekNone, "ошибка"},
    {"   ", ekNone, "ошибка"},
    {"1, 2", ekNumber, "2.00"},
    {"A := 5, A * 2", ekNumber, "10.00"},
    {"A := 5,", ekNumber, "5.00"},
    {"2 + 3 * 4", ekNumber, "14.00"},
    {"(2 + 3) * 4", ekNumber, "20.00"},
    {"10 - 2 - 3", ekNumber, "5.00"},
    {"-2 * 3", ekNumber, "-6.00"},
    {"-2 + 3", ekNumber, "1.00"},
    {"7 / 2", ekNumber, "3.50"},
    {"5.", ekNumber, "5.00"},
    {"'ab' + 'cd'", ekString, "abcd"},
    {"\"ab\" = 'ab'", ekBoolean, ".T."},
    {"'ab' # 'AB'", ekBoolean, ".T."},
    {"1 < 2 = (3 > 2)", ekBoolean, ".T."},
    {"(1 > 2) + (1 < 2)", ekBoolean, ".T."},
    {"(1 > 2) * (1 < 2)", ekBoolean, ".F."},
    // Each two-character operator apart from its first character.
    {"2 <= 2", ekBoolean, ".T."},
    {"3 >= 2 * 2", ekBoolean, ".F."},
    {"1 <> 1", ekBoolean, ".F."},
    {"2 * 2 <> 3", ekBoolean, ".T."},
    {"(1 < 2) = 'x'", ekBoolean, ".T."},
    {"'01.05.2005' = 'x'", ekNone, "", 5},
    {"'01.02.2005'", ekDate, "01.02.2005"},
    {"'01.02.2005' < '02.02.2005'", ekBoolean, ".T."},
    {"'1.5' = '01.05'", ekBoolean, ".T."},
    {"IF(1 > 2, A := 1, A := 2), A", ekNumber, "2.00"},
    {"IF(1 < 2, A := 1, A := 2), A", ekNumber, "1.00"},
    {"IF(1 < 2, 'да', 0)", ekString, "да"},
    {"IF(1 > 2, NOFUNC(1), 3)", ekNumber, "3.00"},
    {"IF(1 > 2, IF(7, 1, 2), 3)", ekNumber, "3.00"},
    {"abs(-1), ABS (-1)", ekNumber, "1.00"},
    {"COPY('abcdef', 2.5, 3)", ekString, "bcd"},
    {"COPY('abcdef', 3.5, 9)", ekString, "def"},
    {"POS('c', 'abc')", ekNumber, "3.00"},
    {"POS('x', 'abc')", ekNumber, "0.00"},
    {"STRLEN('абв')", ekNumber, "3.00"},
    {"UPCASE('абв x')", ekString, "АБВ X"},
    {"DAY('05.03.2008') + MONTH('05.03.2008') * 100 + YEAR('05.03.2008') * 10000", ekNumber, "20080305.00"},
    {"STR2FLOAT(' 112.5 ') * 2", ekNumber, "225.00"},
    {"FFORMAT(1234.5)", ekString, "1234.50"},
    {"FFORMAT(-1234.5, '#,##0.00')", ekString, "-1,234.50"},
    {"FFORMAT(0, '#,##0.00;(#,##0.00);ноль')", ekString, "ноль"},
    {"NUMSPELL(21)", ekString, "Двадцать один рубль 00 копеек"},
    {"NUMSPELLV(100.5, 'USD')", ekString, "Сто USD # 50 "},
    {"INTSPELL(2, 'EURO')", ekString, "Два EURO "},
    {"INTSPELL(2, 'EUROS')", ekString, "Два EURO "},
    {"INTSPELL(5)", ekString, "Пять  "},
    {"RUSDATE('31.12.2009')", ekString, "31 декабря 2009 г."},
    {"IF(1 < 2, 1, 2, 3)", ekNone, "", 2},
    {"IF(1, 2, 3)", ekNone, "", 12},
    {"IF(", ekNone, "", 13},
    {"IF(1 < 2, 1", ekNone, "", 1},
    {"IF(1 < 2, 1, 2", ekNone, "", 13},
    {"IF(1 > 2, NONAME, 0)", ekNone, "Переменная \"NONAME\" не найдена", -1},
    {"nonamE + 1", ekNone, "Переменная \"NONAME\" не найдена", -1},
    {"'ab' - 'cd'", ekNone, "", 6},
    {"1 + '1'", ekNone, "", 5},
    {"1 < 2 < 3", ekNone, "", 6},
    {"'ab' < 'cd'", ekNone, "", 6},
    {"'01.02.2005' + '01.02.2005'", ekNone, "", 6},
    {"-'a'", ekNone, "", 6},
    {"1 / 0", ekNone, "Деление на ноль", 14},
    {"5..1", ekNone, "", 7},
    {"'abc", ekNone, "", 8},
    {"DATEDIFFDAYS(DATE())", ekNone, "", 11},
    {"2 * -3", ekNone, "Неожиданный символ в позиции 5", 3},
    {"- -1", ekNone, "", 3},
    {"2 +", ekNone, "Требуется переменная в позиции 3", 0},
    {"2 3", ekNone, "", 1},
    {"(2 + 3", ekNone, "", 2},
    {"1 : 1", ekNone, "", 1},
    {"ABS(1", ekNone, "", 13},
    {"ABS(1 2)", ekNone, "", 1},
    {"ABS()", ekNone, "", 11},
    {"ABS('a')", ekNone, "", 12},
    {"COPY('abc', 1)", ekNone, "", 11},
    {"NUMSPELLV(1)", ekNone, "", 11},
    {"INTSPELL(1, 2)", ekNone, "", 12},
    {"NOSUCH(1)", ekNone, "Функция не найдена", 10},
    {"SUM_SCH()", ekNone, "Функция не найдена", 10},
    {"STR2FLOAT('abc')", ekNone, "\"abc\" не является числом"},
    {"1\n+ 2", ekNone, "", 1},
    {"2 * -3 5..1", ekNone, "", 3}, // errors in reading order
    {"1, 5..1", ekNone, "", 7},
};

// The rows that belong to the program: a stand-in for the one the table
// cases call.
void RegisterStandIns()
{
    // Error 11 is the wrong number of arguments. The one row that calls this function,
    // DATEDIFFDAYS(DATE()), passes a single argument and must end there.
    RegisterEvalFunction(place::DateDiffDays, [](TEvalArgs &a) {
        if (a.count() != 2)
            RaiseEvalError(11);
        SetEvalNumber(a.result, a[1].date - a[0].date);
    });
}

// Evaluates one row and compares whichever outcome comes: a value by kind and text, a coded error
// by code and message start, any other program error by message start.
void checkEvalCase(const EvalCase &c)
{
    const QString expression = QString::fromUtf8(c.expression);
    SCOPED_TRACE(c.expression);
    const QString text = QString::fromUtf8(c.text);
    try {
        const TEvalValue v = EvaluateExpression(expression);
        // Reached when a value came back, so a row that expects a code fails here. The row whose
        // error has no code would fail on its kind and text instead.
        EXPECT_EQ(c.error, -2) << "no error";
        EXPECT_EQ(v.kind, c.kind);
        EXPECT_EQ(GetEvalString(v), text);
    } catch (const CSyntaxError &e) {
        EXPECT_EQ(e.code(), c.error) << e.message().toStdString();
        EXPECT_TRUE(e.message().startsWith(text)) << e.message().toStdString();
        // The place the message names is the one a window puts the caret at.
        if (e.message().contains(QStringLiteral("в позиции "))) {
            // The last word of the message is the number: "Неожиданный символ в позиции 5" gives
            // 5, which must equal position().
            EXPECT_EQ(e.message().section(u' ', -1), QString::number(e.position()));
        }
    } catch (const mrl::Error &e) {
        // Takes the errors that are not CSyntaxError, such as a text that is not a number.
        EXPECT_EQ(c.error, -2) << e.message().toStdString();
        EXPECT_TRUE(e.message().startsWith(text)) << e.message().toStdString();
    }
}

TEST(Evaluator, ExpressionTable)
{
    RegisterStandIns();
    // The second round reads the tokens kept from the first.
    for (int round = 0; round < 2; ++round) {
        for (const EvalCase &c : Cases)
            checkEvalCase(c);
    }
    // The table of functions is shared by the whole program. An empty function clears the place
    // again; left filled, it would upset the count of registered functions in a later test.
    RegisterEvalFunction(place::DateDiffDays, {});
}

// A number with its fraction in words: the endings of целая and of the
// fraction names, the feminine of thousands and units, the nine decimals.
const EvalCase NumSpellExCases[] = {
    {"NUMSPELLEX(0)", ekString, "Ноль целых"},
    {"NUMSPELLEX(1)", ekString, "Одна целая"},
    {"NUMSPELLEX(2)", ekString, "Две целых"},
    {"NUMSPELLEX(5)", ekString, "Пять целых"},
    {"NUMSPELLEX(11)", ekString, "Одиннадцать целых"},
    {"NUMSPELLEX(21)", ekString, "Двадцать одна целая"},
    {"NUMSPELLEX(1.5)", ekString, "Одна целая пять десятых"},
    {"NUMSPELLEX(1.1)", ekString, "Одна целая одна десятая"},
    {"NUMSPELLEX(0.12)", ekString, "Ноль целых двенадцать сотых"},
    {"NUMSPELLEX(0.05)", ekString, "Ноль целых пять сотых"},
    {"NUMSPELLEX(0.001)", ekString, "Ноль целых одна тысячная"},
    {"NUMSPELLEX(3.000000001)", ekString, "Три целых одна миллиардная"},
    {"NUMSPELLEX(-1.25)", ekString, "Минус одна целая двадцать пять сотых"},
    {"NUMSPELLEX(1000)", ekString, "Одна тысяча целых"},
    {"NUMSPELLEX(2000)", ekString, "Две тысячи целых"},
    {"NUMSPELLEX(5000)", ekString, "Пять тысяч целых"},
    {"NUMSPELLEX(21000)", ekString, "Двадцать одна тысяча целых"},
    {"NUMSPELLEX(1001)", ekString, "Одна тысяча одна целая"},
    {"NUMSPELLEX(1000000)", ekString, "Один миллион целых"},
    {"NUMSPELLEX(2000000)", ekString, "Два миллиона целых"},
    {"NUMSPELLEX(0.0000000004)", ekString, "Ноль целых"},
    {"NUMSPELLEX(-0.0000000004)", ekString, "Ноль целых"},
    {"NUMSPELLEX()", ekNone, "", 11},
    {"NUMSPELLEX('1')", ekNone, "", 12},
    {"NUMSPELLEX(999999999999999999)", ekString,
     "Девятьсот девяносто девять квадриллионов девятьсот девяносто девять триллионов девятьсот девяносто "
     "девять миллиардов девятьсот девяносто девять миллионов девятьсот девяносто девять тысяч девятьсот "
     "девяносто девять целых"},
    {"NUMSPELLEX(1000000000000000000)", ekNone, "Число 1000000000000000000 слишком велико для записи прописью"},
    {"NUMSPELLEX(-1000000000000000000.5)", ekNone, "Число 1000000000000000000 слишком велико"},
};

TEST(Evaluator, NumSpellExSpellsWholeAndFraction)
{
    // The fraction is spelled in its shortest form, 0.12 as hundredths and 0.001 as thousandths.
    // Anything below the ninth decimal is rounded off before the sign is chosen, so -0.0000000004
    // is plain "Ноль целых" without "Минус". The largest whole part is 999999999999999999; one
    // more is refused, and the message names the number without its sign and fraction.
    for (const EvalCase &c : NumSpellExCases)
        checkEvalCase(c);
}

TEST(Evaluator, LimitsOfNamesTextsAndNumbers)
{
    // A 40-character name is known by its first 30.
    const QString longName = QString(40, u'X');
    // The value is assigned under 40 characters and read back under 30, which works if both are
    // cut to the same name.
    EXPECT_EQ(GetEvalString(EvaluateExpression(longName + QStringLiteral(" := 7, ") + QString(30, u'X'))),
              QStringLiteral("7.00"));
    try {
        // The limit is on the text between the quotes: 256 characters raise error 9, and 255 are
        // accepted below.
        EvaluateExpression(u'\'' + QString(256, u'a') + u'\'');
        ADD_FAILURE() << "256 characters accepted";
    } catch (const CSyntaxError &e) {
        EXPECT_EQ(e.code(), 9);
    }
    EXPECT_EQ(EvaluateExpression(u'\'' + QString(255, u'a') + u'\'').text.size(), 255);
    // A joined text is not refused like a literal: 255 + 1 characters are cut to 255 without an
    // error.
    EXPECT_EQ(EvaluateExpression(QStringLiteral("'%1' + 'b'").arg(QString(255, u'a'))).text.size(), 255);
    // Numbers are 80-bit: 2^53 + 1 is kept, a double would lose the 1.
    const TEvalValue big = EvaluateExpression(QStringLiteral("9007199254740993 - 9007199254740992"));
    EXPECT_EQ(big.number, 1.0L);
}

// Each way of nesting, at the deepest level allowed and one past it; a text
// far deeper (a print form's label of thousands of parentheses) is refused
// the same way instead of running the stack out.
TEST(Evaluator, NestingIsBoundedWithAnError)
{
    // One way to nest, built by repetition: two levels of "parentheses" make ((1)).
    struct Nesting {
        const char *name;
        QString open, close; // one level
        QString inner;
    };
    // Each way passes its inner value out unchanged, so the result is 1.00 at whatever depth and
    // one expectation serves them all. ABS turns -1 into 1 at the innermost level and leaves it so
    // further out.
    const Nesting ways[] = {
        {"parentheses", QStringLiteral("("), QStringLiteral(")"), QStringLiteral("1")},
        {"arguments", QStringLiteral("ABS("), QStringLiteral(")"), QStringLiteral("-1")},
        {"IF parts", QStringLiteral("IF(1 < 2, "), QStringLiteral(", 0)"), QStringLiteral("1")},
        {"assignments in parentheses", QStringLiteral("(A := "), QStringLiteral(")"), QStringLiteral("1")},
    };
    // All the openings, then the inner text, then as many closings, so the text is well formed and
    // depth is the one thing that can be wrong with it.
    auto nested = [](const Nesting &w, int levels) { return w.open.repeated(levels) + w.inner + w.close.repeated(levels); };
    for (const Nesting &w : ways) {
        SCOPED_TRACE(w.name);
        // the whole expression is one item already
        EXPECT_EQ(GetEvalString(EvaluateExpression(nested(w, MaxEvalNesting - 1))), QStringLiteral("1.00"));
        // MaxEvalNesting is the smallest depth refused, since the level before it has just passed.
        // The two large ones show that the limit stops the descent early and not after the whole
        // text has been entered.
        for (const int levels : {MaxEvalNesting, 7000, 100000}) {
            try {
                EvaluateExpression(nested(w, levels));
                ADD_FAILURE() << levels << " levels evaluated";
            } catch (const CSyntaxError &e) {
                // Code 16 is the nesting limit; another code would mean that the text was refused
                // for a different reason.
                EXPECT_EQ(e.code(), 16);
                EXPECT_TRUE(e.message().startsWith(QStringLiteral("Выражение вложено слишком глубоко в позиции ")))
                    << e.message().toStdString();
            }
        }
    }
    // Depth is per nesting, not per text: many shallow groups in a row are fine.
    QString wide = QStringLiteral("0");
    // Each group closes before the next one opens, so the depth must go back down after each. A
    // counter that only grew would refuse this text.
    for (int i = 0; i < 2000; ++i)
        wide += QStringLiteral(" + (1)");
    EXPECT_EQ(GetEvalString(EvaluateExpression(wide)), QStringLiteral("2000.00"));
    // A refused text leaves the evaluator usable.
    EXPECT_EQ(GetEvalString(EvaluateExpression(QStringLiteral("(2 + 3) * 4"))), QStringLiteral("20.00"));
}

TEST(Evaluator, TemplatesExpandEveryMarkerAndStopOnLoops)
{
    // SELF gives its own marker and PING and PONG give each other's, so their expansion would
    // never end. NEXT gives a marker that does end: <<NEXT>> becomes <<1+1>> and then 2.00.
    const EvalVariableResolver resolver = [](const QString &name, TEvalValue &v) {
        if (name == QLatin1String("SELF"))
            SetEvalString(v, QStringLiteral("<<SELF>>"));
        else if (name == QLatin1String("NEXT"))
            SetEvalString(v, QStringLiteral("<<1+1>>"));
        else if (name == QLatin1String("PING"))
            SetEvalString(v, QStringLiteral("<<PONG>>"));
        else if (name == QLatin1String("PONG"))
            SetEvalString(v, QStringLiteral("<<PING>>"));
        else
            return false;
        return true;
    };
    // A text whose first >> stands before its first << is left as it is, and so is one whose first
    // marker is empty, even if a good marker follows. A marker ends at the nearest >>, so <<1>>> 0
    // leaves "> 0" behind. A single < or > is plain text, both outside a marker and inside one, as
    // in IF(1 < 2, ...).
    const struct {
        const char *in, *out;
    } cases[] = {
        {"Накладная N <<1 + 2>> от <<'01.02.2005'>>", "Накладная N 3.00 от 01.02.2005"},
        {"<<NEXT>>!", "2.00!"},
        {"<<2 * 2>>", "4.00"},
        {"a >> b <<1>>", "a >> b <<1>>"},
        {"empty <<>> <<1>>", "empty <<>> <<1>>"},
        {"no markers", "no markers"},
        {"<<'a' + 'b'>> и <<2 * 2>>", "ab и 4.00"},
        {"a < b: <<IF(1 < 2, 'да', 'нет')>>", "a < b: да"},
        {"x<y<<2>>", "x<y2.00"},
        {"<<1>>> 0", "1.00> 0"},
        {"a > b <<1>>", "a > b 1.00"},
        {"ends <", "ends <"},
        {"<", "<"},
    };
    for (const auto &c : cases) {
        // The text is expanded in place, so each case needs a string of its own.
        QString text = QString::fromUtf8(c.in);
        ExpandTemplateText(text, resolver);
        EXPECT_EQ(text, QString::fromUtf8(c.out)) << c.in;
    }
    // A loop must end in an error; without a bound this test would hang or run out of memory. The
    // second text has plain words before its marker and goes round through two names.
    for (const char *loop : {"<<SELF>>", "x <<PING>>"}) {
        QString text = QString::fromUtf8(loop);
        EXPECT_THROW(ExpandTemplateText(text, resolver), CSyntaxError) << loop;
    }
}

// What a text does before its error still happens, in reading order: the
// resolver's questions, calls and assignments (a branch IF skips looks its
// names up and calls nothing); nothing after the error does.
TEST(Evaluator, WhatComesBeforeAnErrorRunsInReadingOrder)
{
    // One list for both resolvers, so that the order between names and calls shows too. A call is
    // logged with a bracket, "F(", to tell it from a variable.
    QStringList asked;
    const EvalVariableResolver resolver = [&](const QString &name, TEvalValue &v) {
        asked << name;
        SetEvalNumber(v, 1);
        return true;
    };
    // Takes whatever function name comes and answers 1, so F and G need no place in the function
    // table and can't fail by themselves.
    EvalHooks hooks;
    hooks.functionResolver = [&](const QString &name, TEvalArgs &a) {
        asked << name + u'(';
        SetEvalNumber(a.result, 1);
        return true;
    };
    const EvalHookScope scope(hooks);
    // In the fourth row the skipped F(A) asks for A but is not called, then B is asked and G
    // called. C := A asks for A before C because the right side is worked out first. In "F(A),
    // G(B" the argument B is read, but G is not called, since its bracket never closes.
    const struct {
        const char *expression;
        const char *asked;
        int error; // -2: none
    } cases[] = {
        {"A + B 3", "A B", 1},
        {"IF(1 > 2, X, Y) +", "X Y", 0},
        {"F(A), G(B", "A F( B", 13},
        {"IF(1 > 2, F(A), G(B)), C := A", "A B G( A C", -2},
        {"A, 1 + 'x', B", "A", 5},
        {"A, 5..1", "A", 7},
        {"F(A) F(B)", "A F(", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expression);
        // The list is shared by the cases, so each one starts it afresh.
        asked.clear();
        int error = -2;
        try {
            EvaluateExpression(QString::fromUtf8(c.expression), resolver);
        } catch (const CSyntaxError &e) {
            error = e.code();
        }
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(asked.join(u' '), QString::fromUtf8(c.asked));
    }
}

// The position an error names is where the evaluator was when it happened:
// the characters read up to the operand, call or condition that failed.
TEST(Evaluator, RuntimeErrorsNameWhereTheyHappen)
{
    // Positions count from 1 and point at the last character read. In 1 + 'a' that is the closing
    // quote, 7. In 2 * 3 / (1 - 1) it is the closing bracket, 15, as the divisor must be complete
    // before it can be zero. IF names the end of its condition, 6, and not the end of the call.
    const struct {
        const char *expression;
        int code, position;
    } cases[] = {
        {"1 + 'a'", 5, 7},
        {"2 * 3 / (1 - 1)", 14, 15},
        {"1 + X", -1, 5},
        {"1 + ABS('a')", 12, 12},
        {"IF('a', 1, 2)", 12, 6},
        {"A := 1, -'b'", 6, 12},
        {"1 < 2 < 3", 6, 9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expression);
        try {
            EvaluateExpression(QString::fromUtf8(c.expression));
            ADD_FAILURE() << "no error";
        } catch (const CSyntaxError &e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_EQ(e.position(), c.position);
        }
    }
}

// A text read once keeps no values: each evaluation asks its own resolver,
// and texts beyond what is kept are read again, each giving its own value.
TEST(Evaluator, KeptTextsGiveEachEvaluationItsOwnValues)
{
    // The text is the same each time and only the resolver's answer differs: a value kept with the
    // text would give 2 again where 10 and -6 are due.
    for (const int x : {1, 5, -3}) {
        const TEvalValue v = EvaluateExpression(QStringLiteral("X * 2"), [x](const QString &name, TEvalValue &out) {
            if (name != QLatin1String("X"))
                return false;
            SetEvalNumber(out, x);
            return true;
        });
        EXPECT_EQ(v.number, 2.0L * x);
    }
    // A text lent from a buffer that is then written over in place is read again.
    QString buffer = QStringLiteral("1 + 1");
    // Gives the string memory of its own now, so that the write through data() changes the same
    // buffer the evaluator was lent and doesn't move to a new one.
    buffer.detach();
    // fromRawData copies nothing: the string points into buffer. If the evaluator kept that
    // pointer as its key, the changed text would seem known and give 2 in place of 6.
    EXPECT_EQ(EvaluateExpression(QString::fromRawData(buffer.constData(), buffer.size())).number, 2.0L);
    buffer.data()[0] = u'5';
    EXPECT_EQ(EvaluateExpression(QString::fromRawData(buffer.constData(), buffer.size())).number, 6.0L);
    // The second round asks for the same 1500 texts after all the others have gone by. A kept
    // entry matched to the wrong text shows as a wrong value: text 7 must give 8.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 1500; ++i) {
            const TEvalValue v = EvaluateExpression(QStringLiteral("%1 + 1").arg(i));
            ASSERT_EQ(v.number, i + 1.0L) << "round " << round << ", text " << i;
        }
}

// Program-wide document sums, as the document routines keep them.
struct KeptSums {
    // Carried from one evaluation to the next through the variable SUM_PLAT.
    long double sum = 0;
    EvalHooks hooks()
    {
        // varsCreated puts the sum into the new variables before the text runs, and done reads it
        // back afterwards. Both lambdas hold this object by pointer, so it must outlive the hooks
        // wherever they are set.
        EvalHooks h;
        h.varsCreated = [this](CLocalVars &vars) { SetEvalNumber(GetEvalVariable(vars, "SUM_PLAT"), sum); };
        h.done = [this](CLocalVars &vars) { sum = GetEvalNumber(GetEvalVariable(vars, "SUM_PLAT")); };
        return h;
    }
};

TEST(Evaluator, DoneHookRunsOnlyAfterSuccessAndScopesRestoreHooks)
{
    // The hooks are program-wide and point into a local of this test, so the old ones must be back
    // before it ends.
    const EvalHooks before = ProgramEvalHooks();
    KeptSums kept;
    SetProgramEvalHooks(kept.hooks());
    EvaluateExpression(QStringLiteral("SUM_PLAT := SUM_PLAT + 10"));
    EXPECT_EQ(kept.sum, 10);
    // SUM_PLAT is already 99 when the mixed kinds raise the error. The done hook is not called, so
    // the 99 goes away with the variables of that evaluation.
    EXPECT_THROW(EvaluateExpression(QStringLiteral("SUM_PLAT := 99, 1 + 'x'")), CSyntaxError);
    EXPECT_EQ(kept.sum, 10) << "a failed evaluation keeps the sums";

    // Counts the questions put to the form's resolver, to show which evaluations get as far as a
    // call.
    int formCalls = 0;
    {
        EvalHooks form;
        form.functionResolver = [&](const QString &name, TEvalArgs &a) {
            ++formCalls;
            if (name != QLatin1String("FORMFN"))
                return false;
            SetEvalNumber(a.result, 1);
            return true;
        };
        EvalHookScope scope(form);
        EXPECT_EQ(GetEvalNumber(EvaluateExpression(QStringLiteral("FORMFN()"))), 1);
        // A scope replaces the whole set of hooks and doesn't add to it: this form has no
        // varsCreated, so SUM_PLAT is an unknown name here.
        EXPECT_THROW(EvaluateExpression(QStringLiteral("SUM_PLAT")), CSyntaxError) << "the form's hooks only";
        // The error lies inside the argument, before the call can be made, so the count below
        // stays at 1.
        EXPECT_THROW(EvaluateExpression(QStringLiteral("FORMFN(1 +)")), CSyntaxError);
    }
    EXPECT_EQ(formCalls, 1);
    // With the scope closed no one answers for FORMFN, and it is not in the function table either.
    EXPECT_THROW(EvaluateExpression(QStringLiteral("FORMFN()")), CSyntaxError);
    EXPECT_EQ(GetEvalNumber(EvaluateExpression(QStringLiteral("SUM_PLAT"))), 10) << "program hooks are back";
    SetProgramEvalHooks(before);
}

// A colouring rule fired by a timer while INPUT waits: it sees the program's
// hooks, not the form's, and the waiting evaluation goes on with its own
// variables and resolver.
TEST(Evaluator, NestedEvaluationDuringInputLeavesTheWaitingOneAlone)
{
    const EvalHooks before = ProgramEvalHooks();
    KeptSums kept;
    // Not zero, so that the nested evaluation can show that it got the program's sum: 5 * 2 is 10.
    kept.sum = 5;
    SetProgramEvalHooks(kept.hooks());

    QString nestedSaw;
    // Stands in for the dialog and checks what INPUT('Сумма', 1, 3) passes on: prompt, type code
    // and first value. It refers to locals of this test, so the previous dialog is put back at the
    // end.
    const EvalInputDialog previous = SetEvalInputDialog([&](const QString &prompt, int typeCode, const TEvalValue &initial) {
        EXPECT_EQ(prompt, QStringLiteral("Сумма"));
        EXPECT_EQ(typeCode, 1);
        EXPECT_EQ(initial.number, 3);
        // The loop runs while the outer evaluation is still inside its INPUT call, so the timer's
        // evaluation truly starts in the middle of the other one.
        QEventLoop loop;
        QTimer::singleShot(0, [&] {
            try {
                // No resolver of its own: the waiting one's DOCVAR is unknown.
                nestedSaw = GetEvalString(EvaluateExpression(QStringLiteral("A := SUM_PLAT * 2, A")));
                // Must raise an error, so the text appended on the next line never reaches
                // nestedSaw. The message is appended by the catch instead.
                EvaluateExpression(QStringLiteral("DOCVAR"));
                nestedSaw += QStringLiteral(" DOCVAR seen");
            } catch (const CSyntaxError &e) {
                // Caught inside the timer's function because Qt doesn't support exceptions that
                // leave an event handler.
                nestedSaw += u' ' + e.message();
            }
            // Stands after the try block so that it runs after an error too; otherwise exec()
            // would never return.
            loop.quit();
        });
        loop.exec();
        return std::optional<TEvalValue>(EvalNumber(4));
    });

    // Starts from the program's hooks because a scope replaces them all; a form that wants the
    // sums kept has to bring those hooks along.
    EvalHooks form = kept.hooks();
    form.functionResolver = [](const QString &name, TEvalArgs &a) {
        if (name != QLatin1String("FORMFN"))
            return false;
        SetEvalNumber(a.result, 100);
        return true;
    };
    const EvalVariableResolver docVars = [](const QString &name, TEvalValue &v) {
        if (name != QLatin1String("DOCVAR"))
            return false;
        SetEvalNumber(v, 1000);
        return true;
    };
    TEvalValue v;
    {
        EvalHookScope scope(form);
        // 1 + 4 + 1000 + 100 is 1105. The nested text set an A of its own to 10; had that reached
        // this evaluation, the result would be 1114. DOCVAR and FORMFN are read after INPUT
        // returns, so they also show that the resolver and the form's hooks are still in place.
        v = EvaluateExpression(QStringLiteral("A := 1, B := INPUT('Сумма', 1, 3), A + B + DOCVAR + FORMFN()"),
                               docVars);
    }
    EXPECT_EQ(GetEvalString(v), QStringLiteral("1105.00"));
    // The 10.00 comes from the program's sum; the message shows that the waiting evaluation's
    // resolver was not asked.
    EXPECT_EQ(nestedSaw, QStringLiteral("10.00 Переменная \"DOCVAR\" не найдена"));
    SetEvalInputDialog(previous);
    SetProgramEvalHooks(before);
}

TEST(Evaluator, InputChecksItsArgumentsAndCancelGivesNoValue)
{
    // An empty optional is what the dialog returns on cancel. As this one never gives a value or
    // an error, a code 12 below must come from the check of the arguments.
    const EvalInputDialog previous =
        SetEvalInputDialog([](const QString &, int, const TEvalValue &) { return std::optional<TEvalValue>(); });
    // All the arguments may be left out, and a cancel gives a result without a kind, not an error.
    EXPECT_EQ(EvaluateExpression(QStringLiteral("INPUT()")).kind, ekNone);
    // The prompt must be a text, the type code a number, and the first value must suit the code:
    // code 1 refuses a text, and code 2 refuses a number.
    const struct {
        const char *expression;
        int error;
    } errors[] = {{"INPUT(1)", 12}, {"INPUT('a', 'b')", 12}, {"INPUT('a', 1, 'x')", 12}, {"INPUT('a', 2, 1)", 12}};
    for (const auto &c : errors) {
        try {
            EvaluateExpression(QString::fromUtf8(c.expression));
            ADD_FAILURE() << c.expression;
        } catch (const CSyntaxError &e) {
            EXPECT_EQ(e.code(), c.error) << c.expression;
        }
    }
    SetEvalInputDialog(previous);
}

TEST(Evaluator, DtStrNamesThePeriodOrSaysThereIsNone)
{
    // The source is asked through a function, so the period can change between evaluations.
    // Argument 0 gives its first day and 1 its last.
    SetEvalReportPeriodSource([] { return EvalReportPeriod{QDate(2009, 1, 1), QDate(2009, 12, 31)}; });
    EXPECT_EQ(EvaluateExpression(QStringLiteral("DT_STR(0)")).text, QStringLiteral("1 января 2009 г."));
    EXPECT_EQ(EvaluateExpression(QStringLiteral("DT_STR(1)")).text, QStringLiteral("31 декабря 2009 г."));
    // Dates left null mean that there is no period, and words stand in for the day. Argument 2
    // names the end just as 1 does above.
    SetEvalReportPeriodSource([] { return EvalReportPeriod{}; });
    EXPECT_EQ(EvaluateExpression(QStringLiteral("DT_STR(0)")).text, QStringLiteral("начала отчетного периода"));
    EXPECT_EQ(EvaluateExpression(QStringLiteral("DT_STR(2)")).text, QStringLiteral("конец отчетного периода"));
    // Program-wide like the hooks, so it is emptied for the tests that follow.
    SetEvalReportPeriodSource({});
}

TEST(Evaluator, TableHasItsPlacesAndLaterRowsRegisterByPlace)
{
    // Looks up a name by its place; the third line goes the other way, from name to place. The
    // names may be Latin or Cyrillic.
    EXPECT_EQ(EvalFunctionName(place::PParam), QStringLiteral("P_PARAM"));
    EXPECT_EQ(EvalFunctionName(place::FilterOrgGroup), QStringLiteral("ОТБГРПОРГ"));
    EXPECT_EQ(FindEvalFunction(QStringLiteral("ДАТА_НАЧАЛА")), place::PeriodBegin);
    int registered = 0;
    for (int i = 0; i < EvalFunctionCount; ++i)
        registered += IsEvalFunctionRegistered(i) ? 1 : 0;
    // Counts the whole table, so a test that fills a place and doesn't empty it again would break
    // this one.
    EXPECT_EQ(registered, 19) << "the rest are the program's";
    RegisterEvalFunction(place::PParam, [](TEvalArgs &a) { SetEvalString(a.result, QStringLiteral("1//2")); });
    EXPECT_EQ(EvaluateExpression(QStringLiteral("P_PARAM()")).text, QStringLiteral("1//2"));
    RegisterEvalFunction(place::PParam, {});
    // The name is still in the table after its function is taken away, but a call to it is an
    // error, as with SUM_SCH() in the first table.
    EXPECT_THROW(EvaluateExpression(QStringLiteral("P_PARAM()")), CSyntaxError);
}

} // namespace
