#pragma once
// The counterparty register's list: its columns, the filter criteria of the
// window, the row visibility that the rights and the database user decide,
// and the statement that loads one tab (text plus bound parameters).

#include "tvrx_cs/counterparties/model/PartnerTypes.h"
#include "client/CrmPartnerTypes.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>

#include "platform/db/Database.h"

#include <QHash>

namespace mrl::db {
class Dialect;
}

namespace tvrx {

struct TPartnerColumn {
    const char *name;
    const char *label; // empty: not offered in the column chooser
    bool text;
};
// The data columns of the list in their order (INFORM_PAR, the memo, is
// loaded apart).
const QList<TPartnerColumn> &PartnerListColumns();
bool IsPartnerListColumn(const QString &name);
// Columns computed for each row: the current own firm, the audit times of
// ds_orgn and the customer groups ("Папка").
struct TPartnerCalcColumn {
    const char *name;
    const char *label;
    int width;
};
const QList<TPartnerCalcColumn> &PartnerCalculatedColumns();
inline constexpr char kPartnerFoldersColumn[] = "Table_PartnerFolders";
bool IsPartnerAuditColumn(const QString &name);

// One row of ds_orgn and the four list texts made of it: the correction
// time and its author stay empty while the row was never corrected.
struct TPartnerAudit {
    QDateTime created, corrected;
    QString whoCreated, whoCorrected;
    QStringList texts() const; // tt_createDate, tt_CorrDate, tt_who_create, tt_who_corr
};
// Every row of ds_orgn by upper-case code (the table must exist).
QHash<QString, TPartnerAudit> ReadPartnerAudit(mrl::db::Database db);

// The columns shown when no grid layout is stored.
QStringList DefaultVisiblePartnerColumns();

struct TPartnerCriterion {
    bool active = false;
    QString text;
    int match = 0; // 0 full, 1 partial
};

// The window's nine criteria in the order of the filter dialog, and the
// control date.
struct TPartnerCriteria {
    enum Index { Name, Address, DopIndex, DopRegNum, DebtCurrency, Inn, BankTown, ContactType, Activity, Count };
    std::array<TPartnerCriterion, Count> items{};
    bool controlDateActive = false;
    QDate firstDate;
    QDate lastDate;

    bool anyActive() const;
    static const char *columnOf(int index);
};

// Who sees which rows, from the rights NSpect_org_view and
// NSpect_org_otd_view and the database user name.
struct TPartnerVisibility {
    enum Kind { All, OwnContactType, Department };
    Kind kind = All;
    QString value; // the user name or the department tag

    static TPartnerVisibility decide(const QString &dbUserName, const TRightCheck &allowed);
};

// The contact type every user sees.
QString PartnerSeenByAll();

// Group of the tree: -1 all, -2 in no group, 0 in any group, else the id of
// the group whose direct members are shown.
constexpr int kAllPartnerGroups = -1;
constexpr int kPartnersWithoutGroup = -2;
constexpr int kPartnersInAnyGroup = 0;

struct TPartnerListRequest {
    int tab = TPartnerTypes::kAllTab;
    TPartnerCriteria criteria;
    QString sortColumn = QStringLiteral("N_USER");
    TPartnerVisibility visibility;
    int group = kAllPartnerGroups;
    // A group with its subgroups: their ids (empty: the direct members of Group).
    QList<int> groupIds;
};

struct TPartnerListQuery {
    QString sql;
    QVariantMap params;
};

// The statement of one tab. Criteria values, the tab letter, the user name
// and the group are bound parameters; a sort column that is not a column of
// the list becomes N_USER. Partial criteria match anywhere, without regard
// to case, with "%" and "_" of the text taken as themselves.
TPartnerListQuery BuildPartnerListQuery(const TPartnerTypes &types, const TPartnerListRequest &request,
                                        const TRightCheck &allowed, const mrl::db::Dialect &dialect);

// "Справочник организаций", or "Организации " with the active criteria.
// Labels, when given, name the nine criteria and the control date in their
// order (the columns' display labels) instead of the short names.
QString PartnerListCaption(const TPartnerCriteria &criteria, const QStringList &labels = {});

} // namespace tvrx
