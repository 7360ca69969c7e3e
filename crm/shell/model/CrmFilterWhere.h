#pragma once
// The WHERE builder of every CRM list: the conditions of a window's active
// filter variables as text with named parameters (:p0, :p1, ...), and the
// join conditions that connect each further table those conditions need to
// the tables the window's own SELECT already has, by the shortest route
// through a fixed graph of joins.
//
//   TOtborTables tables = TablesOf({CrmTable::Partner, CrmTable::PartnerLinks, CrmTable::PartnerInfo});
//   TOtborParams params;
//   QString where;
//   GetOtborWhere(window.vars, tables, where, params, db.dialect());
//   sql = "SELECT ... FROM _PARTNER ..." + GetOtborTables(tables) + "\r\nWHERE ..." ;
//   AppendCondition(sql, where);  q.bindAll(params.values);

#include "client/FilterVars.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <initializer_list>

namespace mrl::db {
class Dialect;
}

namespace crm {

enum class CrmTable : int {
    Partner = 0,
    PartnerLinks = 1,
    Contacts = 2,
    DogovorLinks = 3,
    Dogovors = 4,
    Stage = 5,
    Oplata = 6,
    Events = 7,
    Tvr = 8,
    Users = 9,
    PartnerInfo = 10,
    Tasks = 11,
    Managers = 12,
    ContactPeople = 13,
};
inline constexpr int kCrmTableCount = 14;

using TOtborTables = std::uint16_t;
TOtborTables TablesOf(std::initializer_list<CrmTable> tables);
inline bool HasTable(TOtborTables set, int table) { return (set >> table) & 1U; }

// The parameters a build collects, named "p" + their number, in order.
struct TOtborParams {
    QStringList names;
    QVariantMap values;
    // Appends a parameter and gives its marker (":p<n>").
    QString Add(const QVariant &value);
};

QString SchemaNameOfTable(int table);
// The join text of two tables ("" when not joined directly); raises
// mrl::InternalError for a table with itself.
QString SchemaJoinText(int a, int b);
// The tables of the route from A to B, both included; false when none.
bool GetJoinRoute(int a, int b, QList<int> &route);

// Tables: in, those of the caller's SELECT; out, those to add to its FROM.
// Where: the conditions and joins, without the word WHERE. Params gets
// each value the conditions use. Only variables of List that are on count.
bool GetOtborWhere(const tvrx::TVarList &list, TOtborTables &tables, QString &where, TOtborParams &params,
                   const mrl::db::Dialect &dialect);
// "," + name of every table of the set, in table order.
QString GetOtborTables(TOtborTables tables);

// Where + "\r\nAND " + Condition, or Where + "\r\n" + Condition when Where
// is blank; nothing for a blank condition.
void AppendCondition(QString &where, const QString &condition);

} // namespace crm
