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

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>

namespace mrl::db {
class Dialect;
}

namespace srv {

using mrl::db::SqlCondition;

// Whether the filter item of that name is ticked.
using FilterItemChecked = std::function<bool(const char *item)>;

// The organisation item (N38) by its name mode: 0 the code, 1 the code or
// the full name, 2 both, 3 the full name alone.
struct OrganisationItem {
    QString code, name; // trimmed
    bool exact = false, prefix = false;
    int mode = 1;
};
SqlCondition OrganisationCondition(const OrganisationItem &item, const QString &codeColumn, const QString &nameColumn);
// The organisations' own codes (_partner.N_USER) the item keeps; none with
// the full name alone.
SqlCondition PartnerCodeCondition(const OrganisationItem &item);

// A typed value with its match flags.
struct TextItem {
    QString text;
    bool exact = false, prefix = false, except = false;
};
// The article item (N43) on a code column: equal, beginning or containing;
// codes compare as they are, so the goods index serves the exact form.
SqlCondition ArticleCondition(const QString &column, const TextItem &item, const QString &param);
// A reference-book item (activity, operation kind, contact type, contract,
// bank town ...) on Column, NULL taken as empty: equal, beginning or
// containing, negated with Except.
SqlCondition ReferenceCondition(const QString &column, const TextItem &item, const QString &param);
// The purpose item (notbnazntov) on scl_artc: with Except, articles
// without a purpose pass too.
SqlCondition PurposeCondition(const TextItem &item, const QString &param);
// The goods kind item (notbvidtov) on the documents (scl_nakl).
SqlCondition GoodsKindCondition(const TextItem &item);
// The lot item (NSelPartia) on the lines: an empty lot keeps the lines without one.
SqlCondition LotCondition(const TextItem &item);

// The goods groups item (Npgr) on scl_artc: a path of up to six levels
// (GroupPathLevel) or up to MaxFilterGroups groups of Level 0 to 5.
SqlCondition GoodsGroupsCondition(const QStringList &groups, int level);

// The sum item (N40): Column between From and To.
SqlCondition SumRangeCondition(const QString &column, double from, double to);

// The organisation type item (NTipOrg) on the joined _partner.
SqlCondition OrgTypeCondition(const QString &letter);

// The organisation groups item (NFolderOrg) on an organisation's code
// column: Choice -2 in no group, -3 in any group, else in one of Ids.
SqlCondition OrgGroupCondition(const mrl::db::Dialect &dialect, const QString &column, int choice,
                               const QList<int> &ids);
// Its text, the values put into Params.
QString OrgGroupFilterText(const mrl::db::Dialect &dialect, const QString &column, int choice, const QList<int> &ids,
                           QVariantMap &params);

// The chosen operation kinds (NVidOperLst): a name matched whole or
// anywhere, kept or left out.
struct OperationKind {
    QString name;
    bool whole = false, exclude = false;
};
SqlCondition OperationKindsCondition(const mrl::db::Dialect &dialect, const QString &column,
                                     const QList<OperationKind> &kinds);
// The test of Column (an expression) against Kinds as text, the values
// put into Params.
QString OperationKindsText(const mrl::db::Dialect &dialect, const QString &column, const QList<OperationKind> &kinds,
                           QVariantMap &params);

// The seller item (NSaler) over the payments: the payments of documents
// that seller saved.
SqlCondition PaymentSellerCondition(const mrl::db::Dialect &dialect, const TextItem &seller);
// The additional information item (NDOPINF) over the payments: the
// payments of documents holding it, in the chosen warehouses (a document
// without one by all its lines) unless All.
SqlCondition PaidDocumentsInfoCondition(const mrl::db::Dialect &dialect, const TextItem &info, bool all,
                                        const QVariantList &warehouses);

// The date-of-record items of Table's rows: "Дата коррекции" (NCorrdate),
// "Дата создания" (NcreateDate) and "Дата коррекции или дата создания"
// (NCorCrDate), each when its range is given.
struct DateRange {
    bool on = false;
    QDate from, to;
    bool empty = false; // the rows without that date instead
};
struct RecordDates {
    DateRange corrected, created, either;
};
void AddRecordDateConditions(SqlCondition &where, const QString &table, const RecordDates &dates);
// Column within the range's whole days, or without a value when Empty.
SqlCondition DateRangeCondition(const QString &column, const DateRange &range, const QString &paramFrom,
                                const QString &paramTo);

// The marks of the lines: paid (N80, N81), partly paid (Nchastopl), not
// paid at all (nFullNeopl), paid at least in part (nOplPart), returns (N83,
// N84), accounted (Accounted: 1 accounted, 0 not, -1 either), marked (NOtm,
// NotOtm), cash (N89, N90), currency (N92, N93).
SqlCondition LineMarkConditions(const FilterItemChecked &checked, int accounted);
// The marks of the payments of Kind (the register's kinds, 10 the reports',
// 17 and 18 the closing's): accounted, marked, cash (kinds 0, 10, 17, 18
// only) and currency.
SqlCondition PaymentMarkConditions(const FilterItemChecked &checked, int kind);
// A login denied one of the rights to the other lines of a journal kind (0
// every line, 1 sales, 2 receipts, 3 bills, 4 all but receipts, 5 all but
// bills) reads the accounted lines alone.
bool AccountedLinesForced(int docKind, const FilterItemChecked &allowed);

// Items on documents or goods: the organisations' initial debts do not count.
bool SettlementDocumentItems(const FilterItemChecked &checked);
// Items the payments lack: the payments do not count.
bool SettlementItemsPaymentsLack(const FilterItemChecked &checked);

// One ticked item's plain values; which of them an item has is in
// SettlementFilterItemsOf.
struct FilterItemValue {
    TextItem text;                 // the typed value (N38's code, nmyorg's code)
    QString name;                  // N38's full name, nmyorg's name
    int mode = 1;                  // N38's name mode
    DateRange dates;               // the date items
    double sumFrom = 0, sumTo = 0; // N40
    QStringList groups;            // Npgr
    int level = 0;
    int choice = 0; // NFolderOrg
    QList<int> ids;
    QList<OperationKind> kinds; // NVidOperLst
};

struct SettlementFilterItems {
    QHash<QString, FilterItemValue> items; // by item name

