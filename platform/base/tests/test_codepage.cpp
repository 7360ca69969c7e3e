/*
 * Checks the conversions of both code pages against literal bytes, then the case rules of cp1251.
 */
#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

using namespace mrl::codepage;

namespace {

TEST(CodePage, Cp1251BothWays)
{
    // A hexadecimal escape runs on over every hex digit after it: without the space, \x88 and
    // "abc" would be read as a single escape.
    const QByteArray bytes("\xC0\xE1\xE2 \xA8\xB8 \xB9 \x88 abc");
    const QString text = QStringLiteral("Абв Ёё № € abc");
    EXPECT_EQ(fromCp1251(bytes), text);
    EXPECT_EQ(toCp1251(text), bytes);

    // Every defined byte survives the round trip.
    for (int b = 0; b < 256; ++b) {
        if (b == 0x98) // the one hole of the code page
            continue;
        // Built by count and not from a C string, so that byte 0 is tested as a character too.
        const QByteArray one(1, char(b));
        EXPECT_EQ(toCp1251(fromCp1251(one)), one) << "byte " << b;
    }
}

TEST(CodePage, Cp866BothWays)
{
    const QByteArray bytes("\x8F\xE0\xA8\xA2\xA5\xE2 \xF0\xF1");
    const QString text = QStringLiteral("Привет Ёё");
    EXPECT_EQ(fromCp866(bytes), text);
    EXPECT_EQ(toCp866(text), bytes);
}

TEST(CodePage, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    struct Case { QString text; QByteArray cp1251; QByteArray cp866; };
    const Case cases[] = {
        {QStringLiteral("a日b"), "a?b", "a?b"},
        {QStringLiteral("x\U0001F600y"), "x?y", "x?y"},         // one '?' for a surrogate pair
        {QStringLiteral("€"), "\x88", "?"},
        {QString(QChar(0x1A)) + QStringLiteral("日"), "\x1A?", "\x1A?"}, // a real SUB stays
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(toCp1251(c.text), c.cp1251);
        EXPECT_EQ(toCp866(c.text), c.cp866);
    }
}

TEST(CodePage, UpperCaseAndComparisonFollowWindows1251)
{
    // µ has no capital in cp1251, and ß and 日 are not in it at all, so the three come back
    // unchanged; Unicode upper-casing would make "SS" of ß.
    EXPECT_EQ(upper1251(QStringLiteral("абвёїўґ abc µß日")), QStringLiteral("АБВЁЇЎҐ ABC µß日"));
    EXPECT_TRUE(sameText1251(QStringLiteral("Ёлка tree"), QStringLiteral("ёЛКА TREE")));
    // Only case is folded: Ё and Е remain different letters.
    EXPECT_FALSE(sameText1251(QStringLiteral("Ёлка"), QStringLiteral("Елка")));
    EXPECT_FALSE(sameText1251(QStringLiteral("ab"), QStringLiteral("abc")));
}

} // namespace
