#pragma once
// Customers' purchases: every organisation with its first purchase day of
// the books' period (its sum, information source and seller), the number
// of days it bought on and the sum of all its purchases. A purchase is an
// outgoing invoice, not a return, whose operation kind begins with "!".
//
//   TCustomerPurchasesInputs in{...};
//   const QList<QVariantList> rows = LoadCustomerPurchases(db, in);
//
// One statement: the purchases of the chosen warehouses, grouped per
// organisation by day, joined to every card. A date range selects
// organisations by their creation date (half-open), not purchases.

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

struct TCustomerPurchasesInputs {
    bool allWarehouses = true;
    QStringList warehouseIds;
    bool dated = false;
    QDate from, to;
};

// The fields of a row in their order.
QStringList CustomerPurchasesFields();

TReportSql CustomerPurchasesSql(const mrl::db::Dialect &dialect, const TCustomerPurchasesInputs &inputs);
QList<QVariantList> LoadCustomerPurchases(const mrl::db::Database &db, const TCustomerPurchasesInputs &inputs);

} // namespace tvrx
