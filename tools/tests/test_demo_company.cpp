// The demo company maker run as a process: schema files that cannot be
// read stop it with a message before anything is made, a failure while the
// database is built leaves nothing behind, and the next run then works; the
// same on a PostgreSQL server.

#include "Schema/SchemaCreate.h"
#include "testing/BuildTree.h"
#include "testing/SessionBus.h"
#include "testing/CompanyDb.h"
#include "platform/db/Db.h"
#include "platform/db/Logins.h"
#include "platform/db/SqlError.h"
#include "platform/db/testing/TestDatabases.h"
#include "client/RightsModel.h"
#include "server/ProcedureRegistry.h"
#include "tvrx_cs/documents/model/DemoDocLines.h"
#include "tvrx_cs/payments/model/DemoPaymentDbf.h"
#include "platform/base/IniFile.h"
#include "platform/office/DbfTable.h"
#include "tvrx_cs/payments/model/PaymentNumbering.h"
#include "tvrx_cs/documents/model/DebtCheck.h"
#include "platform/base/Errors.h"

#include <QDeadlineTimer>
#include <QFileInfo>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "client/ConfigType.h"
#include "drivers/cashlink/CashlinkRegistration.h"
#include "drivers/cashlink/katran6/Katran6.h"
#include "drivers/cashlink/posmaster/PosMaster.h"
#include "tvrx_cs/ecr/model/OfflineEngine.h"
#include "tvrx_cs/printforms/model/PrintFormList.h"
#include <QTemporaryDir>
#include "client/LocalTables.h"
#include "tvrx_cs/documents/model/OutsideForms.h"

#include <gtest/gtest.h>

#include <tuple>

#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class DemoCompanyTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir root(m_dir.path());
        ASSERT_TRUE(root.mkdir(QStringLiteral("schema")) && root.mkdir(QStringLiteral("out")));
        // The company's files, gathered flat as an installed program has them.
        const QStringList files = schema::CompanySchemaFiles(marel::testing::CompanySchemaDir());
        ASSERT_FALSE(files.isEmpty());
        for (const QString &f : files)
            ASSERT_TRUE(QFile::copy(f, schemaFile(QFileInfo(f).fileName())));
    }

    QString schemaFile(const QString &name) const { return m_dir.filePath(QStringLiteral("schema/") + name); }
    QString target() const { return m_dir.filePath(QStringLiteral("out/demo.db")); }
    QStringList leftInOut() const
    {
        return QDir(m_dir.filePath(QStringLiteral("out")))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // Exit code and standard error of one run.
    // More: variables added to the environment; the file target() is the
    // last argument unless ToFile is false.
    // Input: what standard input gives the tool.
    std::pair<int, QString> run(const QStringList &options = {}, const QProcessEnvironment &more = {},
                                bool toFile = true, const QByteArray &input = {}) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MAREL_SCHEMA_DIR"), m_dir.filePath(QStringLiteral("schema")));
        env.insert(more);
        p.setProcessEnvironment(env);
        p.start(marel::testing::BuildTreePath(QStringLiteral(MAREL_DEMO_COMPANY)),
                toFile ? options + QStringList{target()} : options);
        p.write(input);
        p.closeWriteChannel();
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return {-1, QStringLiteral("(did not finish)")};
        }
        const int code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        m_output = QString::fromUtf8(p.readAllStandardOutput());
        return {code, QString::fromUtf8(p.readAllStandardError())};
    }

    // The password the last run printed after Marker, up to the line's end.
    QString printedPassword(const QString &marker) const
    {
        const qsizetype at = m_output.indexOf(marker);
        if (at < 0)
            return {};
        const qsizetype from = at + marker.size();
        return m_output.mid(from, m_output.indexOf(u'\n', from) - from).trimmed();
    }
    mrl::db::Database openAs(const QString &login, const QString &password, const QString &name) const
    {
        mrl::db::ConnectionParams p;
        p.engine = mrl::db::Engine::SQLite;
        p.path = target();
        p.user = login;
        p.password = password;
        return mrl::db::Database::open(p, name);
    }

    QTemporaryDir m_dir;
    mutable QString m_output; // standard output of the last run
};

QByteArray nestedSchema()
{
    QByteArray bytes = "object TDataBaseInfo\r\n";
    for (int level = 0; level < 100000; ++level)
        bytes += "  Tables = < item\r\n";
    return bytes;
}

