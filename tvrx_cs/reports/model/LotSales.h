#pragma once
// Currency sales and balances by lots: every outgoing line sold at a
// currency price with its lot's first supplier price and accounting price,
// and the balance of every lot at a date with the same prices. Both lists
// end with the row "ИТОГО:".
//
//   TLotSalesOptions o; o.tab = TLotSalesTab::Rest; o.restDate = day;
//   const TLotSalesTable t = LoadLotSales(db, inputs, o);
//
// A lot is article, lot code and expiry date per warehouse; a missing code
// counts as '' and a missing date equals a missing date. The supplier price
// is the first incoming line of the lot in any warehouse (earliest date,
// then lowest price; lines without a date after the dated ones), picked by
// one sort or grouping of the incoming lines (Dialect::leastPairPerKey).

#include "tvrx_cs/reports/model/ReportSql.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariantList>

namespace mrl::db {
class Database;
class Dialect;
} // namespace mrl::db

namespace tvrx {

struct TJournalFilterInputs;

enum class TLotSalesTab { Sale, Rest };

struct TLotSalesOptions {
    TLotSalesTab tab = TLotSalesTab::Sale;
    bool paidOnly = false;       // "Оплаченные продажи"
    bool ignoreExpiry = false;   // "Краткая уникальность Артикул + Партия": the price by article and lot alone
    QDate restDate;              // "Остатки на дату": lines before this day
};

struct TLotSalesColumn {
    const char *field;
    const char *caption;
    bool visible;
    bool number; // a float with the display format by tag
};

// The columns of a tab in their order, the calculated ones included.
const QList<TLotSalesColumn> &LotSalesColumns(TLotSalesTab tab);
int LotSalesColumn(TLotSalesTab tab, const char *field);

// The statement of a tab over the global filter's conditions. A missing lot
// or expiry sorts first on both engines.
TReportSql LotSalesSql(const mrl::db::Dialect &dialect, const TJournalFilterInputs &inputs, const TLotSalesOptions &options);

// The rows by LotSalesColumns, the total row "ИТОГО:" last (no article).
QList<QVariantList> LoadLotSales(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                 const TLotSalesOptions &options);

} // namespace tvrx
