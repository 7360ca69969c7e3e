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
#include "platform/base/IniFile.h"
#include "platform/data/SqlDataSet.h"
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

// The register's display labels by field name: the designed ones, then
// the captions the layouts file keeps for the register (OrganizLayoutCaptions). The windows' captions take them while the option
// "nAssignLabel" is on.
QHash<QString, QString> OrganizFieldLabels(const mrl::IniFile &columns);
inline const QString kAssignLabelOption = QStringLiteral("nAssignLabel");

// The register's data set: the statement's rows with the computed FOLDERS
// (read for the rows shown only, a batch at a time) and INFORM_SHORT.
class TOrganizRegister {
public:
    explicit TOrganizRegister(mrl::db::Database db);
    mrl::data::SqlDataSet &Rows() { return m_rows; }
    // Reopens on the filters and the selection; back on Keep when it is still there.
    void Open(const tvrx::TVarList &filters, const TOrganizSelection &selection, const QString &keep = {});

private:
    void fillFolders(mrl::data::DataSet &ds);

    mrl::db::Database m_db;
    mrl::data::SqlDataSet m_rows;
    QHash<QString, QString> m_folders;
};

} // namespace crm