const char kBadTableName[] =
    "object TDataBaseInfo\r\n"
    "  Tables = <\r\n"
    "    item\r\n"
    "      DisplayName = 'BAD NAME'\r\n"
    "      Columns = <>\r\n"
    "      SKeys = <>\r\n"
    "      FKeys = <>\r\n"
    "      Hide = False\r\n"
    "      MaxColNum = 0\r\n"
    "    end>\r\n"
    "  Procedures = <>\r\n"
    "  Triggers = <>\r\n"
    "  Commands = <>\r\n"
    "  MaxOUType = 0\r\n"
    "end\r\n";

TEST_F(DemoCompanyTool, AFailedRunLeavesNoFileAndTheNextRunMakesTheDatabase)
{
    struct Case { const char *what; std::function<void()> spoil; QString message; };
    const QString endless = schemaFile(QStringLiteral("zz_endless.scm"));
    const QString added = schemaFile(QStringLiteral("zz_added.scm"));
    const auto write = [&](const QByteArray &bytes) {
        QFile f(added);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const QString odd = schemaFile(QStringLiteral("zz_odd.scm"));
    const QByteArray oddName = QFile::encodeName(odd);
    const Case cases[] = {
        {"a link to an endless device", [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), endless)); },
         QStringLiteral("zz_endless.scm»: это не обычный файл")},
        {"a named pipe", [&] { QFile::remove(endless); ASSERT_EQ(::mkfifo(oddName.constData(), 0600), 0); },
         QStringLiteral("zz_odd.scm»: это не обычный файл")},
        {"a socket",
         [&] {
             QFile::remove(odd);
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             ASSERT_LT(size_t(oddName.size()), sizeof addr.sun_path);
             std::memcpy(addr.sun_path, oddName.constData(), size_t(oddName.size()));
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
             ::close(fd);
         },
         QStringLiteral("zz_odd.scm»: это не обычный файл")},
        {"a link to nothing",
         [&] { QFile::remove(odd); ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("gone.scm")), odd)); },
         QStringLiteral("zz_odd.scm»: это не обычный файл")},
        {"collections nested without end", [&] { QFile::remove(odd); write(nestedSchema()); },
         QStringLiteral("коллекции вложены глубже 32 уровней")},
        {"a table the engine refuses, found once the file is made", [&] { write(kBadTableName); },
         QStringLiteral("Недопустимое имя таблицы «BAD NAME»")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        const auto [code, errors] = run();
        EXPECT_EQ(code, 1) << errors.toStdString();
        EXPECT_TRUE(errors.contains(c.message)) << errors.toStdString();
        EXPECT_EQ(leftInOut(), QStringList());
    }

    QFile::remove(added);
    const auto [code, errors] = run();
    EXPECT_EQ(code, 0) << errors.toStdString();
    EXPECT_EQ(leftInOut(), QStringList{QStringLiteral("demo.db")});
    // An existing file is left as it is.
    EXPECT_EQ(run().first, 1);
}

// A run stopped by a signal while it builds removes the half-made
// database and its journal files, and ends as the signal says.
TEST_F(DemoCompanyTool, ARunStoppedByASignalLeavesNothing)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MAREL_SCHEMA_DIR"), m_dir.filePath(QStringLiteral("schema")));
        p.setProcessEnvironment(env);
        // Many generated documents: the run is still building when the signal comes.
        p.start(marel::testing::BuildTreePath(QStringLiteral(MAREL_DEMO_COMPANY)),
                {QStringLiteral("--documents"), QStringLiteral("1000000"), target()});
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForStarted());
        // Waits for the building file (a safety bound only).
        bool building = false;
        for (QDeadlineTimer deadline(120000); !building && !deadline.hasExpired() && p.state() == QProcess::Running;) {
            building = !leftInOut().isEmpty();
            if (!building)
                p.waitForFinished(20);
        }
        ASSERT_TRUE(building) << leftInOut().join(u' ').toStdString() << p.readAllStandardError().toStdString();
        ::kill(pid_t(p.processId()), signal);
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(leftInOut(), QStringList());
    }
}

