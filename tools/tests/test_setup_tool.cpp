// marel_setup run as an installer would run it: the password on standard
// input, the library's exports for making and restoring, the job for the
// backups; on both engines.

#include "platform/db/Backup.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/testing/TestDatabases.h"
#include "testing/BuildTree.h"

#include "Schema/tests/ScmText.h"
#include "setup/tests/SetupTestServer.h"
#include "tools/tests/ToolRun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using mrl::db::Engine;

using SetupToolRun = marel::testing::ToolRun;

// Gives each test a schema file with one table, GOODS, a script that loads it, and names for two
// databases: one the tool makes and one it restores into. Tests change data through insert() and
// read it back through names(), both on connections of their own, while run() starts the tool as a
// separate process.
class SetupToolTest : public setup::test::SetupServerTest {
protected:
    void SetUp() override
    {
        SetupServerTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be checked
        // again here. Leaving early keeps m_sklad and m_copy empty, which TearDown relies on to
        // drop nothing.
        if (IsSkipped())
            return;
        m_params = m_test.params;
        m_server = m_test.server;
        m_sklad = m_test.databaseName(QStringLiteral("tool"));
        // Derived from m_sklad, so the two names always differ and a restore into the copy leaves
        // the source database alone.
        m_copy = m_sklad + QStringLiteral("_copy");
        using namespace schema::test;
        QFile scm(m_dir.filePath(QStringLiteral("goods.scm")));
        ASSERT_TRUE(scm.open(QIODevice::WriteOnly));
        // insert() supplies only NAME, so ID has to be filled by the database, and names() sorts
        // by that ID.
        scm.write(schemaText({tableText("GOODS",
                                        columnsText({{"ID", "int", 4, false, true, nullptr},
                                                     {"NAME", "varchar", 60, true, false, nullptr}}),
                                        "ID")}));
        QFile script(m_dir.filePath(QStringLiteral("script.txt")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script names the schema file by its full path, so it does not depend on the tool's
        // working directory. Both files are flushed and closed when their QFile objects go out of
        // scope at the end of SetUp, before a test body runs the tool.
        script.write((QStringLiteral("loadscm=") + scm.fileName() + QStringLiteral("\ncomparator=cmp1\n")).toUtf8());
    }
    void TearDown() override
    {
        // An EXPECT is used so that a failed drop of the first database is reported and the second
        // is still tried.
        for (const QString &name : {m_sklad, m_copy}) {
            if (!name.isEmpty()) {
                EXPECT_NO_THROW(mrl::db::DropDatabase(paramsOf(name)));
            }
        }
    }
    mrl::db::ConnectionParams paramsOf(const QString &database) const { return m_test.paramsOf(database); }
    // The connection options come before the command's own arguments. The password travels on
    // standard input and not among the arguments; an empty one still sends a bare line end.
    SetupToolRun run(const QStringList &args, const QString &password) const
    {
        return marel::testing::RunTool(QStringLiteral(MAREL_SETUP_TOOL),
                                       QStringList{QStringLiteral("--server"), m_server, QStringLiteral("--login"), m_params.user} + args,
                                       (password + u'\n').toUtf8());
    }
    QString names(const QString &database) const
    {
        // The unique suffix keeps connection names apart, as names() and insert() may each run
        // several times in one process.
        mrl::db::Database db = mrl::db::Database::open(paramsOf(database), QStringLiteral("SETUP_TOOL_") + mrl::dbtest::uniqueSuffix());
        QStringList out;
        {
            // The inner block destroys the query before its connection is removed below. Rows come
            // back in ID order joined by commas, such as "Гвозди,Шурупы"; an empty table gives an
            // empty string.
            mrl::db::Query q(db, QStringLiteral("SELECT NAME FROM GOODS ORDER BY ID"));
            q.exec();
            while (q.next())
                out << q.value(0).toString();
        }
        db.remove();
        return out.join(u',');
    }
    void insert(const QString &name) const
    {
        mrl::db::Database db = mrl::db::Database::open(paramsOf(m_sklad), QStringLiteral("SETUP_TOOL_") + mrl::dbtest::uniqueSuffix());
        // The name is bound as a parameter, so it needs no quoting inside the SQL text.
        db.exec(QStringLiteral("INSERT INTO GOODS (NAME) VALUES (:n)"), {{"n", name}});
        db.remove();
    }

    mrl::db::ConnectionParams m_params;
    QString m_server, m_sklad, m_copy;
};

TEST_P(SetupToolTest, MakesBacksUpTwiceAndRestoresTheNewestSet)
{
    const QString script = m_dir.filePath(QStringLiteral("script.txt"));
    const QString file = m_dir.filePath(QStringLiteral("sklad.bak"));
    SetupToolRun r = run({QStringLiteral("makedb"), m_sklad, script}, m_params.password);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("MakeDB2 %1: done\n").arg(m_sklad));
    // One row goes in before the first backup and one between the two, so the restored rows tell
    // the sets apart: the first set holds only "Гвозди", the second holds both.
    insert(QStringLiteral("Гвозди"));
    r = run({QStringLiteral("backup"), m_sklad, file, QStringLiteral("--initialize"), QStringLiteral("--name"), QStringLiteral("Первая")},
            m_params.password);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    insert(QStringLiteral("Шурупы"));
    // Without --initialize this backup is added to the same file, and the tool then reports two
    // sets in it.
    r = run({QStringLiteral("backup"), m_sklad, file, QStringLiteral("--name"), QStringLiteral("Вторая"), QStringLiteral("--description"),
             QStringLiteral("с шурупами")},
            m_params.password);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral(": 2 set(s)"))) << r.out.toStdString();

    // Listing the sets takes only the file: no server, login or password is passed.
    const SetupToolRun sets = marel::testing::RunTool(QStringLiteral(MAREL_SETUP_TOOL), {QStringLiteral("sets"), file}, {});
    // Skipping empty parts drops the piece after the last line break, leaving the count line and
    // one line per set. The text after "of " is not fixed, so those lines are compared by their
    // start and, for the description, by their end.
    const QStringList lines = sets.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.at(0), QStringLiteral("sets: 2"));
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("1. \"Первая\" of "))) << lines.at(1).toStdString();
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("2. \"Вторая\" of "))) << lines.at(2).toStdString();
    EXPECT_TRUE(lines.at(2).endsWith(QStringLiteral(", с шурупами"))) << lines.at(2).toStdString();

    // No set is named in the command, so the rows found in the copy show which one was picked.
    r = run({QStringLiteral("restore"), m_copy, file}, m_params.password);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(names(m_copy), QStringLiteral("Гвозди,Шурупы"));

    // A wrong password: exit 1 and the library's entry, without the password.
    const QString wrong = QStringLiteral("совсем-не-тот-1");
    r = run({QStringLiteral("update"), m_sklad, script}, wrong);
    EXPECT_EQ(r.code, 1);
    // The entry expected depends on the engine: PostgreSQL reports the failed connection itself,
    // SQLite reports it under the update.
    EXPECT_TRUE(r.err.contains(GetParam() == Engine::PostgreSQL ? QStringLiteral("SetupConnect ") : QStringLiteral("DBUpdate ")))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(wrong));
    EXPECT_FALSE(r.out.contains(wrong));
    // No password at all (the input ends): nothing is tried.
    r = run({QStringLiteral("update"), m_sklad, script}, QString());
    EXPECT_NE(r.code, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, SetupToolTest, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const ::testing::TestParamInfo<Engine> &info) {
                             // Uses the engine's name as the test name's suffix, so a failure
                             // shows which engine it came from.
                             return mrl::db::engineName(info.param).toStdString();
                         });

} // namespace
