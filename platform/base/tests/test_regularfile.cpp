/*
 * Checks mrl::readRegularFile, which reads a whole file up to a size limit and refuses anything
 * that is not a regular file. The fixture supplies a temporary folder; failures go through
 * readFailure, which turns the raised error into text that the tests compare.
 */
#include "platform/base/RegularFile.h"

#include "platform/base/Errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Returns the error's message, or a marker when the read succeeded. The marker matches none of the
// expected texts, so an unexpected success fails the comparison.
QString readFailure(const QString &path, qint64 maxBytes)
{
    try {
        mrl::readRegularFile(path, maxBytes, QStringLiteral("Не удалось прочитать файл"));
    } catch (const mrl::Error &e) {
        return e.message();
    }
    return QStringLiteral("(read)");
}

class RegularFileTest : public ::testing::Test {
protected:
    QString path(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    void write(const char *name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir m_dir;
};

TEST_F(RegularFileTest, ReadsARegularFileAlsoThroughALink)
{
    write("a.scm", "object TDataBaseInfo\r\nend\r\n");
    // The link is judged by its target, so one to a regular file is read, while the link to
    // /dev/zero in the next test is refused.
    ASSERT_TRUE(QFile::link(path("a.scm"), path("link.scm")));
    for (const char *name : {"a.scm", "link.scm"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(mrl::readRegularFile(path(name), 100, QStringLiteral("x")), QByteArray("object TDataBaseInfo\r\nend\r\n"));
    }
    write("empty", "");
    // The limit is inclusive: an empty file passes a limit of 0 and 100 bytes pass a limit of 100,
    // while the 101 bytes below are refused.
    EXPECT_EQ(mrl::readRegularFile(path("empty"), 0, QStringLiteral("x")), QByteArray());
    write("exact", QByteArray(100, 'x'));
    EXPECT_EQ(mrl::readRegularFile(path("exact"), 100, QStringLiteral("x")).size(), 100);
}

TEST_F(RegularFileTest, RefusesWhatIsNotARegularFileOrTooLargeWithoutWaiting)
{
    write("big", QByteArray(101, 'x'));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("zero.scm")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.ini")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.scm")));

    struct Case { QString path; QString reason; };
    const Case cases[] = {
        {path("big"), QStringLiteral("файл больше 100 байт")},
        {path("zero.scm"), QStringLiteral("это не обычный файл")},
        {path("pipe.ini"), QStringLiteral("это не обычный файл")},   // no writer: must not wait for one
        {path("folder.scm"), QStringLiteral("это не обычный файл")},
        {QStringLiteral("/dev/zero"), QStringLiteral("это не обычный файл")},
        {QString(), QStringLiteral("имя файла не задано")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The two-argument arg fills both places in one pass, so a percent sign in the path is not
        // taken for a placeholder.
        EXPECT_EQ(readFailure(c.path, 100),
                  QStringLiteral("Не удалось прочитать файл «%1»: %2").arg(c.path, c.reason));
    }
    // The system's reason, in the system's language.
    EXPECT_TRUE(readFailure(path("missing"), 100)
                    .startsWith(QStringLiteral("Не удалось прочитать файл «%1»: ").arg(path("missing"))));
}

TEST_F(RegularFileTest, TheMessageShowsANameWithALineBreakInOneLine)
{
    const QString message = readFailure(path("a\nb.scm"), 100);
    EXPECT_FALSE(message.contains(QLatin1Char('\n'))) << message.toStdString();
    // Checks just the end of the name, as the folder before it is random.
    EXPECT_TRUE(message.contains(QStringLiteral("a\\nb.scm»"))) << message.toStdString();
}

} // namespace
