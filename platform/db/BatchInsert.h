#pragma once
// Many rows into one table with prepared multi-row inserts: RowsPerStatement
// rows a statement (parsed once for the current transaction), the rest in
// one shorter statement at flush(). Far fewer round trips than a statement
// per row, on a server above all.
//
//   BatchInsert ins(db, "EXP_MOVE", columns);
//   while (read.next()) ins.add(rowValues(read));
//   ins.flush();                         // before the transaction commits

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace mrl::db {

class BatchInsert {
public:
    BatchInsert(Database db, const QString &table, const QStringList &columns, int rowsPerStatement = 50);

    // Values in the order of the columns; runs a full statement when the
    // rows pending reach RowsPerStatement.
    void add(const QVariantList &values);
    // Writes the rows still pending.
    void flush();
    int rowsWritten() const { return m_written; }

private:
    QString statement(int rows) const;
    void write(Query &q, int rows);

    Database m_db;
    QString m_head;
    int m_columns = 0;
    int m_perStatement = 50;
    QList<QVariantList> m_pending;
    Query m_full;
    bool m_prepared = false;
    int m_written = 0;
};

} // namespace mrl::db