TEST_F(DemoCompanyTool, GeneratedDocumentsOfABenchmarkRegister)
{
    EXPECT_EQ(run({QStringLiteral("--documents"), QStringLiteral("-1")}).first, 2);
    EXPECT_EQ(run({QStringLiteral("--documents"), QStringLiteral("много")}).first, 2);
    EXPECT_EQ(leftInOut(), QStringList());
    const auto [code, errors] = run({QStringLiteral("--documents"), QStringLiteral("40")});
    ASSERT_EQ(code, 0) << errors.toStdString();
    mrl::db::ConnectionParams p;
    p.engine = mrl::db::Engine::SQLite;
    p.path = target();
    p.user = QStringLiteral("admin");
    p.password = printedPassword(QStringLiteral("write it down): "));
    mrl::db::Database db = mrl::db::Database::open(p, QStringLiteral("DEMO_DOCS"));
    const int demo = db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_NAKL WHERE BRIEFORG NOT LIKE 'ORG%'"))
                         .toInt();
    EXPECT_GT(demo, 0) << "the demo's own documents stay";
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_NAKL")).toInt(), demo + 40);
    // Every generated document has 1 to 20 lines, all four kinds are there.
    mrl::db::Query q(db, QStringLiteral("SELECT MIN(c), MAX(c), COUNT(DISTINCT k) FROM (SELECT n.UNICUM_NUM, n.TYPE_DOC k,"
                                        " COUNT(m.UNICUM_NUM) c FROM SCL_NAKL n LEFT JOIN SCL_MOVE m ON m.UNICUM_NUM ="
                                        " n.UNICUM_NUM WHERE n.BRIEFORG LIKE 'ORG%'"
                                        " GROUP BY n.UNICUM_NUM, n.TYPE_DOC) d"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_GE(q.value(0).toInt(), 1);
    EXPECT_LE(q.value(1).toInt(), 20);
    EXPECT_EQ(q.value(2).toInt(), 4);
    db.remove();
}

// The debt hold can be tried on the demo: the seller is refused
// "OutCntrlSrok" and the debtor has an overdue invoice, the supervisor may
// release the hold with the password printed for him, and a wrong password
// releases nothing.
// The render tool opens the company with the owner's password line as typed
// (its end aside) and prints a document named by its number and kind.
TEST_F(DemoCompanyTool, TheRenderToolTakesThePasswordLineAsTypedAndTheDocumentByNumber)
{
    const auto [made, errors] = run();
    ASSERT_EQ(made, 0) << errors.toStdString();
    const QByteArray password = printedPassword(QStringLiteral("password (shown only now, write it down): ")).toUtf8();
    ASSERT_FALSE(password.isEmpty()) << m_output.toStdString();
    struct Case {
        const char *what;
        QByteArray input;
        QStringList document;
        int code;
        const char *message; // in the output when the run fails
    };
    const Case cases[] = {
        {"LF", password + "\n", {"--document", "15", "--kind", "Р"}, 0, ""},
        {"CR LF, the kind by its tab", password + "\r\n", {"--document", "7", "--kind", "Счета"}, 0, ""},
        {"without a line end, a number one kind has", password, {"--document", "16"}, 0, ""},
        {"by id", password + "\n", {"--id", "3"}, 0, ""},
        {"a trailing blank is part of the password", password + " \n", {"--document", "15", "--kind", "Р"}, 1, ""},
        {"a leading blank too", " " + password + "\n", {"--document", "15", "--kind", "Р"}, 1, ""},
        {"a NUL refuses the line", password + QByteArray(1, '\0') + "x\n", {"--document", "15", "--kind", "Р"}, 1,
         "нулевой байт"},
        {"no such document", password + "\n", {"--document", "15", "--kind", "П"}, 1, "Документ Прих.Накл. 15 не найден"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString pdf = m_dir.filePath(QStringLiteral("out/torg12.pdf"));
        QFile::remove(pdf);
        QProcess p;
        p.start(marel::testing::BuildTreePath(QStringLiteral(MAREL_RENDER_FORM)),
                QStringList{QStringLiteral("--form"), QStringLiteral("NAKL6"), QStringLiteral("--company"), target()}
                    + c.document + QStringList{QStringLiteral("--pdf"), pdf});
        p.write(c.input);
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), c.code) << out.toStdString();
        EXPECT_EQ(QFile::exists(pdf), c.code == 0) << out.toStdString();
        EXPECT_TRUE(out.contains(QString::fromUtf8(c.message))) << out.toStdString();
    }
}

TEST_F(DemoCompanyTool, ASellerADebtorAndASupervisorForTheDebtHold)
{
    srv::installProcedures();
    const auto [code, errors] = run();
    ASSERT_EQ(code, 0) << errors.toStdString();
    const QString seller = printedPassword(QStringLiteral("login seller (продавец), password (shown only now): "));
    const QString supervisor = printedPassword(QStringLiteral("login supervisor (старший), password (shown only now): "));
    ASSERT_FALSE(seller.isEmpty()) << m_output.toStdString();
    ASSERT_FALSE(supervisor.isEmpty()) << m_output.toStdString();
    mrl::db::Database db = openAs(QStringLiteral("seller"), seller, QStringLiteral("DEMO_SELLER"));
    const tvrx::TRightsModel rights(db);
    EXPECT_FALSE(rights.IsFunctionAllowed(QStringLiteral("OutCntrlSrok")));
    // A period closed on the demo is closed for the seller too.
    EXPECT_FALSE(rights.IsFunctionAllowed(QStringLiteral("CORR_CLOSE")));
    EXPECT_TRUE(rights.IsFunctionAllowedForLogin(QStringLiteral("supervisor"), QStringLiteral("CORR_CLOSE")));
    EXPECT_TRUE(rights.IsFunctionAllowed(QStringLiteral("CORR_RHNAKL")));
    EXPECT_TRUE(rights.IsFunctionAllowedForLogin(QStringLiteral("supervisor"), QStringLiteral("OutCntrlSrok")));
    EXPECT_DOUBLE_EQ(tvrx::ReadOwingLimit(db), 0);
    tvrx::TOverdueQuery debtor;
    debtor.orgCode = QStringLiteral("ДОЛЖНИК");
    debtor.recipient = QStringLiteral("ООО «Должник»");
    debtor.allWarehouses = false;
    debtor.warehouses = {db.scalar(QStringLiteral("SELECT MIN(ID_SCLAD) FROM SCLAD_R")).toInt()};
    EXPECT_TRUE(tvrx::HasOverdueInvoices(db, debtor, QDateTime::currentDateTime()));
    EXPECT_TRUE(tvrx::CheckSupervisorLogin(db, {QStringLiteral("supervisor"), supervisor}, QStringLiteral("OutCntrlSrok")));
    EXPECT_THROW(tvrx::CheckSupervisorLogin(db, {QStringLiteral("supervisor"), seller}, QStringLiteral("OutCntrlSrok")),
                 mrl::Error);
    db.remove();
}

TEST_F(DemoCompanyTool, TheClientFolderGetsTheDemoPrintFormLists)
{
    const QString client = m_dir.filePath(QStringLiteral("client"));
    ASSERT_TRUE(QDir().mkpath(client));
    const auto [code, errors] = run({QStringLiteral("--client"), client});
    ASSERT_EQ(code, 0) << errors.toStdString();
    tvrx::Config().clientFolder = client;
    for (const char *section : {"Reestr1", "Расх", "ГАСТРОНМ\\Расх"}) {
        tvrx::TSetRptFileData set;
        set.Load(QString::fromUtf8(section));
        EXPECT_GT(set.Count(), 0) << section;
    }
    // The demo buyer's file for payment entry's DBF import, rows to pay.
    const QString dbf = QDir(client).filePath(QString::fromLatin1(tvrx::kDemoPaymentDbf));
    ASSERT_TRUE(QFileInfo::exists(dbf));
    EXPECT_FALSE(tvrx::ReadDbfPaymentRows(dbf).isEmpty());
    // The CRM's bills: the own firm sells from every warehouse, each bills its delivery as a service.
    const mrl::IniFile crmIni(QDir(client).filePath(QStringLiteral("CRM/mc.ini")));
    EXPECT_EQ(crmIni.readString("SCLAD", "S1"), QStringLiteral("ВЕКТОР"));
    EXPECT_FALSE(crmIni.readString("SCLAD", "D1").isEmpty());
    // Document lines to add from a file, and the new document's template.
    const QString lines = QDir(client).filePath(QString::fromLatin1(tvrx::kDemoDocLinesDbf));
    EXPECT_EQ(mrl::office::DbfReader(lines).rowCount(), 5);
    EXPECT_EQ(mrl::IniFile(QDir(client).filePath(QStringLiteral("ini_nakl.ini"))).readString("1", "EditRshOsnov"),
              QStringLiteral("Договор поставки"));
    // "Мои отчеты": the scripted form of the reports folder, its VBScript copy
    // and the bar-code label
    QStringList reports;
    for (const tvrx::TOutsideForm &f : tvrx::ReadOutsideForms(tvrx::OpenLocalDatabase(client, QStringLiteral("DemoTest")), 0))
        reports << f.path;
    EXPECT_EQ(reports, QStringList({"SCRIPT_JS.txt", "SCRIPT_VB.txt", "BARCODE_LABEL.txt"}));
    // "OLAP отчеты" of "Генерируемые отчеты": the demo's report file of the reports folder
    const QList<tvrx::TOutsideForm> olap =
        tvrx::ReadOutsideForms(tvrx::OpenLocalDatabase(client, QStringLiteral("DemoTest")), 7);
    ASSERT_EQ(olap.size(), 1);
    EXPECT_EQ(olap[0].path, QStringLiteral("Платежи по месяцам.cbf"));
}

// The same company in a new database of a PostgreSQL server: the tool
// connects as libpq's environment says, the demo's logins become roles of
// the server, and the seller works without administering anything.
class DemoCompanyOnServer : public DemoCompanyTool {
protected:
    void SetUp() override
    {
        DemoCompanyTool::SetUp();
        const auto server = mrl::dbtest::postgresTestServer();
        if (!server)
            GTEST_SKIP() << "needs the PostgreSQL test server (MAREL_TEST_PG_*)";
        m_server = *server;
        // The demo's staff roles are the server's, under fixed names: one
        // test at a time on a server, across test processes too.
        const QByteArray lock = QFile::encodeName(
            QDir::temp().filePath(QStringLiteral("marel-demo-roles-%1-%2.lock").arg(m_server.host).arg(m_server.port)));
        m_rolesLock = ::open(lock.constData(), O_RDWR | O_CREAT, 0600);
        ASSERT_GE(m_rolesLock, 0);
        ASSERT_EQ(::flock(m_rolesLock, LOCK_EX), 0);
        m_database = QStringLiteral("demo_") + mrl::dbtest::uniqueSuffix();
        m_owner = QStringLiteral("owner_") + mrl::dbtest::uniqueSuffix().left(12);
        m_admin = mrl::db::Database::open(m_server, QStringLiteral("DEMO_SERVER_") + mrl::dbtest::uniqueSuffix());
    }
    void TearDown() override
    {
        dropWhatWasMade();
        if (m_rolesLock >= 0)
            ::close(m_rolesLock); // lets the next test have the roles' names
    }
    void dropWhatWasMade()
    {
        if (m_admin.isNull())
            return;
        for (mrl::db::Database &db : m_open)
            db.remove();
        QStringList roles{m_owner, QStringLiteral("seller"), QStringLiteral("supervisor"), QStringLiteral("sellers"),
                          QStringLiteral("zakup"), QStringLiteral("manager2")};
        for (const QString &database : m_databases) {
            try {
                mrl::db::ConnectionParams p = m_server;
                p.database = database;
                mrl::db::Database db = mrl::db::Database::open(p, QStringLiteral("DEMO_ROLES_") + mrl::dbtest::uniqueSuffix());
                mrl::db::Query q(db, QStringLiteral("SELECT NAME FROM MRL_ROLES WHERE ADMINS OR LOGINS"));
                q.exec();
                while (q.next())
                    roles << q.value(0).toString();
                db.remove();
            } catch (const std::exception &) {
                // No such database, or no catalogue in it.
            }
            m_admin.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(database));
        }
        for (const QString &role : roles)
            m_admin.exec(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(role));
        m_admin.remove();
    }

    // Exit code and standard error of a run onto Database of the test server.
    std::pair<int, QString> runOnServer(const QString &database, const QStringList &options = {})
    {
        m_databases << database;
        QProcessEnvironment env;
        env.insert(QStringLiteral("PGUSER"), m_server.user);
        env.insert(QStringLiteral("PGPASSWORD"), m_server.password);
        return run(QStringList{QStringLiteral("--login"), m_owner} + options
                       + QStringList{QStringLiteral("--server"), QStringLiteral("%1:%2").arg(m_server.host).arg(m_server.port),
                                     database},
                   env, false);
    }
    mrl::db::Database connectAs(const QString &login, const QString &password, const QString &database = {})
    {
        mrl::db::ConnectionParams p = m_server;
        p.database = database.isEmpty() ? m_database : database;
        p.user = login;
        p.password = password;
        mrl::db::Database db = mrl::db::Database::open(p, QStringLiteral("DEMO_AS_") + mrl::dbtest::uniqueSuffix());
        m_open << db;
        return db;
    }
    bool databaseExists(const QString &name)
    {
        return m_admin.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = :n"), {{"n", name}}).toInt() > 0;
    }

    mrl::db::ConnectionParams m_server;
    QString m_database, m_owner;
    mrl::db::Database m_admin;
    QStringList m_databases;
    QList<mrl::db::Database> m_open;
    int m_rolesLock = -1;
};

