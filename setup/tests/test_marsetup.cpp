// The setup library as an installer meets it: loaded by its path, called by
// the names of its exports, its answers one byte and its reasons in the
// log beside it. On both engines.

#include "setup/MarSetup.h"
#include "setup/SetupLog.h"

#include "Schema/BackupRestore.h"
#include "platform/db/Backup.h"
#include "platform/db/Query.h"
#include "platform/db/testing/TestDatabases.h"
#include "testing/BuildTree.h"

#include "Schema/tests/ScmText.h"
#include "setup/tests/SetupTestServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <dlfcn.h>

namespace {

using mrl::db::ConnectionParams;
using mrl::db::Engine;

// The schema an installer brings: one table, and a later version with a
// column and a table more.
QByteArray setupTestSchema(bool later)
{
    using namespace schema::test;
    QStringList tables{tableText("GOODS",
                                 later ? columnsText({{"ID", "int", 4, false, true, nullptr},
                                                      {"NAME", "varchar", 60, true, false, nullptr},
                                                      {"PRICE", "money", 8, true, false, nullptr}})
                                       : columnsText({{"ID", "int", 4, false, true, nullptr},
                                                      {"NAME", "varchar", 60, true, false, nullptr}}),
                                 "ID")};
    if (later)
        tables << tableText("NOTES", columnsText({{"TXT", "varchar", 200, true, false, nullptr}}), nullptr);
    return schemaText(tables);
}

class SetupLibraryTest : public setup::test::SetupServerTest {
protected:
    void SetUp() override
    {
        SetupServerTest::SetUp();
        if (IsSkipped())
            return;
        m_server = m_test.server;
        m_login = m_test.params.user;
        m_password = m_test.params.password;
        // A copy of its own per test: its log and its one job are the test's.
        m_library = m_dir.filePath(QStringLiteral("lib/libMarSetup.so"));
        ASSERT_TRUE(marel::testing::InstallBuiltFile(QStringLiteral(MAREL_SETUP_LIBRARY), m_library));
        load();
        writeFile(QStringLiteral("goods1.scm"), setupTestSchema(false));
        writeFile(QStringLiteral("goods2.scm"), setupTestSchema(true));
    }
    void TearDown() override
    {
        unload();
        for (const QString &name : m_databases) {
            try {
                mrl::db::DropDatabase(paramsOf(name));
            } catch (const std::exception &e) {
                ADD_FAILURE() << "left behind: " << e.what();
            }
        }
    }

    void load()
    {
        m_handle = ::dlopen(QFile::encodeName(m_library).constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_handle, nullptr) << ::dlerror();
        m_connect = reinterpret_cast<MarSetupConnectFn>(::dlsym(m_handle, "SetupConnect"));
        for (const char *name : {"MakeDB2", "DBUpdate", "RestoreS", "RestoreB"})
            m_exports[QString::fromLatin1(name)] = reinterpret_cast<MarSetupDatabaseFn>(::dlsym(m_handle, name));
        ASSERT_NE(m_connect, nullptr);
    }
    void unload()
    {
        if (m_handle)
            ::dlclose(m_handle);
        m_handle = nullptr;
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(m_dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return f.fileName();
    }
    QString scriptOf(const QString &scm) const
    {
        return QStringLiteral("loadscm=%1\r\ncomparator=cmp1\r\n").arg(m_dir.filePath(scm));
    }
    // A name for a database of the test, removed after it.
    QString newDatabase(const QString &base)
    {
        const QString name = m_test.databaseName(base);
        m_databases << name;
        return name;
    }
    ConnectionParams paramsOf(const QString &database) const { return m_test.paramsOf(database); }
    bool exists(const QString &database) const { return mrl::db::DatabaseExists(paramsOf(database)); }

    int connect(const QString &password)
    {
        return m_connect(m_server.toUtf8().constData(), m_login.toUtf8().constData(), password.toUtf8().constData());
    }
    int call(const char *name, const QString &database, const QString &text)
    {
        return m_exports.value(QString::fromLatin1(name))(database.toUtf8().constData(), text.toUtf8().constData());
    }
    QString lastLogEntry() const { return setup::LastSetupLogEntry(m_library); }
    QString wholeLog() const
    {
        QFile f(setup::SetupLogBeside(m_library));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Rows of Sql in Database, on a connection of the test's own.
    QString rowsIn(const QString &database, const QString &sql)
    {
        mrl::db::Database db = mrl::db::Database::open(paramsOf(database), QStringLiteral("SETUP_TEST_") + mrl::dbtest::uniqueSuffix());
        QStringList rows;
        {
            mrl::db::Query q(db, sql);
            q.exec();
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.fieldCount(); ++i)
                    cells << q.value(i).toString();
                rows << cells.join(u' ');
            }
        }
        db.remove();
        return rows.join(QStringLiteral(" | "));
    }
    void execIn(const QString &database, const QString &sql)
    {
        mrl::db::Database db = mrl::db::Database::open(paramsOf(database), QStringLiteral("SETUP_TEST_") + mrl::dbtest::uniqueSuffix());
        db.exec(sql);
        db.remove();
    }
    // A backup set of Database appended to File, as the job makes it.
    void backUp(const QString &database, const QString &file, const QString &name)
    {
        const ConnectionParams p = paramsOf(database);
        schema::TBackup backup(p, p.databaseName());
        backup.SetFiles(file);
        backup.SetBackupSetName(name);
        backup.Execute(nullptr);
    }

