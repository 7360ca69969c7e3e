// The scenario file and the maintenance commands on both engines, through a
// window stand-in that answers the questions and records what it was told.

#include "admin/model/Maintenance.h"

#include "Schema/PrepareDb.h"
#include "Schema/tests/ScmText.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Query.h"
#include "platform/db/testing/TestDatabases.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace admin::test {
namespace {

using mrl::db::Engine;
using schema::test::Col;
using schema::test::columnsText;
using schema::test::schemaText;
using schema::test::tableText;

// The smallest schema file used here: one table with the single column ID. Finding the table by
// name is then enough to show that the file was applied.
QByteArray maintenanceTable(const char *name)
{
    return schemaText({tableText(name, columnsText({{"ID", "int", 4, false, false, nullptr}}), "ID")});
}

// The fixture is itself the window that TMaintenance talks to. A test sets the answers (newName,
// replaceFile, chosenFile, chosenFolder, answer), runs a command, and then reads told for the
// questions and messages in the order they came.
class MaintenanceTest : public ::testing::TestWithParam<Engine>, public IMaintenanceUi {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        if (GetParam() == Engine::PostgreSQL) {
            const auto server = mrl::dbtest::postgresTestServer();
            if (!server)
                GTEST_SKIP() << "no PostgreSQL test server";
            m_job = schema::CreateMakeDBReady(server->serverName());
            m_job->SetLogin(server->user);
            m_job->SetPassword(server->password);
        } else {
            // The SQLite databases get a folder of their own, apart from the program and company
            // folders that the tests fill with files.
            QDir(m_dir.path()).mkpath(QStringLiteral("data"));
            m_job = schema::CreateMakeDBReady(QStringLiteral("sqlite:") + m_dir.filePath(QStringLiteral("data")));
            m_job->SetLogin(QStringLiteral("admin"));
            m_job->SetPassword(QStringLiteral("Пароль 1"));
        }
        m_job->SetConnected(true);
        // The company schema: one table, so that a rebuild is cheap to see.
        m_oldSchemaDir = qEnvironmentVariable("MAREL_SCHEMA_DIR");
        m_hadSchemaDir = qEnvironmentVariableIsSet("MAREL_SCHEMA_DIR");
        write(QStringLiteral("company/goods.scm"), maintenanceTable("COMPANY_GOODS"));
        // Set before any command runs; REBUILD takes its schema files from this folder, so
        // COMPANY_GOODS in a database shows that a rebuild took place.
        qputenv("MAREL_SCHEMA_DIR", m_dir.filePath(QStringLiteral("company")).toUtf8());
        QDir(m_dir.path()).mkpath(QStringLiteral("program"));
    }
    void TearDown() override
    {
        if (m_hadSchemaDir)
            qputenv("MAREL_SCHEMA_DIR", m_oldSchemaDir.toUtf8());
        else
            qunsetenv("MAREL_SCHEMA_DIR");
        // TearDown also runs after a skipped or failed SetUp, when there may be no job yet.
        if (!m_job)
            return;
        // Leaves the current database first, since it may be among those to be dropped.
        m_job->SetDatabaseName(QString());
        QStringList existing;
        m_job->Databases()->List(existing);
        // A test may offer the same name twice, as after a failed creation. The list of existing
        // databases is read once, so a repeated name would be dropped twice.
        m_created.removeDuplicates();
        // A recorded name need not exist: the command may have failed before creating it or have
        // dropped it again.
        for (const QString &name : std::as_const(m_created))
            if (existing.contains(name))
                m_job->Databases()->Drop(name);
    }

