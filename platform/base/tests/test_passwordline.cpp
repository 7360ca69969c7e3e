// Passwords read from a line of standard input: the line as typed but for
// its end, refused rather than changed when it holds a NUL or no UTF-8.

#include "platform/base/PasswordLine.h"

#include "platform/base/Errors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// One input and what reading it must give. A refusal and the absence of a line are different
// outcomes: the first raises, the second returns nullopt.
struct PasswordLineCase {
    const char *name;
    QByteArray input;              // what standard input holds
    // An empty QString means an empty line was read, so an empty password differs from no input at
    // all.
    std::optional<QString> first;  // the password of its first line; nullopt: none
    bool refused = false;
    std::optional<QString> second = {}; // the line after, when it matters
};

// Takes the size explicitly, because a QByteArray made from a bare literal would end at the first
// NUL. For "sec\0ret\n" it is 3 + 1 + 3 + 1 = 8.
QByteArray passwordBytes(const char *text, qsizetype size) { return QByteArray(text, size); }

// A CR is dropped only as part of a CR LF end; alone, even as the last byte of the input, it
// belongs to the password.
const PasswordLineCase passwordLineCases[] = {
    {"plain line", "secret\n", QStringLiteral("secret")},
    {"trailing blank kept", "secret \n", QStringLiteral("secret ")},
    {"leading blank and tab kept", " \tsecret\t\n", QStringLiteral(" \tsecret\t")},
    {"CR LF end", "secret\r\n", QStringLiteral("secret")},
    {"blank before CR LF kept", "secret \r\n", QStringLiteral("secret ")},
    {"CR inside kept", "se\rcret\n", QStringLiteral("se\rcret")},
    {"CR at the end of input kept", "secret\r", QStringLiteral("secret\r")},
    {"no line end at the end of input", "secret", QStringLiteral("secret")},
    {"Cyrillic", "пароль 1\n", QStringLiteral("пароль 1")},
    {"empty line is an empty password", "\n", QString()},
    {"nothing at all", "", std::nullopt},
    {"NUL refuses the line", passwordBytes("sec\0ret\n", 8), std::nullopt, true},
    {"NUL at the end refuses the line", passwordBytes("secret\0\n", 8), std::nullopt, true},
    {"no UTF-8 refuses the line", "caf\xe9\n", std::nullopt, true},
    {"the next line stays for the next read", "one\ntwo \n", QStringLiteral("one"), false, QStringLiteral("two ")},
    {"a refused line is read to its end", passwordBytes("a\0b\nnext\n", 9), std::nullopt, true, QStringLiteral("next")},
};

TEST(PasswordLine, TakesTheLineAsTypedButForItsEnd)
{
    for (const PasswordLineCase &c : passwordLineCases) {
        SCOPED_TRACE(c.name);
        // the bytes through a stream, as the tools read them
        QByteArray buffer = c.input;
        // An empty input uses an empty temporary file, since fmemopen may refuse a size of zero.
        // The stream reads straight from buffer, which is declared first and so outlives it.
        const std::unique_ptr<std::FILE, int (*)(std::FILE *)> in(
            buffer.isEmpty() ? std::tmpfile() : fmemopen(buffer.data(), size_t(buffer.size()), "r"), &std::fclose);
        ASSERT_TRUE(in);
        if (c.refused) {
            EXPECT_THROW(mrl::ReadPasswordLine(in.get()), mrl::Error);
            // The same line is given without a stream, cut just after its first line feed:
            // "a\0b\nnext\n" becomes the 4 bytes "a\0b\n".
            EXPECT_THROW(mrl::PasswordFromLine(c.input.left(c.input.indexOf('\n') + 1)), mrl::Error);
        } else {
            const std::optional<QString> got = mrl::ReadPasswordLine(in.get());
            EXPECT_EQ(got, c.first);
            // Inputs with a second line are left out, because PasswordFromLine takes a single line
            // and the whole input would hold two.
            if (c.first && !c.second) {
                EXPECT_EQ(mrl::PasswordFromLine(c.input), *c.first);
            }
        }
        // A refused line must be consumed too; if reading stopped at the NUL, the rest of the bad
        // line would pass for the next password.
        if (c.second) {
            EXPECT_EQ(mrl::ReadPasswordLine(in.get()), c.second);
        }
    }
}

TEST(PasswordLine, RefusalSaysWhy)
{
    try {
        mrl::PasswordFromLine(QByteArrayView("a\0b", 3));
        ADD_FAILURE() << "a NUL byte accepted";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Пароль не принят: в строке есть нулевой байт"));
    }
    try {
        // The byte FF never occurs in UTF-8, so this input cannot be valid.
        mrl::PasswordFromLine("\xff\xfe");
        ADD_FAILURE() << "bytes that are no UTF-8 accepted";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Пароль не принят: строка не в кодировке UTF-8"));
    }
}

} // namespace
