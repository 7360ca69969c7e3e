/*
 * Builds the path of an expected file from a root folder, a case and a file name, then reads it or
 * compares it with the bytes a test produced. Nothing is kept between calls: both environment
 * variables are read anew each time, so a change of folder or mode takes effect at the next call.
 * On a mismatch the first differing byte is found, and the line around it is cut out of both sides
 * for the message.
 */
#include "testing/Golden.h"
#include "testing/BuildTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace marel::testing {

namespace {

QString goldenRoot()
{
    const QString env = qEnvironmentVariable("MAREL_GOLDEN_DIR");
    if (!env.isEmpty())
        return env;
    return BuildTreePath(QStringLiteral(MAREL_SOURCE_GOLDEN_DIR));
}

bool updatingGolden()
{
    // Only the exact value "1" turns writing on; "true" or "yes" still compares.
    return qEnvironmentVariable("MAREL_UPDATE_GOLDEN") == QLatin1String("1");
}

// The line (from 1) holding byte Offset, and the bytes of that line.
std::pair<int, QByteArray> goldenLineAt(const QByteArray &bytes, qsizetype offset)
{
    const qsizetype start = offset == 0 ? 0 : bytes.lastIndexOf('\n', offset - 1) + 1;
    qsizetype end = bytes.indexOf('\n', offset);
    if (end < 0)
        end = bytes.size();
    return {int(bytes.left(start).count('\n')) + 1, bytes.mid(start, end - start)};
}

} // namespace

QString GoldenPath(const QString &caseName, const QString &fileName)
{
    return QDir(goldenRoot()).filePath(caseName + QLatin1Char('/') + fileName);
}

QByteArray ReadGolden(const QString &caseName, const QString &fileName)
{
    QFile f(GoldenPath(caseName, fileName));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "golden file " << f.fileName().toStdString() << " cannot be read";
        return {};
    }
    return f.readAll();
}

::testing::AssertionResult MatchesGolden(const QString &caseName, const QString &fileName, const QByteArray &actual)
{
    const QString path = GoldenPath(caseName, fileName);
    if (updatingGolden()) {
        // Opening for writing does not create folders, so a new case's folder is made first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(actual) != actual.size())
            return ::testing::AssertionFailure() << "golden file " << path.toStdString() << " cannot be written";
        return ::testing::AssertionSuccess();
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << "golden file " << path.toStdString()
                                             << " cannot be read (MAREL_UPDATE_GOLDEN=1 writes it)";
    const QByteArray expected = f.readAll();
    if (expected == actual)
        return ::testing::AssertionSuccess();
    // When one side is a prefix of the other, the loop stops at the shorter size; goldenLineAt
    // accepts an offset equal to the size.
    qsizetype at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    const auto [line, want] = goldenLineAt(expected, at);
    // The bytes before the difference are equal, so the line number taken from the expected side
    // holds for this one too.
    const QByteArray got = goldenLineAt(actual, at).second;
    return ::testing::AssertionFailure()
        << caseName.toStdString() << '/' << fileName.toStdString() << " differs from byte " << at << ", line "
        << line << " (expected " << expected.size() << " bytes, got " << actual.size() << ")\n  expected: "
        << want.toStdString() << "\n  actual:   " << got.toStdString();
}

} // namespace marel::testing