    // --- the window stand-in -----------------------------------------------------
    std::optional<QString> AskNewDatabaseName() override
    {
        told << QStringLiteral("name?");
        // Recorded when offered, before the command creates anything, so that TearDown finds the
        // database even when the test stops half way.
        if (newName)
            m_created << *newName;
        // An empty optional stands for Cancel.
        return newName;
    }
    std::optional<QString> AskReplaceScenario(const QString &database, const QString &file) override
    {
        // The file goes in without its folder, which differs from run to run.
        told << QStringLiteral("replace? %1 %2").arg(database, QFileInfo(file).fileName());
        return replaceFile;
    }
    // Shares answer with AskOkCancel; the prefixes "confirm: " and "ask: " tell the two questions
    // apart in told.
    bool Confirm(const QString &text) override
    {
        told << QStringLiteral("confirm: ") + text;
        return answer;
    }
    bool AskOkCancel(const QString &text) override
    {
        told << QStringLiteral("ask: ") + text;
        return answer;
    }
    void InformYes(const QString &text) override { told << QStringLiteral("yes: ") + text; }
    void Inform(const QString &text) override { told << QStringLiteral("info: ") + text; }
    void ShowResult(const QString &caption, const QStringList &messages) override
    {
        // The message lines are kept outside told, so that told holds one entry for each call.
        told << QStringLiteral("result: ") + caption;
        resultMessages = messages;
    }
    std::optional<QString> ChooseFile(bool schemaFile) override
    {
        told << (schemaFile ? QStringLiteral("open scm") : QStringLiteral("open sql"));
        return chosenFile;
    }
    std::optional<QString> BrowseFolder(const QString &start, const QString &caption) override
    {
        told << QStringLiteral("folder: ") + caption;
        // The folder dialog has to open in the program's folder.
        EXPECT_EQ(start, program());
        return chosenFolder;
    }
    void DatabasesChanged(const QString &name) override { told << QStringLiteral("list: ") + name; }

    // --- helpers ------------------------------------------------------------------
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    QString program() const { return path(QStringLiteral("program")); }
    // Creates missing parent folders and replaces an existing file. A failed open ends this helper
    // alone; the test goes on with the failure recorded.
    void write(const QString &relative, const QByteArray &bytes)
    {
        const QString p = path(relative);
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << p.toStdString();
        f.write(bytes);
    }
    void scenario(const QString &text, const QString &relative = QStringLiteral("program/MarAdmin.scn"))
    {
        // The byte order mark marks the file as UTF-8, which the Cyrillic captions in some
        // scenarios need.
        write(relative, text.toUtf8().prepend("\xEF\xBB\xBF"));
    }
    // Made anew for each command, so nothing passes from one to the next except through the job,
    // the files and this fixture.
    TMaintenance maintenance() { return TMaintenance(*m_job, *this, program()); }
    // A database of the test, made and current.
    QString newDatabase()
    {
        const QString name = QStringLiteral("m") + mrl::dbtest::uniqueSuffix();
        // Recorded by hand, because no command asks for this name.
        m_created << name;
        m_job->Databases()->Create(name);
        m_job->SetDatabaseName(name);
        return name;
    }
    // Gives a name and records nothing; it reaches m_created once a command asks for it through
    // AskNewDatabaseName.
    QString uniqueName()
    {
        return QStringLiteral("m") + mrl::dbtest::uniqueSuffix();
    }
    // Looks in the job's current database, so its answer depends on which one the last command
    // left selected.
    bool hasTable(const char *table) { return m_job->GetServerDatabase().catalogue().tableExists(QLatin1String(table)); }
    QStringList databases()
    {
        QStringList list;
        m_job->Databases()->List(list);
        return list;
    }
    // The message of the error F raises; Abort gives "abort".
    static QString outcome(const std::function<void()> &f)
    {
        // Success gives an empty string. Any other exception type passes through and fails the
        // test.
        try {
            f();
        } catch (const mrl::Error &e) {
            return e.message();
        } catch (const mrl::Abort &) {
            return QStringLiteral("abort");
        }
        return {};
    }

    QTemporaryDir m_dir;
    std::shared_ptr<schema::IMakeDBReady> m_job;
    QStringList m_created;
    QString m_oldSchemaDir;
    bool m_hadSchemaDir = false;

    std::optional<QString> newName;
    std::optional<QString> replaceFile;
    std::optional<QString> chosenFile;
    std::optional<QString> chosenFolder;
    bool answer = true;
    QStringList told;
    QStringList resultMessages;
};

// Scenario files carried out by "Замена версии серверной  части Tavrix" on a
// fresh database: which tables it leaves and what the user is told.
struct ReplaceCase {
    const char *name;
    // Written as MarAdmin.scn before the case runs.
    const char *scenario;
    const char *present;  // tables there afterwards, blank-separated
    const char *absent;   // tables not there
    // The text "no such table" is a marker and not a message start: the engines word that error
    // differently, so the test looks for the table's name instead.
    const char *outcome;  // error message start, "abort" or "" for success
    bool resultWindow;
    bool postgresOnly;
};