    bool has(const char *item) const { return items.contains(QLatin1String(item)); }
    FilterItemValue value(const char *item) const { return items.value(QLatin1String(item)); }
    FilterItemChecked checkedFn() const
    {
        return [this](const char *item) { return has(item); };
    }
    OrganisationItem organisation() const;
};

// Every item name SettlementFilterItemsOf takes.
const QStringList &PlainSettlementItems();
// Items as the map SettlementFilterItemsOf reads.
QVariantMap PlainFilterItemsMap(const SettlementFilterItems &items);

// The ticked items of a call: a map of item name to true (the marks) or to
// a map of the item's values: "text", "exact", "prefix", "except" (typed
// values), "code", "name", "mode" (N38; nmyorg code and name), "from",
// "to", "empty" (dates, N40's sums), "groups", "level" (Npgr), "choice",
// "ids" (NFolderOrg), "kinds" (NVidOperLst: lists of name, whole,
// exclude). Null or empty: none. Raises mrl::Error naming the bad item or
// value; an exact organisation or article and the groups of organisations
// must be in Db.
SettlementFilterItems SettlementFilterItemsOf(mrl::db::Database db, const QVariant &items);

// The items' conditions over the movement lines (SCL_MOVE scl_move), with
// the joins they need, added to Filter in the journal's order.
struct LineItemOptions {
    bool organisationItems = true;  // N38 and nmyorg (off: the caller groups by organisation)
    bool goodsKind = true;          // notbvidtov applies
    bool controlDateBefore = false; // Nkontrdate: the dates before its lower bound
    const TextItem *article = nullptr; // the article's condition even without N43 (the goods card)
    int accounted = -1;             // LineMarkConditions
    bool goodsWanted = false, documentsWanted = false; // the caller's own reasons for those joins
    bool callerJoinsGoods = false;  // the caller joins SCL_ARTC scl_artc itself
};
struct LineItemJoins {
    bool goods = false, documents = false, partners = false;
};
LineItemJoins AddLineItemConditions(const mrl::db::Dialect &dialect, const SettlementFilterItems &items,
                                    const LineItemOptions &options, mrl::db::SqlFilter &filter);

// The items' conditions over the payments (SCL_PLAT scl_plat), in the
// payment filter's order: the organisation groups and the partners'
// items (joining _partner); then the organisation, the information
// source, my organisation, the record dates, the contract and the
// operation kinds; then the paid documents' information, the sums and the
// marks of Kind; the seller last.
void AddPaymentPartyConditions(const mrl::db::Dialect &dialect, const SettlementFilterItems &items,
                               mrl::db::SqlFilter &filter);
void AddPaymentDocumentConditions(const mrl::db::Dialect &dialect, const SettlementFilterItems &items,
                                  mrl::db::SqlFilter &filter);
void AddPaymentValueConditions(const mrl::db::Dialect &dialect, const SettlementFilterItems &items, int kind,
                               bool allWarehouses, const QVariantList &warehouses, mrl::db::SqlFilter &filter);
SqlCondition PaymentSellerItemCondition(const mrl::db::Dialect &dialect, const SettlementFilterItems &items);

// The items' conditions over the organisations (_PARTNER _partner).
SqlCondition PartnerItemConditions(const mrl::db::Dialect &dialect, const SettlementFilterItems &items);

} // namespace srv
