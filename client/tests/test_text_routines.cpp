// The shared text, list, path, number and date routines.

#include "client/TextRoutines.h"

#include "platform/base/Errors.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace tvrx;

TEST(RoutinesText, PaddingAndCutting)
{
    EXPECT_EQ(PadLeftWith("7", 3, QLatin1Char('0')), "007");
    // Both functions also cut a text that is too long, each at the side it pads: PadLeftTo keeps
    // the last characters and PadRightTo the first.
    EXPECT_EQ(PadLeftTo("abcdef", 3), "def");
    EXPECT_EQ(PadRightTo("ab", 4), "ab  ");
    EXPECT_EQ(PadRightTo("abcdef", 3), "abc");
    EXPECT_EQ(LeftChars("abc", 0), "");
    EXPECT_EQ(LeftChars("abc", 5), "abc");
    EXPECT_EQ(RightChars("abc", 1), "c");
    EXPECT_EQ(RightChars("", 1), "");
    // Positions count from 1, so 2 is the "b". PosInStr below counts the same way and keeps 0 for
    // "not found", which is also its answer to an empty search text.
    EXPECT_EQ(CopyStr("abcdef", 2, 3), "bcd");
    EXPECT_EQ(Spaces(-1), "");
    EXPECT_EQ(TrimUpper(QStringLiteral("\t склад №1 ")), QStringLiteral("СКЛАД №1"));
    EXPECT_EQ(CollapseRepeatedChar("a\\\\\\b\\c", QLatin1Char('\\')), "a\\b\\c");
    EXPECT_EQ(PosInStr("", "abc"), 0);
    EXPECT_EQ(PosInStr("c", "abc"), 3);
}

// ReplaceTextEx goes through the text once, so "aab" gives "ab" and the new "ab" is left alone.
// ReplaceAll starts again after each replacement: "aab" becomes "ab" and then "b".
TEST(RoutinesText, ReplaceAllRestartsWhileReplaceTextExNeverRescans)
{
    struct Case {
        const char *s, *oldText, *newText;
        int flags;
        const char *expected;
    } ex[] = {
        {"aab", "ab", "b", ReplaceEvery, "ab"},
        {"Abc abc", "ABC", "x", ReplaceEvery | ReplaceIgnoreCase, "x x"},
        {"Abc abc", "ABC", "x", ReplaceIgnoreCase, "x abc"},
        {"Abc abc", "ABC", "x", 0, "Abc abc"},
        {"Abc abc", "ABC", "x", ReplaceEvery, "Abc abc"},
        {"abc", "", "x", ReplaceEvery, "abc"},
    };
    for (const Case &c : ex)
        EXPECT_EQ(ReplaceTextEx(c.s, c.oldText, c.newText, c.flags), QString(c.expected)) << c.s << " " << c.flags;
    EXPECT_EQ(ReplaceAll("aab", "ab", "b"), "b");
    // The new text contains the old one, so restarting would never end; the text comes back
    // unchanged.
    EXPECT_EQ(ReplaceAll("x", "x", "xx"), "x");
    EXPECT_EQ(ReplaceAll("aaab", "ab", "b"), "b");
}

TEST(RoutinesLists, SplittingAndSeparators)
{
    // An empty item in the middle is kept, but the separator at the end does not add one.
    EXPECT_EQ(SplitBySemicolon("a;;b;"), (QStringList{"a", "", "b"}));
    EXPECT_EQ(SplitBySemicolon(""), QStringList());
    EXPECT_EQ(SplitFieldList("NAME, CODE;PRICE"), (QStringList{"NAME", "CODE", "PRICE"}));
    EXPECT_EQ(SplitFieldList("A;B;"), (QStringList{"A", "B"}));
    EXPECT_EQ(DetectListSeparator("a;b"), QLatin1Char(';'));
    EXPECT_EQ(DetectListSeparator("a,b;c"), QLatin1Char(','));
    EXPECT_EQ(NormalizeListSeparators("a,b;c"), "a;b;c");
}