// A loadscm line in [SCLBASE] makes [ZAMENA] count for nothing. EI values match in capitals only,
// and an unmatched one is passed over while the next line still runs. ES paths start from the
// scenario's folder, with blanks around "=" and backslashes accepted. A failing line stops the
// rest: TD stays, TB is not made. When the server sent messages before the error, they are shown
// in the result window and the command ends with Abort, so no second error appears.
const ReplaceCase kReplaceCases[] = {
    {"schema_section_wins", "[SCLBASE]\nloadscm=scm/a.scm\n[ZAMENA]\nES=b.sql\n", "TA", "TB", "", false, false},
    {"lower_case_rebuild_is_ignored", "[ZAMENA]\nEI=rebuild\nES=b.sql\n", "TB", "COMPANY_GOODS", "", false, false},
    {"upper_case_rebuild_runs", "[ZAMENA]\nEI=REBUILD\nEI=GRANTALL\n", "COMPANY_GOODS", "TB", "", false, false},
    {"es_from_the_files_folder", "[ZAMENA]\n\nES=sql/prc.sql\nES = sql\\b2.sql\n", "TC TB2", "", "", false, false},
    {"failing_es_without_messages", "[ZAMENA]\nES=bad.sql\nES=b.sql\n", "TD", "TB", "no such table", false, false},
    {"failing_es_with_messages", "[ZAMENA]\nES=notice.sql\nES=b.sql\n", "TE", "TB", "abort", true, true},
    {"empty_section", "[ZAMENA]\n; nothing\n", "", "", "В файле ", false, false},
    {"missing_es_file", "[ZAMENA]\nES=none.sql\n", "", "", "", false, false},
};

// Runs the cases one after another over the same set of files; just the scenario and the database
// change between them.
TEST_P(MaintenanceTest, ReplaceServerPartCarriesOutTheScenario)
{
    write(QStringLiteral("program/scm/a.scm"), maintenanceTable("TA"));
    write(QStringLiteral("program/b.sql"), "CREATE TABLE TB (ID INTEGER);\n");
    write(QStringLiteral("program/sql/prc.sql"), "CREATE TABLE TC (ID INTEGER);\n");
    write(QStringLiteral("program/sql/b2.sql"), "CREATE TABLE TB2 (ID INTEGER);\n");
    // GO splits the file into batches, so TD is made before the failing SELECT is sent.
    write(QStringLiteral("program/bad.sql"), "CREATE TABLE TD (ID INTEGER);\nGO\nSELECT * FROM NO_SUCH_TABLE;\n");
    // DO and RAISE NOTICE are PostgreSQL's own, hence the postgresOnly mark on the case that runs
    // this file.
    write(QStringLiteral("program/notice.sql"),
          "CREATE TABLE TE (ID INTEGER);\nGO\nDO $$ BEGIN RAISE NOTICE 'half done'; END $$;\nGO\nSELECT * FROM NO_SUCH_TABLE;\n");
    const QString before = QDir::currentPath();
    for (const ReplaceCase &c : kReplaceCases) {
        SCOPED_TRACE(c.name);
        // Passes over this case alone; a skip would end the remaining ones too.
        if (c.postgresOnly && GetParam() != Engine::PostgreSQL)
            continue;
        scenario(QString::fromUtf8(c.scenario));
        // A new database for each case, or the tables of an earlier case would break the checks
        // for absent ones.
        const QString db = newDatabase();
        told.clear();
        replaceFile = path(QStringLiteral("program/MarAdmin.scn"));
        const QString got = outcome([&] { maintenance().ReplaceServerPart(); });
        // This case has to be tested first: its outcome field is empty, which the last branch
        // would take as success, yet an error naming the missing file is expected.
        if (QLatin1String(c.name) == QLatin1String("missing_es_file"))
            EXPECT_TRUE(got.contains(QLatin1String("none.sql"))) << got.toStdString();
        else if (QLatin1String(c.outcome) == QLatin1String("no such table"))
            EXPECT_TRUE(got.contains(QLatin1String("NO_SUCH_TABLE"), Qt::CaseInsensitive)) << got.toStdString();
        else if (*c.outcome)
            EXPECT_TRUE(got.startsWith(QString::fromUtf8(c.outcome))) << got.toStdString();
        else
            EXPECT_EQ(got, QString());
        // The success message must appear exactly when no error came out, so one comparison covers
        // both directions.
        EXPECT_EQ(told.contains(QStringLiteral("yes: Замена серверной части программы прошла успешно !")), got.isEmpty());
        EXPECT_EQ(told.filter(QStringLiteral("result: Ошибки выполнения внешнего запроса SQL из  файла ")).size(),
                  c.resultWindow ? 1 : 0);
        if (c.resultWindow) {
            // The notice sent before the failure must be among the lines shown.
            EXPECT_TRUE(resultMessages.join(u'\n').contains(QLatin1String("half done")));
        }
        // Splitting an empty string with SkipEmptyParts gives no parts, so "" means nothing to
        // check. The temporary byte array lives until the call returns, which keeps constData()
        // valid.
        for (const QString &t : QString::fromLatin1(c.present).split(u' ', Qt::SkipEmptyParts))
            EXPECT_TRUE(hasTable(t.toLatin1().constData())) << t.toStdString();
        for (const QString &t : QString::fromLatin1(c.absent).split(u' ', Qt::SkipEmptyParts))
            EXPECT_FALSE(hasTable(t.toLatin1().constData())) << t.toStdString();
        // Replacing the server part must leave the same database selected.
        EXPECT_EQ(db, m_job->GetDatabaseName());
    }
    // The commands may change the current folder to resolve file names, but have to put it back,
    // after errors too.
    EXPECT_EQ(QDir::currentPath(), before);
}

