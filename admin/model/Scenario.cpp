/*
 * Reads the scenario file's sections and carries out what their lines say. TScenarioFile turns
 * relative names into absolute ones while reading, so the functions that run the lines need not
 * know where the file stands. Command lines are executed one by one, while schema-script lines are
 * first loaded into one schema and then applied. The file is opened again for every section read.
 */
#include "admin/model/Scenario.h"

#include "Schema/PrepareDb.h"
#include "Schema/SchemaLibrary.h"

#include "platform/base/Errors.h"
#include "platform/base/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace admin {

namespace {

// Section names match in any letter case, unlike the command keys inside them.
bool scenarioIsCommandSection(const QString &section)
{
    for (const char *s : {kWarehouseSchemaSection, kCreateSection, kReplaceSection})
        if (section.compare(QLatin1String(s), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Key and value of a line split at its first "=", both trimmed.
std::pair<QString, QString> scenarioSplit(const QString &line)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return {line.trimmed(), QString()};
    return {line.left(eq).trimmed(), line.mid(eq + 1).trimmed()};
}

} // namespace

// Made absolute at once, so a later change of the current folder does not move the file or the
// paths resolved against it.
TScenarioFile::TScenarioFile(const QString &path) : m_path(QFileInfo(path).absoluteFilePath()) {}

QString TScenarioFile::Folder() const
{
    return QFileInfo(m_path).absolutePath();
}

bool TScenarioFile::Exists() const
{
    return QFileInfo(m_path).isFile();
}

// With the file in /opt/mar, "..\sql\a.sql" gives "/opt/sql/a.sql". An empty path stays empty
// instead of becoming the folder itself.
QString TScenarioFile::Resolve(const QString &path) const
{
    QString p = path;
    p.replace(u'\\', u'/');
    if (p.isEmpty() || QDir::isAbsolutePath(p))
        return QDir::cleanPath(p);
    return QDir::cleanPath(QDir(Folder()).absoluteFilePath(p));
}

QStringList TScenarioFile::Section(const QString &section) const
{
    // Only reading: a read-only file needs no copy.
    const mrl::IniFile ini(m_path);
    QStringList lines = ini.readSectionLines(section);
    if (!scenarioIsCommandSection(section))
        return lines;
    QStringList out;
    for (const QString &line : std::as_const(lines)) {
        if (line.isEmpty())
            continue;
        const auto [key, value] = scenarioSplit(line);
        // The line is rebuilt without blanks around "=": in /opt/mar, "ES = a.sql" becomes
        // "ES=/opt/mar/a.sql". A key written "es" is left alone, and RunCommandLines ignores it as
        // well.
        if (key == QLatin1String("ES"))
            out << QStringLiteral("ES=") + Resolve(value);
        else
            out << line;
    }
    return out;
}

QStringList TScenarioFile::SchemaScript(const QString &section) const
{
    QStringList out;
    for (const QString &line : Section(section)) {
        const qsizetype eq = line.indexOf(u'=');
        const QString key = line.left(eq).toLower();
        const QString value = line.mid(eq + 1);
        // The key is compared in lower case but not trimmed, so it must touch the "=". A line
        // without "=" has eq -1, is no source and is kept whole.
        const bool source = eq > 0 && (key == QLatin1String("loadscm") || key == QLatin1String("loadsql") ||
                                       key == QLatin1String("loaddll"));
        // The company schema is recognised by name, with or without ".dll". Resolving it would
        // turn that name into a path in the scenario's folder.
        const bool company = key == QLatin1String("loaddll") &&
                             (value.compare(QLatin1String(schema::kDefaultSchemaLibrary), Qt::CaseInsensitive) == 0 ||
                              value.compare(QLatin1String(schema::kDefaultSchemaLibrary) + QLatin1String(".dll"),
                                            Qt::CaseInsensitive) == 0);
        // Only the value changes; the key keeps its spelling, as in "LoadSql=a.sql" to
        // "LoadSql=/opt/mar/a.sql".
        out << (source && !company && !value.isEmpty() ? line.left(eq + 1) + Resolve(value) : line);
    }
    return out;
}

QStringList TScenarioFile::SchemaFiles(const QString &section) const
{
    QStringList out;
    // The whole line is the path here; no key is split off.
    for (const QString &line : Section(section))
        out << Resolve(line);
    return out;
}

QList<TExtraBase> TScenarioFile::ExtraBases() const
{
    QList<TExtraBase> out;
    for (const QString &line : Section(QLatin1String(kExtraBaseSection))) {
        const auto [key, value] = scenarioSplit(line);
        // "=Text" is dropped because no section could be looked up for it; "STOCK" alone serves as
        // both section and caption.
        if (!key.isEmpty())
            out.append({key, value.isEmpty() ? key : value});
    }
    return out;
}

void RunSqlWithResult(schema::IMakeDBReady &job, const QString &file, IScenarioUi &ui)
{
    QStringList messages;
    try {
        job.RunSqlFile(file, &messages);
    } catch (const mrl::Error &) {
        // Without server messages there is nothing for the result window, so the original error
        // goes on to the caller.
        if (messages.isEmpty())
            throw;
        ui.ShowResult(QStringLiteral("Ошибки выполнения внешнего запроса SQL из  файла %1").arg(file), messages);
        // The failure has been shown, so mrl::Abort replaces the error and keeps it from being
        // told twice.
        throw mrl::Abort();
    }
}

// Expects lines from Section(), since an ES path is used as it stands. Blanks around "=" do not
// matter, but "EI=rebuild" does nothing.
void RunCommandLines(schema::IMakeDBReady &job, const QStringList &lines, IScenarioUi &ui)
{
    for (const QString &line : lines) {
        const auto [key, value] = scenarioSplit(line);
        if (key == QLatin1String("EI") && value == QLatin1String("REBUILD"))
            job.RebuildSchema();
        else if (key == QLatin1String("EI") && value == QLatin1String("GRANTALL"))
            job.GrantToAllUsers(kScenarioGrantFlags);
        else if (key == QLatin1String("ES"))
            RunSqlWithResult(job, value, ui);
    }
}

schema::SchemaScript LoadScenarioSchema(const QStringList &lines)
{
    schema::SchemaScript script = schema::LoadSchemaScript(lines);
    // Callers dereference the schema without a test of their own and rely on this check.
    if (!script.schema)
        throw mrl::Error(QStringLiteral("Не указаны файлы схемы"));
    return script;
}

void RunSchemaScript(schema::IMakeDBReady &job, const QStringList &lines)
{
    // Loading finishes before the job is touched, so an unreadable source leaves the database
    // unchanged.
    const schema::SchemaScript script = LoadScenarioSchema(lines);
    job.ApplySchema(*script.schema, script.comparator);
}

} // namespace admin
