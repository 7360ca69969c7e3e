#pragma once
// A report's statement: its text and its bound values, and the query that
// runs it (read at once by the caller).

#include "platform/db/Query.h"

#include <QString>
#include <QVariantMap>

namespace tvrx {

struct TReportSql {
    QString sql;
    QVariantMap params;
};

// The statement executed on Db, its rows ready to be read with next().
inline mrl::db::Query RunReportSql(const mrl::db::Database &db, const TReportSql &q)
{
    mrl::db::Query query(db, q.sql);
    query.bindAll(q.params);
    query.exec();
    return query;
}

} // namespace tvrx