// What the command says when it finds no scenario or no commands, and that it reads the scenario
// without touching it.
TEST_P(MaintenanceTest, ReplaceServerPartMessages)
{
    told.clear();
    // Nothing is chosen in the question, and no scenario has been written yet.
    replaceFile.reset();
    newDatabase();
    EXPECT_EQ(outcome([&] { maintenance().ReplaceServerPart(); }), QStringLiteral("Файл выполнения замены версии не найден !"));
    // A file without the section names itself; a read-only one is read as it is.
    scenario(QStringLiteral("[OTHER]\nES=b.sql\n"));
    const QString scn = path(QStringLiteral("program/MarAdmin.scn"));
    QFile::setPermissions(scn, QFile::ReadOwner | QFile::ReadGroup);
    replaceFile = scn;
    EXPECT_EQ(outcome([&] { maintenance().ReplaceServerPart(); }),
              QStringLiteral("В файле %1 в секции [ZAMENA] не найдены команды для замены версии ! ").arg(scn));
    write(QStringLiteral("program/b.sql"), "CREATE TABLE TB (ID INTEGER);\n");
    // scenario() writes over the same file, so the owner needs write access for a moment; the next
    // line but one takes it away again.
    QFile::setPermissions(scn, QFile::ReadOwner | QFile::WriteOwner);
    scenario(QStringLiteral("[ZAMENA]\nES=b.sql\n"));
    QFile::setPermissions(scn, QFile::ReadOwner);
    EXPECT_EQ(outcome([&] { maintenance().ReplaceServerPart(); }), QString());
    EXPECT_TRUE(hasTable("TB"));
    // Nothing else may appear beside the scenario, such as a temporary or converted copy. QDir
    // sorts without regard to case, so b.sql comes first.
    EXPECT_EQ(QDir(QFileInfo(scn).absolutePath()).entryList(QDir::Files), QStringList({"b.sql", "MarAdmin.scn"}));

    // A section far longer than the old 8192-character buffer is read whole.
    QFile::setPermissions(scn, QFile::ReadOwner | QFile::WriteOwner);
    // 600 lines of 27 to 29 characters with the heading make 17299, more than twice the old limit.
    // The EI values match no command and do nothing.
    QString longSection = QStringLiteral("[ZAMENA]\n");
    for (int i = 0; i < 600; ++i)
        longSection += QStringLiteral("EI=NOTHING_TO_DO_ON_LINE_%1\n").arg(i);
    write(QStringLiteral("program/c.sql"), "CREATE TABLE TLAST (ID INTEGER);\n");
    // The line that makes TLAST stands at the very end, so the table appears only if the section
    // was read to its last line.
    scenario(longSection + QStringLiteral("ES=c.sql\n"));
    ASSERT_GT(longSection.size(), 8192);
    EXPECT_EQ(outcome([&] { maintenance().ReplaceServerPart(); }), QString());
    EXPECT_TRUE(hasTable("TLAST"));
}

