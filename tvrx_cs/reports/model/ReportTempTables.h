#pragma once
// The temporary tables of one report run on one connection: dropped when
// the run starts and when it ends, failed or not, so a next run on that
// connection never meets a table left over.
//
//   TReportTempTables temp(db, {"kudir_pay", "kudir_doc"});
//   temp.fill("kudir_pay", "SELECT ...", params);   // then read temp.name("kudir_pay")

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

namespace tvrx {

class TReportTempTables {
public:
    TReportTempTables(const mrl::db::Database &db, QStringList names);
    ~TReportTempTables();
    TReportTempTables(const TReportTempTables &) = delete;
    TReportTempTables &operator=(const TReportTempTables &) = delete;

    // The name to use in statements.
    QString name(const char *table) const;
    // Fills Table from Select and refreshes its statistics for the planner.
    void fill(const char *table, const QString &select, const mrl::db::Params &params);

private:
    void dropAll();
    mrl::db::Database m_db;
    QStringList m_names;
};

} // namespace tvrx
