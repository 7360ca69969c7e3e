#pragma once
// SQL files, the merge of two schema sources and the schema script that
// names the sources of an update.
//
//   auto [schema, comparator] = schema::LoadSchemaScript({"loadscm=/opt/marel/goods.scm",
//                                                         "loadsql=/opt/marel/fix.sql",
//                                                         "comparator=cmp2"});
//
// Script lines are "key=value": "loadscm" a schema file, "loaddll" a schema
// library (SchemaLibrary.h), "loadsql" an SQL file read as OEM (IBM866),
// "comparator" "cmp1" or "cmp2" (another value is refused, naming it). Only the key and the comparator's value
// are compared without regard to case; file names are used as written (a
// Linux file system tells case apart). Nothing is trimmed: " comparator"
// is no key. Lines without "=" and unknown keys are skipped.

#include "Schema/Idb.h"

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace schema {

// One SQL file as a source: no tables, no procedures, and one command
// without created tables (so it runs on every update) holding its text.
class TSQLFromFile : public IDatabaseInfo,
                     public IInitCommands,
                     public ICommandInfo,
                     public std::enable_shared_from_this<TSQLFromFile> {
public:
    explicit TSQLFromFile(QString text) : m_text(std::move(text)) {}

    int TableCount() const override { return 0; }
    ITableInfoPtr GetTable(int) const override { return nullptr; }
    ITableInfoPtr FindTable(const QString &) const override { return nullptr; }
    int ProcCount() const override { return 0; }
    IProcedureInfoPtr GetProc(int) const override { return nullptr; }
    IProcedureInfoPtr FindProc(const QString &) const override { return nullptr; }
    IInitCommands *initCommands() const override { return const_cast<TSQLFromFile *>(this); }

    int CommandCount() const override { return 1; }
    ICommandInfoPtr GetCommand(int) const override { return shared_from_this(); }

    QString GetText() const override { return m_text; }
    QStringList GetCreatedTables() const override { return {}; }

private:
    QString m_text;
};

// Reads File whole (a regular file of at most 16 MB): IBM866 with Oem set,
// else Windows-1251. A file that cannot be read raises mrl::Error naming it.
std::shared_ptr<const TSQLFromFile> LoadSqlFile(const QString &file, bool oem);

// First's tables, procedures and commands followed by Second's, counted
// when the merge is made; nothing is matched or removed. Either may be
// null: the result is then the other one.
std::shared_ptr<const IDatabaseInfo> MergeSchemas(std::shared_ptr<const IDatabaseInfo> first,
                                                  std::shared_ptr<const IDatabaseInfo> second);

struct SchemaScript {
    std::shared_ptr<const IDatabaseInfo> schema; // null when no line loaded anything
    int comparator = 1;                          // 1 or 2
};

// Loads the sources Lines name, in order, merging each onto the ones before.
// A source that cannot be read stops it with its error; nothing is returned.
SchemaScript LoadSchemaScript(const QStringList &lines);

// The batches of an SQL text: the lines between lines reading "GO" (blanks
// around it and its letter case aside). Batches of blanks alone are dropped.
QStringList SqlBatches(const QString &text);

// Runs Text batch by batch through Database::execScript (each batch may
// hold several statements). The first failure raises its SqlError.
void RunSqlText(mrl::db::Database db, const QString &text);

} // namespace schema