// Walks one command through its outcomes in turn: schema section, command lines, a failure that
// undoes itself, Cancel, and the errors that come before anything is made.
TEST_P(MaintenanceTest, AddWarehouseDatabase)
{
    // Both sections: the schema script alone builds the database.
    write(QStringLiteral("program/a.scm"), maintenanceTable("TA"));
    write(QStringLiteral("program/b.sql"), "CREATE TABLE TB (ID INTEGER);\n");
    scenario(QStringLiteral("[SCLBASE]\nloadscm=a.scm\n[CREATE DATABASE]\nES=b.sql\n"));
    newName = uniqueName();
    EXPECT_EQ(outcome([&] { maintenance().AddWarehouseDatabase(); }), QString());
    // The new database becomes the current one, and the hasTable checks below rely on that.
    EXPECT_EQ(m_job->GetDatabaseName(), *newName);
    EXPECT_TRUE(hasTable("TA"));
    EXPECT_FALSE(hasTable("TB"));
    // The list is refreshed last, with the new name to select.
    EXPECT_EQ(told.last(), QStringLiteral("list: ") + *newName);

    // The command lines when the schema section is empty.
    scenario(QStringLiteral("[SCLBASE]\n[CREATE DATABASE]\nEI=REBUILD\nES=b.sql\n"));
    newName = uniqueName();
    EXPECT_EQ(outcome([&] { maintenance().AddWarehouseDatabase(); }), QString());
    EXPECT_TRUE(hasTable("COMPANY_GOODS"));
    EXPECT_TRUE(hasTable("TB"));

    // A failing line drops the new database again, so the name can be tried again.
    const QString earlier = m_job->GetDatabaseName();
    scenario(QStringLiteral("[CREATE DATABASE]\nES=none.sql\n"));
    newName = uniqueName();
    told.clear();
    // The missing file comes to light only after the database was created, so the command has
    // something to undo here.
    EXPECT_TRUE(outcome([&] { maintenance().AddWarehouseDatabase(); }).contains(QLatin1String("none.sql")));
    EXPECT_FALSE(databases().contains(*newName));
    EXPECT_EQ(m_job->GetDatabaseName(), earlier);
    // The refreshed list selects the earlier database, not the one just dropped.
    EXPECT_EQ(told.last(), QStringLiteral("list: ") + earlier);
    write(QStringLiteral("program/none.sql"), "CREATE TABLE TN (ID INTEGER);\n");
    // The same name again, now that none.sql exists. It would fail if the first attempt had left
    // its database behind.
    EXPECT_EQ(outcome([&] { maintenance().AddWarehouseDatabase(); }), QString());
    EXPECT_TRUE(databases().contains(*newName));
    EXPECT_TRUE(hasTable("TN"));

    // Cancel, then the messages that stop the command before any database is
    // made: none of the names offered is made. (Other work on the server may
    // make and drop databases of its own meanwhile.)
    QStringList offered;
    // Captures offered by reference, so names added later are checked by the later calls as well.
    const auto noneMade = [&] {
        const QStringList now = databases();
        for (const QString &name : std::as_const(offered))
            EXPECT_FALSE(now.contains(name)) << name.toStdString();
    };
    scenario(QStringLiteral("[SCLBASE]\nloadscm=missing.scm\n"));
    newName = uniqueName();
    offered << *newName;
    // Unlike a missing ES file, a missing loadscm file is noticed before the database is made.
    EXPECT_TRUE(outcome([&] { maintenance().AddWarehouseDatabase(); }).contains(QLatin1String("missing.scm")));
    noneMade();
    newName.reset();
    // Cancel at the name question ends the command quietly, without an error.
    EXPECT_EQ(outcome([&] { maintenance().AddWarehouseDatabase(); }), QString());
    newName = uniqueName();
    offered << *newName;
    scenario(QStringLiteral("[CREATE DATABASE]\n"));
    // The message contains the new name, so the name is asked for before the section is found
    // empty.
    EXPECT_EQ(outcome([&] { maintenance().AddWarehouseDatabase(); }),
              QStringLiteral("В файле %1 в секции [CREATE DATABASE] не найдены команды для создания базы %2 ! ")
                  .arg(path(QStringLiteral("program/MarAdmin.scn")), *newName));
    QFile::remove(path(QStringLiteral("program/MarAdmin.scn")));
    EXPECT_EQ(outcome([&] { maintenance().AddWarehouseDatabase(); }), QStringLiteral("Файл для создания новой базы не найден !"));
    QFile::remove(path(QStringLiteral("company/goods.scm")));
    told.clear();
    // The scenario file is still missing at this point, yet the message is about the company
    // folder: that check comes first.
    EXPECT_EQ(outcome([&] { maintenance().AddWarehouseDatabase(); }),
              QStringLiteral("В папке %1 не найден файл *.scm, необходимый для создания базы ").arg(path(QStringLiteral("company"))));
    // The user is not asked for a name when the company schema is missing.
    EXPECT_TRUE(told.isEmpty());
    noneMade();
}

