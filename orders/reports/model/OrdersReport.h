#pragma once
// "Отчет по заказам": the supplier orders with what was ordered, confirmed,
// shipped and delivered, in quantities and in rouble and currency sums,
// with subtotals per supplier and urgency and a grand total. Shipments are
// valued at the confirmed prices, deliveries at the delivered products'
// prices, exactly in Fixed4; a zero quantity to divide by leaves the value
// empty. Follows the order date, supplier, marker, urgency and order state
// filters and its own "Подтвержденные".
//
//   TVarList filters; for (id : OrdersReportFilterIds()) filters.Add(otbors.Shared(id));
//   filters.Add(std::make_shared<TVarAccepted>());
//   TReportTable t = ReadOrdersReport(db, filters);

#include "orders/reports/model/ReportTable.h"

#include "client/FilterVars.h"
#include "platform/db/Database.h"

#include <QUuid>

namespace orders {

// "Подтвержденные": only orders with a confirmed quantity.
class TVarAccepted : public tvrx::TVarActive {
public:
    TVarAccepted();
    QString GetText() const override { return QStringLiteral("Подтвержденные"); }
};
extern const QUuid kVarAccepted;

// Order date, supplier, the orders' marker, urgency, the orders' state.
QList<QUuid> OrdersReportFilterIds();

// Quantity × Sum ÷ Per, rounded once (ties to even); nothing for Per 0.
std::optional<mrl::Fixed4> ValuedAt(mrl::Fixed4 quantity, mrl::Fixed4 sum, mrl::Fixed4 per);

// The rows in the report's order: within a supplier each urgency's orders
// then its subtotal ("Итого"), then the supplier's subtotal; the grand
// total ("Общий итог") last. Columns as the report shows them, then the
// hidden Priority and the grouping flags g_suo_supplier, g_urgency_ID and
// g_suo_id (1 where that level is totalled).
TReportTable ReadOrdersReport(mrl::db::Database db, const tvrx::TVarList &filters);
QList<TReportColumn> ReadOrdersReportColumns();

// The report's statement alone, as the benchmark compares it.
QString OrdersReportSql(mrl::db::Database db, const tvrx::TVarList &filters, mrl::db::Params *params);

} // namespace orders
