#pragma once
// "Перенос данных в новую базу": the CRM tables (and, when asked, the
// warehouse books the CRM uses) copied from the program's database into
// another company database, table by table in an order that keeps the
// references, in one transaction on the target, the ids kept.
//
//   CheckTransferTarget(source, target);            // not itself, the company schema, an administrator
//   TCrmTransfer t(source, target);
//   t.Run(copyWarehouse, deleteFirst, progress);    // all or nothing on the target

#include "platform/db/Database.h"

#include <QList>
#include <QString>

#include <functional>

namespace crm {

struct TRecExportCRM {
    QString table;
    QString caption;
    // The source's own query in place of SELECT * (parents before children).
    QString query;
};

const QList<TRecExportCRM> &CrmTransferTables();
const QList<TRecExportCRM> &WarehouseTransferTables();

// The same database: the resolved SQLite file, or the PostgreSQL port,
// database (case aside) and host by the addresses it resolves to
// ("localhost", "127.0.0.1", this machine's name and a socket are one).
bool IsSameDatabase(const mrl::db::ConnectionParams &a, const mrl::db::ConnectionParams &b);
// mrl::Error: "Нельзя переносить в саму себя.", a target without the
// company schema, a PostgreSQL login that does not administer the target.
void CheckTransferTarget(mrl::db::Database source, mrl::db::Database target);

// What the status window shows; false from it cancels the transfer.
struct TTransferProgress {
    std::function<bool(const QString &line1, const QString &line2, int position, int maximum)> report;
    bool operator()(const QString &a, const QString &b, int pos, int max) const { return !report || report(a, b, pos, max); }
};

class TCrmTransfer {
public:
    TCrmTransfer(mrl::db::Database source, mrl::db::Database target);
    // Deletes first (the CRM tables in reverse order, then the warehouse
    // books when they are copied), copies the warehouse books, then the CRM
    // tables; the identities' sequences are moved past the copied ids. Any
    // failure or a cancel rolls the target back and raises: a repeated key
    // "Такие записи в таблице "<caption>" уже есть в базе! Сделайте
    // удаление.", anything else "Ошибка при переносе в таблицу ...".
    // Tables that either schema lacks are passed over.
    void Run(bool copyWarehouse, bool deleteFirst, const TTransferProgress &progress = {});
    // Rows copied by the last run, by table.
    const QList<QPair<QString, int>> &Copied() const { return m_copied; }

private:
    void copyTable(const TRecExportCRM &t, const TTransferProgress &progress);
    bool present(const QString &table) const;

    mrl::db::Database m_source;
    mrl::db::Database m_target;
    QList<QPair<QString, int>> m_copied;
};

} // namespace crm