// Creating the accounting part stores its schema files in the database, in BH_CONFIG, from which
// they can be written back to a folder. The steps build on each other: the replacement and the
// restore work on the database created first.
TEST_P(MaintenanceTest, AccountingPartStoredAndRestored)
{
    write(QStringLiteral("program/buh/accounting.scm"),
          schemaText({tableText("BH_CONFIG",
                                columnsText({{"CF_ID", "varchar", 38, false, false, nullptr},
                                             {"CF_UST", "image", 16, true, false, nullptr}}),
                                "CF_ID")}));
    // This section lists bare file paths with no key in front, relative to the scenario's folder.
    scenario(QStringLiteral("[SCHEMABUH]\nbuh/accounting.scm\n"));
    newName = uniqueName();
    EXPECT_EQ(outcome([&] { maintenance().AddAccountingDatabase(); }), QString());
    EXPECT_TRUE(hasTable("BH_CONFIG"));

    // Refusing the question is not an error; the question stays the last entry because no result
    // message follows it.
    answer = false;
    EXPECT_EQ(outcome([&] { maintenance().ReplaceAccountingPart(); }), QString());
    EXPECT_EQ(told.last(), QStringLiteral("ask: Произвести замену серверной части бухгалтерии"));
    answer = true;
    EXPECT_EQ(outcome([&] { maintenance().ReplaceAccountingPart(); }), QString());
    EXPECT_EQ(told.last(), QStringLiteral("info: Замена серверной части бухгалтерии прошла успешно"));

    // The stored files come back into the folder chosen.
    QDir(m_dir.path()).mkpath(QStringLiteral("restored"));
    chosenFolder = path(QStringLiteral("restored"));
    EXPECT_EQ(outcome([&] { maintenance().RestoreAccountingSchema(); }), QString());
    // Restored under its bare name: the buh folder from the scenario's path is not recreated.
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("restored/accounting.scm"))));
    EXPECT_EQ(told.last(), QStringLiteral("folder: Выберите директорию для восстановления файлов схемы"));

    // A stored name leading out of the folder is refused, nothing written.
    mrl::db::Database db = m_job->GetServerDatabase();
    QByteArray stored = db.scalar(QStringLiteral("SELECT CF_UST FROM BH_CONFIG")).toByteArray();
    // Makes sure the replacement below has something to change; otherwise the refusal would be
    // tested on unaltered data.
    ASSERT_TRUE(stored.contains("accounting.scm"));
    // Both names are 14 bytes long, so the stored block keeps its size and the name is all that
    // differs.
    stored.replace("accounting.scm", "../counting.sc");
    db.exec(QStringLiteral("UPDATE BH_CONFIG SET CF_UST = :b"), {{QStringLiteral("b"), stored}});
    QDir(m_dir.path()).mkpath(QStringLiteral("restored2"));
    chosenFolder = path(QStringLiteral("restored2"));
    EXPECT_FALSE(outcome([&] { maintenance().RestoreAccountingSchema(); }).isEmpty());
    // Where "../counting.sc" would have ended up, one level above the chosen folder.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("counting.sc"))));
    EXPECT_TRUE(QDir(path(QStringLiteral("restored2"))).isEmpty());

    scenario(QStringLiteral("[SCHEMABUH]\n"));
    // The message names both the section and the scenario file, so the user knows where to add the
    // paths.
    EXPECT_EQ(outcome([&] { maintenance().ReplaceAccountingPart(); }),
              QStringLiteral("Не указаны файлы схемы\r\nСмотрите секцию [SCHEMABUH] в файле %1")
                  .arg(path(QStringLiteral("program/MarAdmin.scn"))));
}