// --admin: the server login's password comes as the first line of standard
// input, never an argument; a wrong one stops the run before anything is
// made and is not echoed.
TEST_F(DemoCompanyOnServer, TheServerLoginsPasswordIsReadFromStandardInput)
{
    qunsetenv("PGPASSWORD");
    qunsetenv("PGPASSFILE");
    const QStringList options{QStringLiteral("--admin"), m_server.user, QStringLiteral("--server"),
                              QStringLiteral("%1:%2").arg(m_server.host).arg(m_server.port), m_database};
    m_databases << m_database;
    const QString wrong = QStringLiteral("не-тот-пароль-9");
    auto [code, errors] = run(options, {}, false, (wrong + u'\n').toUtf8());
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(errors.contains(wrong)) << errors.toStdString();
    EXPECT_FALSE(m_output.contains(wrong));
    EXPECT_FALSE(databaseExists(m_database));
    // The right one connects: a database the server has already is refused
    // by name, which only a connected run can tell.
    m_admin.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(m_database));
    std::tie(code, errors) = run(options, {}, false, (m_server.password + u'\n').toUtf8());
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(errors.contains(QStringLiteral("database %1 exists already").arg(m_database))) << errors.toStdString();
}

// One test, as the demo's login names are the server's: a second run that
// makes them again is refused.
TEST_F(DemoCompanyOnServer, TheSellerWorksAndAdministersNothingAndNothingIsMadeTwice)
{
    srv::installProcedures();
    // What the server has already, or cannot hold, stops the run.
    m_admin.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(m_database));
    auto [code, errors] = runOnServer(m_database);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(errors.contains(QStringLiteral("exists already"))) << errors.toStdString();
    EXPECT_TRUE(databaseExists(m_database));
    m_admin.exec(QStringLiteral("DROP DATABASE \"%1\"").arg(m_database));
    std::tie(code, errors) = runOnServer(QStringLiteral("demo-база"));
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(errors.contains(QStringLiteral("Недопустимое имя базы данных"))) << errors.toStdString();
    // So does a second database of a new period that is there already.
    const QString second = m_database + QStringLiteral("_2");
    m_databases << second;
    m_admin.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(second));
    std::tie(code, errors) = runOnServer(m_database, {QStringLiteral("--second"), second});
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(errors.contains(QStringLiteral("database %1 exists already").arg(second))) << errors.toStdString();
    EXPECT_FALSE(databaseExists(m_database));
    m_admin.exec(QStringLiteral("DROP DATABASE \"%1\"").arg(second));

    std::tie(code, errors) = runOnServer(m_database, {QStringLiteral("--second"), second});
    ASSERT_EQ(code, 0) << errors.toStdString();
    const QString owner = printedPassword(QStringLiteral("write it down): "));
    const QString seller = printedPassword(QStringLiteral("login seller (продавец), password (shown only now): "));
    ASSERT_FALSE(owner.isEmpty()) << m_output.toStdString();
    ASSERT_FALSE(seller.isEmpty()) << m_output.toStdString();
    EXPECT_TRUE(m_output.contains(QStringLiteral("%1:%2 %3").arg(m_server.host).arg(m_server.port).arg(m_database)));
    {
        mrl::db::Database db = connectAs(m_owner, owner);
        EXPECT_TRUE(mrl::db::LoginCatalogue(db).isOwner());
        EXPECT_EQ(db.exec(QStringLiteral("UPDATE nastr_values SET listuid = listuid")),
                  db.scalar(QStringLiteral("SELECT COUNT(*) FROM nastr_values")).toInt());
    }
    // The second database: an empty company of the same owner, with the exchange tables.
    EXPECT_TRUE(m_output.contains(QStringLiteral("empty company database for a new period created: %1:%2 %3")
                                      .arg(m_server.host).arg(m_server.port).arg(second)))
        << m_output.toStdString();
    {
        mrl::db::Database empty = connectAs(m_owner, owner, second);
        EXPECT_TRUE(mrl::db::LoginCatalogue(empty).isOwner());
        EXPECT_EQ(empty.scalar(QStringLiteral("SELECT COUNT(*) FROM SCLAD_R")).toInt(), 0);
        EXPECT_TRUE(empty.catalogue().tableExists(QStringLiteral("EXP_MOVE")));
    }
    mrl::db::Database db = connectAs(QStringLiteral("seller"), seller);
    EXPECT_GT(db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_ARTC")).toInt(), 0);
    const tvrx::TRightsModel rights(db);
    EXPECT_FALSE(rights.IsFunctionAllowed(QStringLiteral("OutCntrlSrok")));
    EXPECT_TRUE(rights.IsFunctionAllowed(QStringLiteral("CORR_RHNAKL")));
    db.exec(QStringLiteral("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME) VALUES (1, 'GRID', 'W=1', 'seller')"));
    for (const char *sql : {"UPDATE nastr_values SET listuid = listuid", "DELETE FROM SECURITY",
                            "UPDATE SCLAD_R SET D_1 = D_1"}) {
        SCOPED_TRACE(sql);
        try {
            db.exec(QString::fromLatin1(sql));
            ADD_FAILURE() << "the seller changed what the administrators keep";
        } catch (const mrl::db::SqlError &e) {
            EXPECT_EQ(e.kind(), mrl::db::SqlError::Kind::AccessDenied) << e.what();
        }
    }

    // The logins are there now: another database for the same demo is
    // refused before it is made, and the first keeps its owner.
    const QString other = QStringLiteral("demo_") + mrl::dbtest::uniqueSuffix();
    std::tie(code, errors) = runOnServer(other);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(errors.contains(QStringLiteral("На сервере уже есть пользователи или группы: %1, seller, supervisor, sellers, zakup, manager2."
                                               ).arg(m_owner)))
        << errors.toStdString();
    EXPECT_FALSE(databaseExists(other));
    EXPECT_NO_THROW(connectAs(m_owner, owner));
}

