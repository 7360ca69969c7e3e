// The maintenance commands and the scripts reached from MarAdmin's window
// on both engines: the items the scenario file and the scripts folder show,
// a SQL file, a new warehouse database and a script run from the menus.

#include "admin/tests/ConsolFixture.h"
#include "testing/BuildTree.h"
#include "testing/QStringPrinter.h"

#include "admin/ConsolMaintenance.h"
#include "admin/model/AdminScripts.h"
#include "admin/model/Scenario.h"

#include "platform/base/Folders.h"
#include "platform/db/Catalogue.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>

namespace admin::test {
namespace {

// Prepares on disk what the console's menus are built from: a scripts folder with its runner, a
// scenario file, a SQL file and a schema folder. It has to be in place before a test calls
// openWindow.
class ConsolMaintenanceTest : public ConsolTest {
protected:
    void SetUp() override
    {
        ConsolTest::SetUp();
        // A skip in the base SetUp returns from that function only, so it must be asked for here
        // before going on.
        if (IsSkipped())
            return;
        // SetUp runs for each test and engine, but the commands are to be registered once per
        // process; a static initialiser runs a single time.
        static const bool registered = [] {
            RegisterConsolMaintenance();
            return true;
        }();
        (void)registered;
        ASSERT_TRUE(m_dir.isValid());
        m_program = mrl::folders::programFolder();
        m_scripts = tvrx::ProgramAddInFolder();
        // Scripts left in the folder would add menu items, and the test expects exactly one.
        QDir(m_scripts).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_scripts));
        ASSERT_TRUE(marel::testing::InstallBuiltFile(QStringLiteral(WSFRUN_LIBRARY),
                                                     m_scripts + QLatin1String(kScriptRunnerFile)));
        // The comment on the script's first line is the caption expected in the menu, and running
        // the script leaves SCRIPT_T behind as its trace.
        write(m_scripts + QStringLiteral("table.js"),
              "// Таблица сценария\ndatabase.ExecuteImmediate('CREATE TABLE SCRIPT_T (ID INTEGER)');\n");
        write(m_dir.filePath(QStringLiteral("company/goods.scm")), "");
        m_schemaDir = qgetenv("MAREL_SCHEMA_DIR");
        qputenv("MAREL_SCHEMA_DIR", QFile::encodeName(m_dir.filePath(QStringLiteral("company"))));
        write(m_program + QStringLiteral("sklad.sql"), "CREATE TABLE SKLAD_T (ID INTEGER);\n");
        // The file starts with the UTF-8 byte order mark, as it holds Cyrillic text. SHOP=Магазин
        // becomes the first entry under NUpdateExtra, and ES=sklad.sql is the SQL run for a new
        // warehouse database, which is why SKLAD_T must exist there.
        write(m_program + QLatin1String(kScenarioFileName),
              "\xEF\xBB\xBF[CREATE DATABASE]\nES=sklad.sql\n[EXTRABASE]\nSHOP=Магазин\n[SHOP]\nloadsql=sklad.sql\n");
    }
    void TearDown() override
    {
        ConsolTest::TearDown();
        qputenv("MAREL_SCHEMA_DIR", m_schemaDir);
        QDir(m_scripts).removeRecursively();
        QFile::remove(m_program + QLatin1String(kScenarioFileName));
    }
    static void write(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // ASSERT_TRUE returns from this helper only; the failure is recorded, but the caller goes
        // on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(bytes);
    }
    // Gives false for an item that does not exist as well as for a hidden one.
    bool visible(const char *item) const
    {
        QAction *a = window->Item(QLatin1String(item));
        return a && a->isVisible();
    }
    // Asks the database the job currently stands on, so the answer changes with the selection.
    bool hasTable(const char *table)
    {
        return window->Job().GetServerDatabase().catalogue().tableExists(QLatin1String(table));
    }

    QTemporaryDir m_dir;
    QString m_program, m_scripts;
    QByteArray m_schemaDir;
};