    QString m_server, m_login, m_password, m_library;
    QStringList m_databases;
    void *m_handle = nullptr;
    MarSetupConnectFn m_connect = nullptr;
    QHash<QString, MarSetupDatabaseFn> m_exports;
};

// A database made, filled, upgraded, backed up twice and restored under
// another name: the copy is the newest set whole.
TEST_P(SetupLibraryTest, MakeUpdateAndRestoreTheNewestSetUnderAnotherName)
{
    ASSERT_EQ(connect(m_password), 1) << lastLogEntry().toStdString();
    const QString sklad = newDatabase(QStringLiteral("sklad"));
    ASSERT_EQ(call("MakeDB2", sklad, scriptOf(QStringLiteral("goods1.scm"))), 1) << lastLogEntry().toStdString();
    execIn(sklad, QStringLiteral("INSERT INTO GOODS (NAME) VALUES ('Гвозди'), ('Шурупы')"));
    const QString file = m_dir.filePath(QStringLiteral("sklad.bak"));
    backUp(sklad, file, QStringLiteral("before"));

    ASSERT_EQ(call("DBUpdate", sklad, scriptOf(QStringLiteral("goods2.scm"))), 1) << lastLogEntry().toStdString();
    execIn(sklad, QStringLiteral("UPDATE GOODS SET PRICE = 12.5 WHERE NAME = 'Шурупы'"));
    execIn(sklad, QStringLiteral("INSERT INTO NOTES (TXT) VALUES ('после обновления')"));
    backUp(sklad, file, QStringLiteral("after"));

    const QString copy = newDatabase(QStringLiteral("sklad_copy"));
    ASSERT_EQ(call("RestoreB", copy, file), 1) << lastLogEntry().toStdString();
    EXPECT_EQ(rowsIn(copy, QStringLiteral("SELECT NAME, PRICE FROM GOODS ORDER BY ID")),
              rowsIn(sklad, QStringLiteral("SELECT NAME, PRICE FROM GOODS ORDER BY ID")));
    EXPECT_EQ(rowsIn(copy, QStringLiteral("SELECT TXT FROM NOTES")), QStringLiteral("после обновления"));
    EXPECT_EQ(mrl::db::TableSums(paramsOf(copy)), mrl::db::TableSums(paramsOf(sklad)));

    // RestoreS is the same routine, and replaces what is there.
    execIn(copy, QStringLiteral("DELETE FROM NOTES"));
    ASSERT_EQ(call("RestoreS", copy, file), 1) << lastLogEntry().toStdString();
    EXPECT_EQ(rowsIn(copy, QStringLiteral("SELECT COUNT(*) FROM NOTES")), QStringLiteral("1"));
    EXPECT_TRUE(wholeLog().isEmpty()) << wholeLog().toStdString();
}

// Each failure answers 0 and leaves one entry naming the export, never the
// password; what was there stays.
TEST_P(SetupLibraryTest, FailuresAnswerZeroAndTheLogNamesTheExportWithoutThePassword)
{
    const QString wrong = QStringLiteral("Не-тот-пароль-42");
    ASSERT_EQ(connect(m_password), 1) << lastLogEntry().toStdString();
    const QString sklad = newDatabase(QStringLiteral("sklad"));
    ASSERT_EQ(call("MakeDB2", sklad, scriptOf(QStringLiteral("goods1.scm"))), 1) << lastLogEntry().toStdString();
    execIn(sklad, QStringLiteral("INSERT INTO GOODS (NAME) VALUES ('Гвозди')"));

    // A wrong password: PostgreSQL refuses the connect; a SQLite folder has
    // no login of its own, and the database refuses it at the next call.
    const int connected = connect(wrong);
    if (GetParam() == Engine::PostgreSQL) {
        EXPECT_EQ(connected, 0);
        EXPECT_TRUE(lastLogEntry().startsWith(QStringLiteral("SetupConnect "))) << lastLogEntry().toStdString();
        // No job is left: the next call fails rather than use an earlier one.
        EXPECT_EQ(call("DBUpdate", sklad, scriptOf(QStringLiteral("goods2.scm"))), 0);
    } else {
        EXPECT_EQ(connected, 1);
        EXPECT_EQ(call("DBUpdate", sklad, scriptOf(QStringLiteral("goods2.scm"))), 0);
    }
    EXPECT_TRUE(lastLogEntry().startsWith(QStringLiteral("DBUpdate "))) << lastLogEntry().toStdString();
    EXPECT_FALSE(wholeLog().contains(wrong)) << wholeLog().toStdString();
    EXPECT_FALSE(wholeLog().contains(m_password));
    // A later good connect replaces the job.
    ASSERT_EQ(connect(m_password), 1) << lastLogEntry().toStdString();

    struct Case {
        const char *name;
        const char *exportName;
        QString text;
        const char *entry;
    };
    const QString loose = writeFile(QStringLiteral("loose.bak"), QByteArray("MZ this is no backup of ours"));
    const QString badSql = scriptOf(QStringLiteral("goods1.scm")) + QStringLiteral("loadsql=")
                           + writeFile(QStringLiteral("bad.sql"), QByteArray("CREATE TABLE ZZ (A int);\r\nTHIS IS NO SQL;\r\n"));
    const Case cases[] = {
        {"an empty script", "MakeDB2", QString(), "MakeDB2 "},
        {"a script naming a missing file", "MakeDB2",
         QStringLiteral("loadscm=") + m_dir.filePath(QStringLiteral("none.scm")), "MakeDB2 "},
        {"a script whose SQL fails", "MakeDB2", badSql, "MakeDB2 "},
        {"a file that is no backup", "RestoreB", loose, "Restore "},
        {"a backup file that is not there", "RestoreS", m_dir.filePath(QStringLiteral("none.bak")), "Restore "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString fresh = newDatabase(QStringLiteral("fresh"));
        EXPECT_EQ(call(c.exportName, fresh, c.text), 0);
        EXPECT_TRUE(lastLogEntry().startsWith(QString::fromLatin1(c.entry))) << lastLogEntry().toStdString();
        // Nothing made, so the installer may simply try again.
        EXPECT_FALSE(exists(fresh));
    }
    // A restore that fails leaves the target as it was.
    EXPECT_EQ(call("RestoreB", sklad, loose), 0);
    EXPECT_EQ(rowsIn(sklad, QStringLiteral("SELECT NAME FROM GOODS")), QStringLiteral("Гвозди"));
    // MakeDB2 after a failed one of the same name succeeds.
    const QString retry = newDatabase(QStringLiteral("retry"));
    EXPECT_EQ(call("MakeDB2", retry, badSql), 0);
    EXPECT_EQ(call("MakeDB2", retry, scriptOf(QStringLiteral("goods2.scm"))), 1) << lastLogEntry().toStdString();
    EXPECT_EQ(rowsIn(retry, QStringLiteral("SELECT COUNT(*) FROM NOTES")), QStringLiteral("0"));

    // Entries: CR LF, the text, the date and time; a new log begins with an empty line.
    const QString log = wholeLog();
    EXPECT_TRUE(log.startsWith(QStringLiteral("\r\n"))) << log.toStdString();
    EXPECT_FALSE(log.contains(m_password));
}

// Unloading the library releases the job and its connections: the database
// it had open can be dropped, and a fresh load starts without a job.
TEST_P(SetupLibraryTest, UnloadingReleasesTheJob)
{
    ASSERT_EQ(connect(m_password), 1);
    const QString sklad = newDatabase(QStringLiteral("sklad"));
    ASSERT_EQ(call("MakeDB2", sklad, scriptOf(QStringLiteral("goods1.scm"))), 1) << lastLogEntry().toStdString();
    ASSERT_EQ(call("DBUpdate", sklad, scriptOf(QStringLiteral("goods2.scm"))), 1) << lastLogEntry().toStdString();
    unload();
    EXPECT_NO_THROW(mrl::db::DropDatabase(paramsOf(sklad)));
    load();
    EXPECT_EQ(call("DBUpdate", sklad, scriptOf(QStringLiteral("goods2.scm"))), 0);
    EXPECT_TRUE(lastLogEntry().startsWith(QStringLiteral("DBUpdate Нет соединения с сервером"))) << lastLogEntry().toStdString();
}

// A host that is no Qt program: the library brings what Qt needs, and the
// process ends cleanly whether it unloads the library first or not.
TEST_P(SetupLibraryTest, AHostWithoutQt)
{
    const QString script = writeFile(QStringLiteral("script.txt"), scriptOf(QStringLiteral("goods1.scm")).toUtf8());
    for (const bool unloadFirst : {false, true}) {
        SCOPED_TRACE(unloadFirst ? "unloaded" : "left loaded");
        const QString database = newDatabase(unloadFirst ? QStringLiteral("plain2") : QStringLiteral("plain1"));
        QProcess host;
        QStringList args{m_library, m_server, m_login, database, script};
        if (unloadFirst)
            args << QStringLiteral("unload");
        host.start(marel::testing::BuildTreePath(QStringLiteral(MAREL_SETUP_PLAIN_HOST)), args);
        host.write((m_password + u'\n').toUtf8());
        host.closeWriteChannel();
        ASSERT_TRUE(host.waitForFinished(60000));
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
        EXPECT_EQ(QString::fromUtf8(host.readAllStandardOutput()), QStringLiteral("connect 1\nmakedb 1\nagain 0\n"))
            << lastLogEntry().toStdString();
        EXPECT_TRUE(exists(database));
        EXPECT_TRUE(lastLogEntry().startsWith(QStringLiteral("MakeDB2 "))) << lastLogEntry().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SetupLibraryTest, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const ::testing::TestParamInfo<Engine> &info) {
                             return mrl::db::engineName(info.param).toStdString();
                         });

// Where the log goes: beside the library, else the user's state folder.
TEST(SetupLog, BesideTheLibraryElseInTheStateFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("state"))));
    const QString library = dir.filePath(QStringLiteral("lib/libMarSetup.so"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("lib"))));
    EXPECT_EQ(setup::SetupLogBeside(library), dir.filePath(QStringLiteral("lib/libMarSetup.log")));

    setup::SetupLog log(library);
    log.append(QStringLiteral("MakeDB2 первое"));
    log.append(QStringLiteral("DBUpdate второе\r\nв две строки"));
    EXPECT_EQ(log.writtenTo(), setup::SetupLogBeside(library));
    QFile beside(setup::SetupLogBeside(library));
    ASSERT_TRUE(beside.open(QIODevice::ReadOnly));
    const QStringList entries = QString::fromUtf8(beside.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries.at(0), QString());
    EXPECT_TRUE(entries.at(1).startsWith(QStringLiteral("MakeDB2 первое ")));
    EXPECT_TRUE(entries.at(2).startsWith(QStringLiteral("DBUpdate второе в две строки ")));
    EXPECT_TRUE(setup::LastSetupLogEntry(library).startsWith(QStringLiteral("DBUpdate второе ")));

    // A folder that cannot hold the log (here: a file where the folder
    // should be, which stops root too).
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    ASSERT_TRUE(QFile(blocked).open(QIODevice::WriteOnly));
    const QString elsewhere = blocked + QStringLiteral("/libMarSetup.so");
    setup::SetupLog fallback(elsewhere);
    fallback.append(QStringLiteral("Restore третье"));
    EXPECT_EQ(fallback.writtenTo(), dir.filePath(QStringLiteral("state/marel/libMarSetup.log")));
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("state/marel"))).permissions() & QFile::Permissions(0x0077), QFile::Permissions());
    EXPECT_TRUE(setup::LastSetupLogEntry(elsewhere).startsWith(QStringLiteral("Restore третье ")));

    // Neither writable: the export fails with that error.
    qputenv("XDG_STATE_HOME", QFile::encodeName(blocked + QStringLiteral("/state")));
    setup::SetupLog nowhere(elsewhere);
    EXPECT_THROW(nowhere.append(QStringLiteral("x")), mrl::Error);
    qunsetenv("XDG_STATE_HOME");

    EXPECT_EQ(setup::WithoutSecret(QStringLiteral("password \"s3cret\" refused"), QStringLiteral("s3cret")),
              QStringLiteral("password \"***\" refused"));
}

} // namespace
