// Text files written line by line in cp866 or as given.

#include "platform/base/CodePage.h"
#include "platform/base/TextStream.h"
#include "platform/base/Errors.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using mrl::TTextStream;

// The marker text keeps a file that cannot be opened apart from an empty one in a failed
// comparison.
QByteArray textStreamFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(TextStream, WritesLinesInTheChosenCodePage)
{
    QTemporaryDir dir;
    const QString cyr = QStringLiteral("Итого: 5 шт.");
    struct Case {
        const char *what;
        bool ansi;
        QString line;
        QByteArray bytes;
    };
    // Each case writes one line to a file of its own, named after the case. U+0416 is byte 0x86 in
    // cp866, so the last case expects 300 such bytes and the line break, with nothing cut off or
    // wrapped.
    const Case cases[] = {
        {"cp866", false, cyr, mrl::codepage::toCp866(cyr) + "\r\n"},
        {"as given", true, cyr, mrl::codepage::toCp1251(cyr) + "\r\n"},
        {"empty line", false, QString(), "\r\n"},
        {"300 characters whole", false, QString(300, QChar(0x0416)), QByteArray(300, '\x86') + "\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QString::fromLatin1(c.what));
        {
            std::unique_ptr<TTextStream> out = c.ansi ? TTextStream::CreateAnsi(path, 17)
                                                      : std::make_unique<TTextStream>(path, 17);
            out->WriteLine(c.line);
            out->Close();
        }
        EXPECT_EQ(textStreamFile(path), c.bytes);
    }
}

// Bytes of the Windows code page go out converted whole: what follows a
// zero byte is converted too.
TEST(TextStream, WriteConvertsTheWholeBuffer)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("raw.txt"));
    // The zero byte is added with an explicit length, as a string literal would end at it. The
    // buffer is 2 + 1 + 3 = 6 bytes, and Write() has to report all 6 as taken.
    const QByteArray ansi = mrl::codepage::toCp1251(QStringLiteral("Да")) + QByteArray(1, '\0')
                            + mrl::codepage::toCp1251(QStringLiteral("Нет"));
    {
        TTextStream out(path, TTextStream::fmCreate);
        EXPECT_EQ(out.Write(ansi.constData(), ansi.size()), ansi.size());
    }
    EXPECT_EQ(textStreamFile(path), mrl::codepage::toCp866(QStringLiteral("Да")) + QByteArray(1, '\0')
                                        + mrl::codepage::toCp866(QStringLiteral("Нет")));
}

// The first pass writes 21 + 2 and 6 + 2 bytes, 31 in all, the second only 7 + 2 = 9. If the file
// were not cut on opening, 22 old bytes would follow the new line.
TEST(TextStream, RewritingFromTheStartLeavesNoTail)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.txt"));
    {
        TTextStream out(path, 17); // a missing file is created
        out.WriteLine(QStringLiteral("длинная первая строка"));
        out.WriteLine(QStringLiteral("вторая"));
    }
    {
        TTextStream out(path, 17);
        out.WriteLine(QStringLiteral("коротко"));
    }
    EXPECT_EQ(textStreamFile(path), mrl::codepage::toCp866(QStringLiteral("коротко")) + "\r\n");

    TTextStream in(path, TTextStream::fmOpenRead);
    QString line;
    ASSERT_TRUE(in.ReadLine(line));
    EXPECT_EQ(line, QStringLiteral("коротко"));
    // The line break at the end closes the only line and does not start an empty second one.
    EXPECT_FALSE(in.ReadLine(line));
}

// Has a converter from outside the program read the file, so a mistake made alike in both
// directions of our own conversion would still show. The text includes № and Ё, which lie outside
// the ranges of the other Russian letters in cp866.
TEST(TextStream, IconvReadsItAsCp866)
{
    if (QStandardPaths::findExecutable(QStringLiteral("iconv")).isEmpty())
        GTEST_SKIP() << "iconv is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("oem.txt"));
    const QString text = QStringLiteral("Накладная №5 Ёлка");
    {
        TTextStream out(path, TTextStream::fmCreate);
        out.WriteText(text);
    }
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("CP866"), QStringLiteral("-t"),
                                          QStringLiteral("UTF-8"), path});
    ASSERT_TRUE(iconv.waitForFinished(30000));
    EXPECT_EQ(iconv.exitCode(), 0);
    // The match is exact, so WriteText() must add no line break of its own.
    EXPECT_EQ(QString::fromUtf8(iconv.readAllStandardOutput()), text);
}

TEST(TextStream, UnopenableFileIsAClearError)
{
    QTemporaryDir dir;
    try {
        TTextStream out(dir.filePath(QStringLiteral("no/such/folder/a.txt")), TTextStream::fmCreate);
        // Reached only if the constructor did not throw; without it the test would pass with no
        // error raised.
        ADD_FAILURE() << "opened";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Не удалось открыть файл"))) << e.message().toStdString();
    }
}

} // namespace
