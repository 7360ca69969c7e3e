#pragma once
// The scenario file MarAdmin.scn: an ini file beside the administrator that
// names, per kind of database, a schema script or a list of command lines.
//
//   [SCLBASE]          schema-script lines of the warehouse database
//   [CREATE DATABASE]  command lines that build one, when [SCLBASE] is empty
//   [ZAMENA]           command lines that replace its server part
//   [SCHEMABUH]        the accounting schema files, one a line
//   [EXTRABASE]        section=caption: kinds of additional database
//
//   admin::TScenarioFile scn(programFolder + "/MarAdmin.scn");
//   admin::RunCommandLines(job, scn.Section("ZAMENA"), ui);
//
// The file is read as it is, also when it is read-only, and every section
// whole. Relative paths (ES= lines, schema files, schema-script sources) are
// taken in the scenario file's folder; the process's current folder is never
// changed.

#include "Schema/SqlScript.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace schema {
class IMakeDBReady;
}

namespace admin {

inline constexpr char kScenarioFileName[] = "MarAdmin.scn";
inline constexpr char kWarehouseSchemaSection[] = "SCLBASE";
inline constexpr char kCreateSection[] = "CREATE DATABASE";
inline constexpr char kReplaceSection[] = "ZAMENA";
inline constexpr char kAccountingSection[] = "SCHEMABUH";
inline constexpr char kExtraBaseSection[] = "EXTRABASE";
// The grants of EI=GRANTALL: user tables, views and procedures.
inline constexpr int kScenarioGrantFlags = 21;

// One kind of additional database of [EXTRABASE].
struct TExtraBase {
    QString section;
    QString caption;
};

class TScenarioFile {
public:
    // Path absolute; a relative one is taken in the current folder once.
    explicit TScenarioFile(const QString &path);

    const QString &Path() const { return m_path; }
    QString Folder() const;
    bool Exists() const;

    // The lines of Section as written, blank lines and comments left out.
    // In the command sections an ES line's file becomes an absolute path;
    // in the other sections paths stay as written.
    QStringList Section(const QString &section) const;
    // Schema-script lines of Section with their sources' relative paths
    // taken in the file's folder ("rebuild" stays the company schema).
    QStringList SchemaScript(const QString &section) const;
    // The schema files of Section, relative ones taken in the file's folder.
    QStringList SchemaFiles(const QString &section) const;
    QList<TExtraBase> ExtraBases() const;

    // Path in the file's folder unless absolute; backslashes are separators.
    QString Resolve(const QString &path) const;

private:
    QString m_path;
};

// What the command lines need of the window: the result window for the
// server's messages of a failing SQL file.
class IScenarioUi {
public:
    virtual ~IScenarioUi() = default;
    virtual void ShowResult(const QString &caption, const QStringList &messages) = 0;
};

// Runs File on the job's current database. A failure with server messages
// shows them in the result window and ends in mrl::Abort; one without
// messages raises its own error.
void RunSqlWithResult(schema::IMakeDBReady &job, const QString &file, IScenarioUi &ui);
// Carries out command lines in order (EI=REBUILD, EI=GRANTALL, ES=file;
// keys and values exact, letter case included; other lines ignored). The
// first failure stops them.
void RunCommandLines(schema::IMakeDBReady &job, const QStringList &lines, IScenarioUi &ui);
// The schema the schema-script lines name; raises mrl::Error when a source
// cannot be read or they name none.
schema::SchemaScript LoadScenarioSchema(const QStringList &lines);
// Brings the current database to the schema of the lines.
void RunSchemaScript(schema::IMakeDBReady &job, const QStringList &lines);

} // namespace admin