// The empty company database of a new period: the same owner and password
// open it, it holds the schema (the exchange tables too) and no warehouse;
// a second run touches neither file.
TEST_F(DemoCompanyTool, TheSecondDatabaseIsAnEmptyCompanyOfTheSameOwner)
{
    const QString second = m_dir.filePath(QStringLiteral("out/demo-2.db"));
    const auto [code, errors] = run({QStringLiteral("--second"), second});
    ASSERT_EQ(code, 0) << errors.toStdString();
    const QString password = printedPassword(QStringLiteral("password (shown only now, write it down): "));
    mrl::db::ConnectionParams p;
    p.engine = mrl::db::Engine::SQLite;
    p.path = second;
    p.user = QStringLiteral("admin");
    p.password = password;
    mrl::db::Database db = mrl::db::Database::open(p, QStringLiteral("DEMO_SECOND_TEST"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCLAD_R")).toInt(), 0);
    EXPECT_TRUE(db.catalogue().tableExists(QStringLiteral("EXP_MOVE")));
    db.remove();
    p.password = QStringLiteral("не тот");
    EXPECT_THROW(mrl::db::Database::open(p, QStringLiteral("DEMO_SECOND_BAD")), mrl::Error);
    const QDateTime before = QFileInfo(second).lastModified();
    EXPECT_EQ(run({QStringLiteral("--second"), second}).first, 1);
    EXPECT_EQ(QFileInfo(second).lastModified(), before);
}

// The demo's halls of the Datascan, PosMaster, Katran 5 and Katran 6 programs: each register's
// sales become one invoice of as many lines as their files hold, and each
// hall's goods go out to its program.
TEST_F(DemoCompanyTool, TheDemosPointOfSaleHallsExchangeThroughTheirDrivers)
{
    srv::installProcedures();
    const QString client = m_dir.filePath(QStringLiteral("client"));
    ASSERT_TRUE(QDir().mkpath(client));
    const auto [code, errors] = run({QStringLiteral("--client"), client});
    ASSERT_EQ(code, 0) << errors.toStdString();
    tvrx::Config().clientFolder = client;
    const QString ecr = QDir(client).filePath(QStringLiteral("ecr"));
    qputenv("MAREL_POSMASTER_DATA", QDir(ecr).filePath(QStringLiteral("posmaster")).toLocal8Bit());
    cashlink::SetPosMasterLibraryFolder(
        QFileInfo(marel::testing::BuildTreePath(QStringLiteral(MAREL_POSMASTER_LIBRARY))).absolutePath());
    mrl::db::Database db =
        openAs(QStringLiteral("admin"), printedPassword(QStringLiteral("write it down): ")), QStringLiteral("DEMO_HALLS"));
    tvrx::TOflClassRegistry registry;
    cashlink::RegisterClasses(&registry);
    tvrx::TOfflineExchange ex{db, &registry, nullptr, {}, ecr, {}};
    // The Katran 5 server of the test's own session bus reads its folder: the demo's files go there.
    const QString katran = marel::testing::SessionBus(
        {{QStringLiteral("ru.marel.Katran5"), marel::testing::BuildTreePath(QStringLiteral(MAREL_KATRAN5_SERVER))},
         {QStringLiteral("ru.marel.Katran6"), marel::testing::BuildTreePath(QStringLiteral(MAREL_KATRAN5_SERVER)) + QStringLiteral(" --katran6")}});
    ASSERT_FALSE(katran.isEmpty());
    for (const QString &f : QDir(katran).entryList(QDir::Files))
        QFile::remove(QDir(katran).filePath(f));
    ASSERT_TRUE(QFile::copy(QDir(ecr).filePath(QStringLiteral("katran5/sales1.txt")),
                            QDir(katran).filePath(QStringLiteral("sales1.txt"))));
    const struct {
        const char *hall;
        QString sales;
        QString goods;
    } halls[] = {{"Касса POS \"Аккорд\"", QDir(ecr).filePath("akkord/rep_1.dbf"), QDir(ecr).filePath("akkord/tov_1.dbf")},
                 {"Касса PosMaster", QDir(ecr).filePath("posmaster/0/desk1.txt"),
                  QDir(ecr).filePath("posmaster/1/products.txt")},
                 {"Касса Катран 5", QDir(katran).filePath("sales1.txt"), QDir(katran).filePath("products.txt")},
                 {"Касса Катран 6", QDir(katran).filePath("sales1.txt"), QDir(katran).filePath("products1.txt")},
                 {"Касса Катран 6 МО", QDir(katran).filePath("sales2.txt"), QDir(katran).filePath("products2.txt")}};
    for (const auto &h : halls) {
        mrl::db::Query q(db, QStringLiteral("SELECT KTRN_ID, DEVICE_GUID, DEVICE_DATA_STREAM FROM SCL_KLIST"
                                            " WHERE KTRN_DESCRIPTION = :d"));
        q.bind(QStringLiteral("d"), QString::fromUtf8(h.hall));
        q.exec();
        ASSERT_TRUE(q.next()) << h.hall;
        const int hall = q.value(0).toInt();
        auto device = tvrx::CreateDeviceFromSettings(registry, q.value(1).toString(), q.value(2).toByteArray(), ecr);
        ASSERT_NE(device, nullptr) << h.hall;
        // The servers share the test's folder: the Katran 6 halls' files come as the one before is taken.
        if (h.sales.startsWith(katran) && !QFile::exists(h.sales)) {
            ASSERT_TRUE(QFile::copy(QDir(ecr).filePath(QStringLiteral("katran6/") + QFileInfo(h.sales).fileName()), h.sales));
        }
        ASSERT_TRUE(QFileInfo(h.sales).size() > 0) << h.hall;
        // The 6.5 hall reads the day of its sales, the day the demo was built.
        if (auto clock = ofl::query<cashlink::IKatranClock>(device)) {
            QFile f(h.sales);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QDate built = cashlink::ParseKatranMoment(QString::fromUtf8(f.readLine()).section(u';', 7, 7)).date();
            ASSERT_TRUE(built.isValid()) << h.hall;
            clock->SetToday([built] { return built; });
        }
        ASSERT_TRUE(tvrx::ImportHallSales(ex, hall, device)) << h.hall;
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_ECR E JOIN SCL_NAKL N ON N.UNICUM_NUM = E.UNICUM_NUM"
                                           " WHERE E.KTRN_ID = :k"),
                            {{"k", hall}})
                      .toInt(),
                  1)
            << h.hall << " " << ex.notices.join(" | ").toStdString();
        EXPECT_GT(db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_ECR_SALE S JOIN SCL_ECR E ON E.ID_CODE = S.ID_CODE"
                                           " WHERE E.KTRN_ID = :k"),
                            {{"k", hall}})
                      .toInt(),
                  1)
            << h.hall;
        ASSERT_TRUE(tvrx::ExportHallProducts(ex, hall, device, true)) << h.hall;
        EXPECT_GT(QFileInfo(h.goods).size(), 0) << h.hall;
    }
    cashlink::SetPosMasterLibraryFolder({});
    qunsetenv("MAREL_POSMASTER_DATA");
    db.remove();
}

} // namespace
