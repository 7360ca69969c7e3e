#pragma once
// The movement journal's filter: the main window's global filter over goods
// movement lines (SCL_MOVE scl_move), as the joins its conditions need, the
// condition with bound parameters and an order. The journal's lines, its
// totals and goods card, and the reports over movement lines use it:
//
//   TJournalFilterOptions o;
//   o.docKind = 5;
//   const TJournalFilter f = BuildJournalFilterSQL(inputs, o);
//   QString sql = "SELECT SUM(scl_move.KOLC_PREDM) FROM SCL_MOVE scl_move" + f.sql.joinText()
//                 + f.sql.whereClause(db.dialect(), params);
//
// Each condition asks for the tables it names, and the FROM takes the joins
// from the filter, so the two never disagree. Periods are half-open day
// ranges, as in the register: one filter state gives the journal and the
// register the same documents.

#include "client/SqlCondition.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace mrl::db {
class Dialect;
}

namespace tvrx {

class IFilterMenu;
struct TOtborValues;

// What the filter reads besides its options.
struct TJournalFilterInputs {
    const mrl::db::Dialect *dialect = nullptr;
    const IFilterMenu *menu = nullptr;
    const TOtborValues *values = nullptr;
    bool allWarehouses = false;
    QStringList warehouseIds;
    std::function<bool(const QString &)> allowed; // rights; null: everything allowed
    // The journal's visible columns (upper case): with an order code 0 to 4
    // they ask for the goods and document joins.
    QSet<QString> visibleColumns;
};

// The journal's quick filter by accounted lines.
enum class TAccountedQuick { All, Accounted, Unaccounted };

struct TJournalFilterOptions {
    // 0 all, 1 "Р", 2 "П", 3 "С", 4 all but "П", 5 all but "С", 6 the goods
    // card (all but "С", the article always), 10 no kind and no movement date.
    int docKind = 0;
    // 0 to 4 the journal's orders; 254 and 255 none.
    int order = 255;
    bool goodsJoined = false; // the caller wants SCL_ARTC joined
    bool docJoined = false;   // the caller wants SCL_NAKL joined (order 255)
    bool beforePeriod = false; // lines before the period (openings)
    bool upToPeriodEnd = false; // lines up to the end of the period (closings)
    bool goodsKindFilter = true; // the goods-kind item applies
    TAccountedQuick accounted = TAccountedQuick::All;
    // The period bounds the payment date (scl_plat, which the caller joins)
    // instead of the movement date.
    bool paymentDates = false;
    // The control-date item selects the dates before its lower bound.
    bool controlDateBefore = false;
    // The caller joins the goods table itself: no goods join is written.
    bool callerJoinsGoods = false;
    SqlCondition first; // the caller's own condition
};

struct TJournalFilter {
    mrl::db::SqlFilter sql;
    bool hasCondition = false; // a condition was written
    bool goodsJoin = false, docJoin = false, partnerJoin = false;
};

// Set to 17 by a caller that groups by organisation itself: the next build
// leaves out the organisation and own-organisation items. Every build, a
// failed one included, puts it back to -1.
int &JournalFilterSkipOrg();

TJournalFilter BuildJournalFilterSQL(const TJournalFilterInputs &inputs, const TJournalFilterOptions &options);

// The "Группы и подгруппы товаров" item on scl_artc: a group path of up to
// six levels, or up to 31 groups of one level. Empty when it is not checked.
SqlCondition AddGoodsGroupFilter(const IFilterMenu &menu, const TOtborValues &values);
// The groups of that item, up to the first one left empty.
QStringList GoodsGroupsOf(const TOtborValues &values);

// The goods-catalogue conditions of the global filter on scl_artc alone: the
// article, the group and its sub-groups, the supplier and the purpose, for
// reports that read the catalogue beside the lines. Prefix keeps their
// parameter names apart from the lines' filter in the same statement.
SqlCondition GoodsCatalogueCondition(const IFilterMenu &menu, const TOtborValues &values, const QString &prefix);

// The goods columns and the document columns of the journal that need the
// goods and the document joins when visible (upper case).
const QSet<QString> &JournalGoodsColumns();
const QSet<QString> &JournalDocColumns();

} // namespace tvrx
