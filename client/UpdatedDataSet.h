#pragma once
// The register and editor data set of the orders and CRM programs: the rows
// of a SELECT, read forward once into local rows that carry no table of
// their own, so nothing reaches the database unless the owner writes it.
// In immediate mode every post and delete goes to OnInternalPost /
// OnInternalDelete first (an exception there cancels it); in batch mode
// they stay pending for the owner's save.
//
//   TUpdatedADODataSet lines(db, "SELECT ... FROM SCM_so_products WHERE sop_suo_id = 0");
//   lines.CreateRecordSetProc = [&](const QVariantMap &) { ... the order's lines ... };
//   lines.OnInternalPost = [&](mrl::data::RowUpdate &u) { ... UPDATE ... };
//   lines.open();

#include "platform/data/RowSet.h"
#include "platform/db/Database.h"

namespace tvrx {

class TUpdatedADODataSet : public mrl::data::RowSet {
    Q_OBJECT

public:
    explicit TUpdatedADODataSet(QObject *parent = nullptr);
    TUpdatedADODataSet(mrl::db::Database db, const QString &sql, QObject *parent = nullptr);

    // Only while closed.
    void SetSql(const QString &sql);
    const QString &Sql() const { return m_sql; }
    void SetDatabase(mrl::db::Database db) { m_db = std::move(db); }
    const mrl::db::Database &Database() const { return m_db; }
    // False: the SQL text is run without parameters.
    void SetBindParams(bool bind) { m_bindParams = bind; }

    // When set, gives the rows instead of the SQL text (a statement with
    // the document's key, or an empty select of a new document's columns).
    Source CreateRecordSetProc;
    // What Refresh does: the owner reads again what it needs.
    std::function<void(TUpdatedADODataSet &)> OnRefreshProc;
    void Refresh();

private:
    std::unique_ptr<mrl::db::Query> CreateRecordset(const QVariantMap &params);

    mrl::db::Database m_db;
    QString m_sql;
    bool m_bindParams = false;
};

} // namespace tvrx
