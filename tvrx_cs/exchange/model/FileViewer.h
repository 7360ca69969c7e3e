#pragma once
// The data file viewer without its window: what an address opens, the DBF
// tables of a folder as an in-memory SQLite database, the server's rows
// through the read-only report gate, the edited table written back and a
// result saved as a DBF table, and the address history.
//
//   TViewerLocalTables local;
//   TViewResult r = OpenViewerAddress(server, local, "pdx.select * from exp_artc");
//   SaveViewResultAsDbf(r, "/tmp/out.dbf");
//
// Addresses, by the first rule that fits:
//   "<file>.dbf"           the table, editable (its folder becomes the current one)
//   "pdx.<select>"         a SELECT over the current folder's tables
//   "sql.<select>"         a SELECT on the company database
//   "dbo.<table>", ".<table>"  a table of the company schema
//   anything else          for the desktop program (a page, a document)

#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/office/DbfTable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tvrx {

enum class TViewKind { LocalTable, LocalSql, ServerSql, ServerTable, Outside };

struct TViewAddress {
    TViewKind kind = TViewKind::Outside;
    QString text; // the file, the SELECT or the table name
};

TViewAddress ClassifyViewerAddress(const QString &address);

// The DBF tables of one folder copied into an in-memory SQLite database,
// one table per file (named as the file without ".dbf", lower case).
class TViewerLocalTables {
public:
    TViewerLocalTables();
    ~TViewerLocalTables();
    TViewerLocalTables(const TViewerLocalTables &) = delete;
    TViewerLocalTables &operator=(const TViewerLocalTables &) = delete;

    // Loads every *.dbf of Folder (again when it is the current one); a
    // table that does not read raises mrl::Error naming its file.
    void load(const QString &folder);
    const QString &folder() const { return m_folder; }
    mrl::db::Database db() const { return m_db; }
    // The fields of the loaded table Name (its file's), empty when none.
    QList<mrl::office::DbfField> fieldsOf(const QString &table) const;
    QString fileOf(const QString &table) const;

    // Sets a value of the loaded table's row (rowid) and writes the table
    // back to its file whole: beside it, then renamed over it.
    void setValue(const QString &table, qint64 rowid, const QString &column, const QVariant &value);
    void writeBack(const QString &table);

private:
    mrl::db::Database m_db;
    QString m_folder;
    struct Table {
        QString file;
        QList<mrl::office::DbfField> fields;
        mrl::office::DbfCodePage codePage = mrl::office::DbfCodePage::Cp1251;
    };
    QHash<QString, Table> m_tables;
};

struct TViewResult {
    TViewKind kind = TViewKind::Outside;
    QString status;   // panel 0: "таблица парадокс", "sql парадокс", "sql сервер", "таблица сервера"
    QString name;     // panel 1: the file, address or table
    mrl::db::ResultTable rows;
    QList<int> dateColumns; // shown "dd.mm.yyyy hh:nn:ss.zzz"
    bool editable = false;  // a local table: "Модиф."
    bool fromServer = false;
    QString localTable;     // the loaded table an edit goes to
    QString outside;        // the address for the desktop program
};

// Opens Address: local rules on Local (".dbf" loads its folder), server
// rules through the read-only report gate on Server. mrl::Error for a SQL
// text that is not one SELECT, a table outside the schema, a missing file.
TViewResult OpenViewerAddress(mrl::db::Database server, TViewerLocalTables &local, const QString &address);

// A cell as the grid shows it: dates "dd.mm.yyyy hh:nn:ss.zzz", null empty.
QString ViewerCellText(const QVariant &value, bool dateColumn);

// Writes the rows as a DBF table: numbers as N (integers N(20,0), others
// N(20,4)), dates and times as D or C(23), flags as L, texts as C of the
// longest value (1..254, longer texts cut). mrl::Error naming the file.
void SaveViewResultAsDbf(const TViewResult &result, const QString &path);

// Section "file_history" of the workstation settings.
struct TViewerHistory {
    QString urlsText;
    QString initialDir;
    QStringList urls; // at most 30 kept
};
TViewerHistory LoadViewerHistory();
void SaveViewerHistory(const TViewerHistory &history);

} // namespace tvrx
