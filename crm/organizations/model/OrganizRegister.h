#pragma once
// The statement of the organisations register: tvrx_cs's own _PARTNER rows
// with their CRM rows (CRM_PARTNER_LINKS, CRM_PARTNER_INFO), narrowed by the
// type tab and the filters (one filter list, GetOtborWhere), by the group
// selection, and sorted by a field of the register.
//
//   TOrganizSelection s;  s.group = 12;  s.withSubgroups = true;
//   const TOrganizQuery q = BuildOrganizRegister(filters, s, db.dialect());
//   rows.setSql(q.sql);  for (auto it = q.params.begin(); ...) rows.setParam(...)

#include "client/FilterVars.h"
#include "platform/db/Database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace crm {

// The filter variables of the register (names of the session's set), in
// their order: the kinds the user may see, the organisation's own and its
// CRM columns, the type tab ("OrgMORG") and its managers.
const QStringList &OrganizFilterNames();

// The type tabs of the program: caption and MY_ORGANIZ code ("" for "Все").
struct TOrganizTab {
    QString caption;
    QString code;
};
const QList<TOrganizTab> &OrganizStandardTabs();

// The group selection of the tree.
inline constexpr int kAllOrganizations = -1;
inline constexpr int kWithoutGroups = -2;
inline constexpr int kInAnyGroup = 0;

struct TOrganizSelection {
    int group = kAllOrganizations; // above 0: a GR_ID
    bool withSubgroups = false;
    QString sortField = QStringLiteral("N_USER");
    bool descending = false;
};

struct TOrganizQuery {
    QString sql;
    mrl::db::Params params;
};

// The data fields of the register in their order (days, the computed
// FOLDERS and INFORM_SHORT apart).
const QStringList &OrganizRegisterFields();
// A sort field as typed or stored: a field of the register (case ignored)
// in its own spelling, else N_USER.
QString OrganizSortField(const QString &stored);

TOrganizQuery BuildOrganizRegister(const tvrx::TVarList &filters, const TOrganizSelection &selection,
                                   const mrl::db::Dialect &dialect);

// The group and every group below it, by one recursive query: a cycle in
// GR_PARENT_ID ends the walk instead of running on.
QList<int> GroupWithDescendants(mrl::db::Database db, int group);

// The names of the groups of the codes, newest link first, joined by ",",
// for the rows on screen only (one bound query).
QHash<QString, QString> FoldersOf(mrl::db::Database db, const QStringList &codes);

// The group path "\Опт\Москва" of a group, top first; empty for a
// selection that is no group (or a group whose chain of parents breaks).
QString GroupPath(mrl::db::Database db, int group);

} // namespace crm
