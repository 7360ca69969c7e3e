/*
 * Carries out the maintenance commands as sequences of questions, scenario reading and job calls.
 * Commands that add a database go through createDatabase, which undoes the creation when filling
 * fails; the others work on the job's current database and have no such undo here. Where a schema
 * script is used, it is loaded before the server is changed, so an unreadable source costs
 * nothing. Success messages come last and are skipped when a step raises.
 */
#include "admin/model/Maintenance.h"

#include "Schema/PrepareDb.h"
#include "Schema/SchemaCreate.h"

#include "platform/base/Errors.h"

#include <QDir>
#include <QFileInfo>

namespace admin {

namespace {

QString maintenanceNoSchemaFiles(const QString &section, const QString &file)
{
    return QStringLiteral("Не указаны файлы схемы\r\nСмотрите секцию [%1] в файле %2").arg(section, file);
}

} // namespace

// Job and ui are kept as references and must outlive this object.
TMaintenance::TMaintenance(schema::IMakeDBReady &job, IMaintenanceUi &ui, QString programFolder)
    : m_job(job), m_ui(ui), m_programFolder(std::move(programFolder))
{
}

QString TMaintenance::ScenarioPath() const
{
    return QDir(m_programFolder).filePath(QLatin1String(kScenarioFileName));
}

template <class F>
void TMaintenance::createDatabase(const QString &name, F fill)
{
    // Remembered before the switch, as it is the database to return to on failure. Should Create
    // raise, the current database has not changed and there is nothing to undo.
    const QString before = m_job.GetDatabaseName();
    m_job.Databases()->Create(name);
    m_job.SetDatabaseName(name);
    try {
        // Fill runs before this method returns, so the callers' lambdas may capture their locals
        // by reference.
        fill();
    } catch (...) {
        // Nothing is in it yet: let the name be tried again.
        m_job.SetDatabaseName(before);
        // The job has already been switched back, so the drop does not hit its current database.
        // An mrl::Error from the drop ends in the inner handler, and the later rethrow still
        // carries the failure of Fill.
        try {
            m_job.Databases()->Drop(name);
        } catch (const mrl::Error &) {
            // The first failure is the one to tell.
        }
        // The list is reloaded on failure as well, with the earlier database selected.
        m_ui.DatabasesChanged(before);
        throw;
    }
    m_ui.DatabasesChanged(name);
}

void TMaintenance::AddWarehouseDatabase()
{
    // The company schema files stand where the old program wanted its
    // schema library.
    const QString schemaFolder = schema::CompanySchemaFolder();
    bool schemaFiles = true;
    try {
        // A folder that cannot be read is treated like one without schema files, so the user gets
        // the same message. This is settled before a name is asked for.
        schemaFiles = !schema::CompanySchemaFiles(schemaFolder).isEmpty();
    } catch (const mrl::Error &) {
        schemaFiles = false;
    }
    if (!schemaFiles)
        throw mrl::Error(QStringLiteral("В папке %1 не найден файл %2, необходимый для создания базы ")
                             .arg(schemaFolder, QStringLiteral("*.scm")));
    const std::optional<QString> name = m_ui.AskNewDatabaseName();
    if (!name)
        return;
    const TScenarioFile scn(ScenarioPath());
    if (!scn.Exists())
        throw mrl::Error(QStringLiteral("Файл для создания новой базы не найден !"));
    // The schema script takes precedence: command lines are looked up only when [SCLBASE] gives no
    // lines.
    QStringList lines = scn.SchemaScript(QLatin1String(kWarehouseSchemaSection));
    const bool script = !lines.isEmpty();
    if (!script)
        lines = scn.Section(QLatin1String(kCreateSection));
    if (lines.isEmpty())
        throw mrl::Error(QStringLiteral("В файле %1 в секции [CREATE DATABASE] не найдены команды для создания базы %2 ! ")
                             .arg(scn.Path(), *name));
    // A source that cannot be read stops the command before anything is made.
    const schema::SchemaScript schema = script ? LoadScenarioSchema(lines) : schema::SchemaScript();
    // Without a script the schema object is empty, so it is dereferenced only in the script
    // branch. SQL files of the command lines are first run in here, after the database exists; if
    // one fails, createDatabase drops the database.
    createDatabase(*name, [&] {
        if (script)
            m_job.ApplySchema(*schema.schema, schema.comparator);
        else
            RunCommandLines(m_job, lines, m_ui);
    });
}

void TMaintenance::AddAccountingDatabase()
{
    const std::optional<QString> name = m_ui.AskNewDatabaseName();
    if (!name)
        return;
    const TScenarioFile scn(ScenarioPath());
    const QStringList files = scn.SchemaFiles(QLatin1String(kAccountingSection));
    createDatabase(*name, [&] {
        // With no files listed the new database simply stays empty, whereas ReplaceAccountingPart
        // treats the same case as an error.
        if (!files.isEmpty())
            m_job.ApplySchemaFiles(files, true);
    });
}

void TMaintenance::ReplaceServerPart()
{
    const std::optional<QString> file = m_ui.AskReplaceScenario(m_job.GetDatabaseName(), ScenarioPath());
    // No file is an error here, not a quiet return as in the add commands.
    if (!file)
        throw mrl::Error(QStringLiteral("Файл выполнения замены версии не найден !"));
    // Built from the chosen file, so relative paths follow that file's folder, which need not be
    // the program's.
    const TScenarioFile scn(*file);
    QStringList lines = scn.SchemaScript(QLatin1String(kWarehouseSchemaSection));
    const bool script = !lines.isEmpty();
    if (!script)
        lines = scn.Section(QLatin1String(kReplaceSection));
    if (lines.isEmpty())
        throw mrl::Error(
            QStringLiteral("В файле %1 в секции [ZAMENA] не найдены команды для замены версии ! ").arg(scn.Path()));
    // Either branch changes an existing database. If a command line fails, the ones before it are
    // not undone here.
    if (script)
        RunSchemaScript(m_job, lines);
    else
        RunCommandLines(m_job, lines, m_ui);
    m_ui.InformYes(QStringLiteral("Замена серверной части программы прошла успешно !"));
    m_ui.DatabasesChanged(m_job.GetDatabaseName());
}

void TMaintenance::ReplaceAccountingPart()
{
    if (!m_ui.AskOkCancel(QStringLiteral("Произвести замену серверной части бухгалтерии")))
        return;
    const TScenarioFile scn(ScenarioPath());
    const QStringList files = scn.SchemaFiles(QLatin1String(kAccountingSection));
    // Checked after the user agrees but before the job is called, so an empty section leaves the
    // database alone.
    if (files.isEmpty())
        throw mrl::Error(maintenanceNoSchemaFiles(QLatin1String(kAccountingSection), scn.Path()));
    m_job.ApplySchemaFiles(files, true);
    m_ui.Inform(QStringLiteral("Замена серверной части бухгалтерии прошла успешно"));
}

schema::SchemaScript TMaintenance::loadExtraSection(const TScenarioFile &scn, const QString &section)
{
    const QStringList lines = scn.SchemaScript(section);
    // Tells a section without lines, where the message names section and file, from lines that
    // name no schema, which LoadScenarioSchema reports itself.
    if (lines.isEmpty())
        throw mrl::Error(maintenanceNoSchemaFiles(section, scn.Path()));
    return LoadScenarioSchema(lines);
}

void TMaintenance::AddExtraDatabase(const TExtraBase &kind)
{
    const std::optional<QString> name = m_ui.AskNewDatabaseName();
    if (!name)
        return;
    // Loaded before createDatabase, so a bad section makes no database that would need dropping.
    const schema::SchemaScript schema = loadExtraSection(TScenarioFile(ScenarioPath()), kind.section);
    createDatabase(*name, [&] { m_job.ApplySchema(*schema.schema, schema.comparator); });
    m_ui.Inform(QStringLiteral("Создание новой базы ") + *name + QStringLiteral(" завершено успешно"));
}

void TMaintenance::UpdateExtraDatabase(const TExtraBase &kind)
{
    // Read once, so the question and the closing message name the same database.
    const QString database = m_job.GetDatabaseName();
    if (!m_ui.AskOkCancel(QStringLiteral("Произвести замену базы ") + database + QStringLiteral(" со структурой \"") +
                          kind.section + u'"'))
        return;
    const schema::SchemaScript schema = loadExtraSection(TScenarioFile(ScenarioPath()), kind.section);
    m_job.ApplySchema(*schema.schema, schema.comparator);
    m_ui.Inform(QStringLiteral("Обновление базы ") + database + QStringLiteral(" завершено успешно"));
}

void TMaintenance::runFile(bool schemaFile)
{
    const std::optional<QString> file = m_ui.ChooseFile(schemaFile);
    if (!file)
        return;
    // The name is put into the question so the user sees which database the file will change. Both
    // texts fill their places in one pass, so a "%2" inside a name is not replaced.
    const QString database = m_job.GetDatabaseName();
    if (!m_ui.Confirm(QStringLiteral("Для базы %1 выполнить файл %2").arg(database, *file)))
        return;
    // An SQL file goes through RunSqlWithResult, which shows server messages and raises mrl::Abort
    // on failure; the success message is then not reached.
    if (schemaFile)
        m_job.ApplySchemaFiles({*file}, false);
    else
        RunSqlWithResult(m_job, *file, m_ui);
    m_ui.InformYes(QStringLiteral("Для базы %1 файл %2 выполнен !").arg(database, *file));
}

void TMaintenance::RunSqlFromFile()
{
    runFile(false);
}

void TMaintenance::RunSchemaFromFile()
{
    runFile(true);
}

void TMaintenance::RestoreAccountingSchema()
{
    const std::optional<QString> folder =
        m_ui.BrowseFolder(m_programFolder, QStringLiteral("Выберите директорию для восстановления файлов схемы"));
    // An empty folder name counts as a cancel; otherwise adding the slash would turn it into the
    // root folder.
    if (!folder || folder->isEmpty())
        return;
    // The job is handed a folder ending in exactly one added slash at most: "/tmp/x" becomes
    // "/tmp/x/", and "/" stays as it is.
    m_job.RestoreSchemaFiles(folder->endsWith(u'/') ? *folder : *folder + u'/');
}

} // namespace admin