TEST_P(ConsolMaintenanceTest, CommandsFromTheMenusAndButtons)
{
    const QString db = makeDatabase();
    TFrmConsol &w = openWindow();
    for (const char *item : {"NReplaceTavrix", "NReplaceBuh", "NSqlFile", "NSchemaFile", "NRestoreBuhSchema",
                             "NUpdateExtra", "NScripts"})
        EXPECT_TRUE(visible(item)) << item;
    // isHidden() reports only an explicit hide, so the check holds whether or not the window
    // itself is on screen.
    EXPECT_FALSE(w.Button(QStringLiteral("BtnAddExtra"))->isHidden());
    ASSERT_TRUE(w.Item(QStringLiteral("NUpdateExtra"))->menu());
    EXPECT_EQ(w.Item(QStringLiteral("NUpdateExtra"))->menu()->actions().value(0)->text(), QStringLiteral("Магазин"));
    QMenu *scripts = w.Item(QStringLiteral("NScripts"))->menu();
    ASSERT_TRUE(scripts);
    // The runner library lies in the same folder and must not be listed as a script.
    ASSERT_EQ(scripts->actions().size(), 1);
    EXPECT_EQ(scripts->actions()[0]->text(), QStringLiteral("Таблица сценария"));

    // A SQL file on the selected database.
    selectDatabase(db);
    const QString file = m_program + QStringLiteral("sklad.sql");
    expectDialog<QFileDialog>([&](QFileDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Выберите файл для выполнения"));
        EXPECT_EQ(d.selectedNameFilter(), QStringLiteral("Файл команд SQL (*.sql)"));
        d.selectFile(file);
        // Sets the outcome directly and so goes round the checks that QFileDialog makes in
        // accept().
        d.setResult(QDialog::Accepted);
    });
    // Drops what was said so far, so the comparison below sees just the question, answered by its
    // default button, and the report.
    takeMessages();
    trigger("NSqlFile");
    EXPECT_EQ(takeMessages(), QStringList({QStringLiteral("Для базы %1 выполнить файл %2").arg(db, file),
                                           QStringLiteral("Для базы %1 файл %2 выполнен !").arg(db, file)}));
    EXPECT_TRUE(hasTable("SKLAD_T"));

    // A script of the menu on the current database.
    scripts->actions()[0]->trigger();
    EXPECT_TRUE(hasTable("SCRIPT_T")) << messages.join(" | ").toStdString();

    // A new warehouse database from the scenario file, listed and current.
    const QString created = databaseName();
    expectDialog<TFrmCrtBase>([&](TFrmCrtBase &d) {
        d.DBname->setText(created);
        d.OKBtnClick();
    });
    click("BtnAddSklad");
    EXPECT_TRUE(w.DatabaseNames().contains(created)) << messages.join(" | ").toStdString();
    // The first database has a SKLAD_T already, so the table check below speaks for the new one
    // only because the job is shown to have moved there.
    EXPECT_EQ(w.Job().GetDatabaseName(), created);
    EXPECT_EQ(w.CurrentDatabase(), created);
    EXPECT_TRUE(hasTable("SKLAD_T"));
}

TEST_P(ConsolMaintenanceTest, ARunnerThatFailsHidesOnlyTheScripts)
{
    // (A library once loaded stays loaded for the process: the runner is
    // taken away rather than damaged.)
    QFile::remove(m_scripts + QLatin1String(kScriptRunnerFile));
    // Opened only after the runner is gone, so the window meets the folder without it.
    TFrmConsol &w = openWindow();
    EXPECT_FALSE(visible("NScripts"));
    // The hidden item still exists and its status tip names the file that the scripts need.
    EXPECT_TRUE(w.Item(QStringLiteral("NScripts"))->statusTip().contains(QLatin1String(kScriptRunnerFile)));
    EXPECT_TRUE(visible("NUpdateExtra"));
    EXPECT_FALSE(w.Button(QStringLiteral("BtnAddExtra"))->isHidden());
}

// Each test runs once per engine, with the engine's name as its suffix; googletest accepts only
// letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Engines, ConsolMaintenanceTest,
                         ::testing::Values(mrl::db::Engine::SQLite, mrl::db::Engine::PostgreSQL),
                         [](const ::testing::TestParamInfo<mrl::db::Engine> &info) {
                             return mrl::db::engineName(info.param).toStdString();
                         });

} // namespace
} // namespace admin::test
