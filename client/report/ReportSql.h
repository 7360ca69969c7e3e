#pragma once
// The SELECT of a report data set with its ":name" markers bound: each
// marker becomes a bound value of its own, never text. "IN (:name)" of a
// list parameter (a text "12,15" or "\"A1\",\"B2\"") becomes one bound
// value per element; an empty list matches nothing.
//
//   TReportSql q = BindReportSql("select * from SCL_NAKL where UNICUM_NUM in (:ВводУникСписок)", lookup);
//   ReportData::openQuery("MarelMain", q.sql, q.params);

#include "platform/db/Database.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace tvrx {

struct TReportSql {
    QString sql;            // markers renamed :p1, :p2 ...
    mrl::db::Params params; // their values
};

// The value of a marker's name; none when the report has no such value.
using ReportValueLookup = std::function<std::optional<QVariant>(const QString &name)>;

// Markers inside quoted strings and "::" stay text. Raises mrl::Error
// "Не задан параметр отчета \"NAME\"" for a name the lookup does not know.
TReportSql BindReportSql(const QString &sql, const ReportValueLookup &lookup);

// The elements of a list parameter: split at ",", each trimmed and without
// its surrounding double quotes; empty elements dropped.
QStringList ReportListElements(const QString &list);

} // namespace tvrx
