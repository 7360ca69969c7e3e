// marel_schema run as a process on a demo company file.

#include "platform/db/Database.h"
#include "testing/BuildTree.h"
#include "testing/CompanyDb.h"
#include "tools/tests/ToolRun.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

namespace {

using SchemaToolRun = marel::testing::ToolRun;

// The input bytes reach RunTool unchanged, so a caller passing a password must end it with a line
// break itself.
SchemaToolRun runSchemaTool(const QString &program, const QStringList &args, const QByteArray &input)
{
    // Starts from an empty set, not from the system environment, so the schema directory is the
    // one variable handed over here.
    QProcessEnvironment env;
    env.insert(QStringLiteral("MAREL_SCHEMA_DIR"), marel::testing::CompanySchemaDir());
    return marel::testing::RunTool(program, args, input, env);
}

TEST(SchemaTool, ChecksAndUpgradesADemoCompany)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("demo.db"));
    const SchemaToolRun made = runSchemaTool(QStringLiteral(MAREL_DEMO_COMPANY), {file}, {});
    ASSERT_EQ(made.code, 0) << made.err.toStdString();
    // The password is read out of the tool's printed text, so this marker must match that text
    // exactly. With "…write it down): abc" and more lines after it, mid() drops everything up to
    // the marker's end, section() keeps "abc", and the line break added back makes it ready for
    // standard input.
    const QString marker = QStringLiteral("password (shown only now, write it down): ");
    const qsizetype at = made.out.indexOf(marker);
    // A missing marker gives -1, and the cut below would then start at an unrelated place, so the
    // test has to stop here.
    ASSERT_GE(at, 0) << made.out.toStdString();
    const QByteArray password = made.out.mid(at + marker.size()).section(u'\n', 0, 0).trimmed().toUtf8() + '\n';
    const QString tool = QStringLiteral(MAREL_SCHEMA_TOOL);

    SchemaToolRun r = runSchemaTool(tool, {QStringLiteral("check"), QStringLiteral("--login"), QStringLiteral("admin"), file}, password);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.toStdString(), ""); // a fresh demo company is up to date

    // A refused login exits with 1 and some error text, while a call without --login exits with 2.
    r = runSchemaTool(tool, {QStringLiteral("check"), QStringLiteral("--login"), QStringLiteral("admin"), file}, "wrong\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(r.err.isEmpty());
    EXPECT_EQ(runSchemaTool(tool, {QStringLiteral("check"), file}, {}).code, 2); // no login: usage

    // An index lost: check lists it, upgrade makes it, check is quiet again.
    {
        // The block closes the test's own connection before the tool opens the same file. The line
        // break that standard input needed is trimmed off the password here.
        mrl::db::ConnectionParams p;
        p.engine = mrl::db::Engine::SQLite;
        p.path = file;
        p.user = QStringLiteral("admin");
        p.password = QString::fromUtf8(password.trimmed());
        mrl::db::Database db = mrl::db::Database::open(p, QStringLiteral("SCHEMA_TOOL_TEST"));
        db.exec(QStringLiteral("DROP INDEX SCL_ARTC_DOP2_ARTIC"));
        db.remove();
    }
    r = runSchemaTool(tool, {QStringLiteral("check"), QStringLiteral("--login"), QStringLiteral("admin"), file}, password);
    // One lost index gives two lines, the table's entry first and then the index's; trimmed()
    // removes only the outer whitespace, so their order is checked too.
    EXPECT_EQ(r.out.trimmed().toStdString(), "TAlterTable - SCL_ARTC\nTCreateIndexAction - SCL_ARTC_DOP2_ARTIC") << r.err.toStdString();
    r = runSchemaTool(tool, {QStringLiteral("upgrade"), QStringLiteral("--login"), QStringLiteral("admin"), file}, password);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    r = runSchemaTool(tool, {QStringLiteral("check"), QStringLiteral("--login"), QStringLiteral("admin"), file}, password);
    EXPECT_EQ(r.out.toStdString(), "");
}

} // namespace
