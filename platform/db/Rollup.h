#pragma once
// GROUP BY ... WITH ROLLUP as one text for both engines: a UNION ALL of the
// grouping levels (all keys, then one key fewer, ..., the grand total), the
// keys a level does not group by given as NULL.
//
//   RollupQuery q{{"CU.US_NAME", "P.NAME_USER"}, {"EMP", "ORG"}, {"COUNT(1) AS N"},
//                 [&](int) { return " FROM ... WHERE " + condition; }};
//   sql = "SELECT EMP, ORG, N FROM (" + RollupUnion(q) + ") r" + RollupOrderBy(q);
//
// Each key gets a level column ROLLUP_L1 ... ROLLUP_Ln: 0 where the row
// sums over that key, 1 where the key's value is NULL, 2 where it has one.
// Ordering by each level column before its key puts every subtotal before
// its members and the grand total first, whatever place an engine gives
// NULL (PostgreSQL sorts it last, SQLite first).

#include <QString>
#include <QStringList>

#include <functional>

namespace mrl::db {

struct RollupQuery {
    QStringList keys;     // grouping expressions, outermost first
    QStringList names;    // their output names
    QStringList measures; // aggregate expressions with their names
    // " FROM ... [WHERE ...]" of the level that groups by Level keys (the
    // number of keys for the details, 0 for the grand total); asked once per
    // level, so that each occurrence may bind parameters of its own.
    std::function<QString(int level)> source;
};

QString RollupLevelColumn(int key); // "ROLLUP_L" + (key + 1)
QString RollupUnion(const RollupQuery &query);
// " ORDER BY ROLLUP_L1, name1, ROLLUP_L2, name2, ..."
QString RollupOrderBy(const RollupQuery &query);

} // namespace mrl::db