// A line in [EXTRABASE] pairs a section name with a caption, and the section of that name lists
// the schema files. SHOP has such a section and EMPTY has none, which gives the good and the
// failing kind.
TEST_P(MaintenanceTest, ExtraBases)
{
    write(QStringLiteral("program/shop.scm"), maintenanceTable("SHOP_ITEMS"));
    scenario(QStringLiteral("[EXTRABASE]\nSHOP=Магазин\nEMPTY=Пустая\n[SHOP]\nloadscm=shop.scm\n"));
    const QList<TExtraBase> kinds = TScenarioFile(maintenance().ScenarioPath()).ExtraBases();
    // EMPTY is listed too: a kind whose section is missing still appears, and fails when it is
    // used.
    ASSERT_EQ(kinds.size(), 2);
    EXPECT_EQ(kinds[0].section, QStringLiteral("SHOP"));
    EXPECT_EQ(kinds[0].caption, QStringLiteral("Магазин"));

    newName = uniqueName();
    EXPECT_EQ(outcome([&] { maintenance().AddExtraDatabase(kinds[0]); }), QString());
    EXPECT_TRUE(hasTable("SHOP_ITEMS"));
    EXPECT_EQ(told.last(), QStringLiteral("info: Создание новой базы %1 завершено успешно").arg(*newName));

    // Works on the current database, the one the creation just before left selected; no name is
    // asked for.
    EXPECT_EQ(outcome([&] { maintenance().UpdateExtraDatabase(kinds[0]); }), QString());
    EXPECT_TRUE(told.contains(QStringLiteral("ask: Произвести замену базы %1 со структурой \"SHOP\"").arg(*newName)));
    EXPECT_EQ(told.last(), QStringLiteral("info: Обновление базы %1 завершено успешно").arg(*newName));

    // The first extra database exists by now, so the failing creation gets a name of its own to
    // look for.
    const QString failed = uniqueName();
    newName = failed;
    const QString message = QStringLiteral("Не указаны файлы схемы\r\nСмотрите секцию [EMPTY] в файле %1")
                                .arg(path(QStringLiteral("program/MarAdmin.scn")));
    EXPECT_EQ(outcome([&] { maintenance().AddExtraDatabase(kinds[1]); }), message);
    // No database may remain under the offered name after the failure.
    EXPECT_FALSE(databases().contains(failed));
    EXPECT_EQ(outcome([&] { maintenance().UpdateExtraDatabase(kinds[1]); }), message);
}

// Runs a single file chosen by the user on the current database, first as SQL and then as a
// schema.
TEST_P(MaintenanceTest, SqlAndSchemaFromFile)
{
    const QString db = newDatabase();
    write(QStringLiteral("files/x.sql"), "CREATE TABLE TX (ID INTEGER);\n");
    write(QStringLiteral("files/y.scm"), maintenanceTable("TY"));
    chosenFile = path(QStringLiteral("files/x.sql"));
    // The file is chosen but the confirmation refused, so nothing is run and no error is raised.
    answer = false;
    EXPECT_EQ(outcome([&] { maintenance().RunSqlFromFile(); }), QString());
    EXPECT_FALSE(hasTable("TX"));
    answer = true;
    EXPECT_EQ(outcome([&] { maintenance().RunSqlFromFile(); }), QString());
    EXPECT_TRUE(hasTable("TX"));
    // The last three entries belong to the confirmed run: file dialog, question, success message.
    // Those of the refused run stand before them.
    EXPECT_EQ(told.mid(told.size() - 3),
              QStringList({QStringLiteral("open sql"), QStringLiteral("confirm: Для базы %1 выполнить файл %2").arg(db, *chosenFile),
                           QStringLiteral("yes: Для базы %1 файл %2 выполнен !").arg(db, *chosenFile)}));
    chosenFile = path(QStringLiteral("files/y.scm"));
    EXPECT_EQ(outcome([&] { maintenance().RunSchemaFromFile(); }), QString());
    EXPECT_TRUE(hasTable("TY"));
    EXPECT_TRUE(told.contains(QStringLiteral("open scm")));
    // A chosen file that does not exist gives an error with its name in it.
    chosenFile = path(QStringLiteral("files/none.scm"));
    EXPECT_TRUE(outcome([&] { maintenance().RunSchemaFromFile(); }).contains(QLatin1String("none.scm")));
}

// Runs the tests above once for each engine. Without a PostgreSQL server that half is skipped and
// the SQLite half still runs.
INSTANTIATE_TEST_SUITE_P(Engines, MaintenanceTest, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const ::testing::TestParamInfo<Engine> &info) {
                             // The engine's name ends the test name, where GoogleTest accepts only
                             // letters, digits and underscores.
                             return mrl::db::engineName(info.param).toStdString();
                         });

} // namespace
} // namespace admin::test
