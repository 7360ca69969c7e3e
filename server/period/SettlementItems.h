#pragma once
// The main window's filter items the settlement follows besides the period
// and the warehouses, as the plain values a procedure receives, and the
// conditions of those items: the workstation's journal and payment filters
// build theirs with the same functions, so one filter state gives the
// report and the server's own reading the same lines and payments.
//
//   const srv::SettlementFilterItems items = srv::SettlementFilterItemsOf(db, call.param("items"));
//   where.add(srv::LineMarkConditions(items.checkedFn(), -1));

#include "platform/db/Database.h"
#include "platform/db/SqlCondition.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace srv {

// Whether the filter item of that name is ticked.
using FilterItemChecked = std::function<bool(const char *item)>;

// The organisation item (N38) by its name mode: 0 the code, 1 the code or
// the full name, 2 both, 3 the full name alone.
struct OrganisationItem {
    QString code, name; // trimmed
    bool exact = false, prefix = false;
    int mode = 1;
};
mrl::db::SqlCondition OrganisationCondition(const OrganisationItem &item, const QString &codeColumn,
                                            const QString &nameColumn);
// The organisations' own codes (_partner.N_USER) the item keeps; none with
// the full name alone.
mrl::db::SqlCondition PartnerCodeCondition(const OrganisationItem &item);

// A typed value with its match flags.
struct TextItem {
    QString text;
    bool exact = false, prefix = false;
};
// The article item (N43) on a code column: equal, beginning or containing;
// codes compare as they are, so the goods index serves the exact form.
mrl::db::SqlCondition ArticleCondition(const QString &column, const TextItem &item, const QString &param);

// The goods groups item (Npgr) on scl_artc: a path of up to six levels
// (GroupPathLevel) or up to MaxFilterGroups groups of Level 0 to 5.
mrl::db::SqlCondition GoodsGroupsCondition(const QStringList &groups, int level);

// The sum item (N40): Column between From and To.
mrl::db::SqlCondition SumRangeCondition(const QString &column, double from, double to);

// The organisation type item (NTipOrg) on the joined _partner.
mrl::db::SqlCondition OrgTypeCondition(const QString &letter);

// The marks of the lines: paid (N80, N81), partly paid (Nchastopl), not
// paid at all (nFullNeopl), paid at least in part (nOplPart), returns (N83,
// N84), accounted (Accounted: 1 accounted, 0 not, -1 either), marked (NOtm,
// NotOtm), cash (N89, N90), currency (N92, N93).
mrl::db::SqlCondition LineMarkConditions(const FilterItemChecked &checked, int accounted);
// The marks of the payments of Kind (the register's kinds, 10 the reports',
// 17 and 18 the closing's): accounted, marked, cash (kinds 0, 10, 17, 18
// only) and currency.
mrl::db::SqlCondition PaymentMarkConditions(const FilterItemChecked &checked, int kind);
// A login denied one of the rights to the other lines of a journal kind (0
// every line, 1 sales, 2 receipts, 3 bills, 4 all but receipts, 5 all but
// bills) reads the accounted lines alone.
bool AccountedLinesForced(int docKind, const FilterItemChecked &allowed);

// Items on documents or goods: the organisations' initial debts do not count.
bool SettlementDocumentItems(const FilterItemChecked &checked);
// Items the payments lack: the payments do not count.
bool SettlementItemsPaymentsLack(const FilterItemChecked &checked);

// The items a procedure takes as plain values, each ticked one with its values.
struct SettlementFilterItems {
    QSet<QString> checked;
    OrganisationItem organisation; // N38
    QString orgType;               // NTipOrg
    TextItem article;              // N43
    TextItem goodsGroup;           // N44
    TextItem supplier;             // NPostav
    QStringList groups;            // Npgr
    int groupLevel = 0;
    double sumFrom = 0, sumTo = 0; // N40

    bool has(const char *item) const { return checked.contains(QLatin1String(item)); }
    FilterItemChecked checkedFn() const
    {
        return [this](const char *item) { return has(item); };
    }
};

// The names of the items SettlementFilterItemsOf takes.
const QStringList &PlainSettlementItems();

// The checked items of a call: a map of item name to true (the marks) or
// to the item's values (N38 code, name, exact, prefix, mode; NTipOrg the
// letter; N43 text, exact, prefix; N44 and NPostav text, exact; Npgr
// groups, level; N40 from, to). Null or empty: none. Raises mrl::Error
// naming the bad item or value; an exact organisation or article must be
// in Db.
SettlementFilterItems SettlementFilterItemsOf(mrl::db::Database db, const QVariant &items);

} // namespace srv