TEST(RoutinesPaths, SeparatorsAndNormalising)
{
    EXPECT_EQ(IncludeBackslash(""), "");
    EXPECT_EQ(IncludeBackslash("/a"), "/a/");
    EXPECT_EQ(IncludeBackslash("C:\\a\\"), "C:\\a\\");
    EXPECT_EQ(ExcludeBackslash("/a/"), "/a");
    EXPECT_EQ(TrimTrailingBackslash("  /a/b/ "), "/a/b");
    // Blanks inside the path are removed as well, not just those at its ends, so "my folder"
    // becomes "myfolder".
    EXPECT_EQ(NormalizePath("/tmp/my folder//sub/"), "/tmp/myfolder/sub");
    EXPECT_EQ(NormalizePath("/tmp\\x\\\\y"), "/tmp/x/y");
    // A path that ends with a blank keeps its trailing separator: the check
    // comes before blanks are removed.
    EXPECT_EQ(NormalizePath("/tmp/a/ "), "/tmp/a/");
    EXPECT_EQ(NormalizePath("rel"), QDir::current().absoluteFilePath("rel"));
}

TEST(RoutinesNumbers, TolerantConversions)
{
    struct Case {
        const char *text;
        // Blanks and leading zeros are dropped before the conversion, so "0 012.50" is read as
        // 12.5. Text that is still no number, such as "12a" or "1,5" with its comma, gives 0 and
        // no error.
        double expected;
    } cases[] = {{"0 012.50", 12.5}, {"-05", -5}, {" 3 ", 3}, {"12a", 0}, {"1,5", 0}, {"", 0}, {"0.25", 0.25}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(StrToFloatLoose(c.text), c.expected) << c.text;
    EXPECT_EQ(StrToIntOrZero(" 42 "), 42);
    EXPECT_EQ(StrToIntOrZero("4x"), 0);
    // The width is 6 with 2 decimals: "3.50" has four characters and gets two zeros in front.
    EXPECT_EQ(FloatToFixedZeroPad(3.5, 6, 2), "003.50");
    // The value rounds to zero and must not keep its minus sign.
    EXPECT_EQ(FloatToFixed(-0.001, 6, 2), "0.00");
    // "1234567.00" does not fit into 4 characters, so the number is written with an exponent and
    // four significant digits.
    EXPECT_EQ(FloatToFixed(1234567, 4, 2), "1.235E+06");
}

TEST(RoutinesDates, PartsStrictAndTolerantReading)
{
    int d = 0, m = 0, y = 0;
    EXPECT_TRUE(ParseDateParts(" 1 . 2.2021 12:30", d, m, y));
    // Day and month in one number: 1 * 10000 + 2 * 100.
    EXPECT_EQ(d * 10000 + m * 100, 10200);
    EXPECT_EQ(y, 2021);
    EXPECT_FALSE(ParseDateParts("12345.01.2020", d, m, y));   // four digits taken, the fifth is no separator
    EXPECT_FALSE(ParseDateParts("01.02", d, m, y));
    EXPECT_FALSE(ParseDateParts("00.02.2020", d, m, y));

    // A two-digit year gets its century here, while TryParseDate below leaves 99 as the year 99.
    EXPECT_EQ(StrToDateStrict("01.02.99"), QDate(1999, 2, 1));
    EXPECT_EQ(StrToDateStrict("01.02.100"), QDate(100, 2, 1));
    // A date with a part missing raises Abort; a complete one that is not in the calendar raises
    // Error.
    EXPECT_THROW(StrToDateStrict("01.02"), mrl::Abort);
    EXPECT_THROW(StrToDateStrict("31.02.2020"), mrl::Error);

    QDateTime dt;
    EXPECT_TRUE(TryParseDate("01.02.99", dt));
    EXPECT_EQ(dt.date(), QDate(99, 2, 1));
    EXPECT_EQ(dt.time(), QTime(0, 0));
    const QDateTime before = QDateTime::currentDateTime();
    EXPECT_FALSE(TryParseDate("01.02", dt));
    // A failed reading still sets the result, to the current time, so callers have to look at the
    // returned value.
    EXPECT_GE(dt, before.addSecs(-1));

    int pos = 1, value = 0;
    EXPECT_TRUE(ReadNumberAt("0001x", pos, value));
    EXPECT_EQ(value, 1);
    // The position is moved past the four digits and points at the "x", counted from 1.
    EXPECT_EQ(pos, 5);
}
