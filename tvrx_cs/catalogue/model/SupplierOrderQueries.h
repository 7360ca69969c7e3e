#pragma once
// What the goods list's extra pane shows of the supplier orders for one
// article (the CRM_PRODUCT of pr_articul :cod_artic): the overall order,
// the planned income by shipment, the supplier orders and the customer
// requests not yet delivered. These are the only texts that read the
// orders program's tables for the pane, so that a change of those tables
// is met here alone.

#include "platform/db/Database.h"

#include <QHash>
#include <QString>

namespace tvrx {

struct SupplierOrderQuery {
    QString sql;
    mrl::db::Params params;
    QHash<QString, QString> captions; // by column
};

// The message when the orders program's tables are not in the database.
QString SupplierOrdersMissingText();

// Kinds 6 (overall order: C1-C4, C6), 7 (planned income), 10 and 13
// (ordered lines not yet received), 11 (customer requests) and 12
// (supplier orders). Raises mrl::InternalError for another kind.
SupplierOrderQuery BuildSupplierOrderQuery(int kind, const QString &article);

} // namespace tvrx
