#pragma once
// The amounts of the SCM_ tables are BIGINT holding value x 10000
// (mrl::Fixed4). Where a statement meets them with another number (a
// warehouse quantity, a money column of logistics) or hands them to a
// display that shows plain numbers, it converts through these two, so the
// scale is spelled once.
//
//   Fixed4AsNumberSql("SUM(bpo_amount)")      -> (SUM(bpo_amount)) / 10000.0
//   NumberAsFixed4Sql("SUM(M.KOLC_PREDM)")    -> the nearest whole ten-thousandths

#include <QString>

namespace mrl::db {

inline QString Fixed4AsNumberSql(const QString &units)
{
    return QStringLiteral("((%1) / 10000.0)").arg(units);
}

inline QString NumberAsFixed4Sql(const QString &number)
{
    return QStringLiteral("CAST(ROUND((%1) * 10000) AS BIGINT)").arg(number);
}

} // namespace mrl::db
