// The demo company tool run as the README runs it, without a terminal: the
// file it makes is the owner's alone and opens with the password it prints.

#include "platform/base/Folders.h"
#include "platform/db/Db.h"
#include "platform/db/Logins.h"
#include "platform/db/testing/TestDatabases.h"
#include "testing/CompanyDb.h"
#include "testing/BuildTree.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(DemoCompanyTool, MakesAFileOnlyItsOwnerReadsThatOpensWithThePrintedPassword)
{
    // A folder of its own for each run keeps parallel runs from writing the same file.
    const QString folder = mrl::folders::tempFolder() + QStringLiteral("demo-") + mrl::dbtest::uniqueSuffix();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/company.db");

    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The tool runs as a separate process and learns from its environment where the schema files
    // lie.
    env.insert(QStringLiteral("MAREL_SCHEMA_DIR"), marel::testing::CompanySchemaDir());
    tool.setProcessEnvironment(env);
    // Reading from the null device gives end of file at once, so a prompt could not leave the tool
    // waiting for an answer.
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.start(marel::testing::BuildTreePath(QStringLiteral(MAREL_DEMO_COMPANY)), {QStringLiteral("--login"), QStringLiteral("owner"), path});
    ASSERT_TRUE(tool.waitForFinished(120000));
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    ASSERT_EQ(tool.exitCode(), 0) << out.toStdString() << tool.readAllStandardError().toStdString();

    // SQLite may keep recent changes in the -wal file beside the database, with -shm as its index,
    // so their permissions matter as much as the file's own. Either may be absent.
    for (const char *suffix : {"", "-wal", "-shm"}) {
        const QFileInfo file(path + QLatin1String(suffix));
        if (file.exists()) {
            // Qt reports the rights of the current user beside those of the owner. The user bits
            // are masked off, and exactly read and write for the owner must remain: one bit for
            // the group or for others fails the check.
            EXPECT_EQ(file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                << suffix;
        }
    }

    // The password is whatever follows the tool's phrase up to the next white space, so changing
    // that phrase in the tool breaks this match.
    const QRegularExpressionMatch printed = QRegularExpression(QStringLiteral("write it down\\): (\\S+)")).match(out);
    ASSERT_TRUE(printed.hasMatch()) << out.toStdString();
    mrl::db::ConnectionParams p;
    p.path = path;
    p.user = QStringLiteral("owner");
    p.password = printed.captured(1);
    mrl::db::Database db = mrl::db::Database::open(p, QStringLiteral("DEMO_TOOL_TEST"));
    EXPECT_TRUE(mrl::db::LoginCatalogue(db).isOwner());
    db.remove();
    QDir(folder).removeRecursively();
}

} // namespace
