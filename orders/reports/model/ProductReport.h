#pragma once
// "Товарный отчет": for one product, where its open business stands: the
// customer requests still waiting for it, the supplier orders still open
// for it, the parcels with it on the way, and all of them in one list.
// Each tab follows its own filters of the program-wide set: the requests
// the request date and the customer, the orders the order date and the
// supplier, the parcels the parcel date and the supplier. Read only.
//
//   TVarList filters; for (id : ProductReportFilterIds()) filters.Add(otbors.Shared(id));
//   ReadReportProducts(db, groupId);                             // the product list of a group
//   ReadProductReport(db, TProductReportTab::Orders, pr, filters); // one tab

#include "orders/reports/model/ReportTable.h"

#include "platform/db/Database.h"

#include <QUuid>

namespace tvrx {
class TVarList;
}

namespace orders {

enum class TProductReportTab { All = 0, Requests = 1, Orders = 2, Arrivals = 3 };

// Parcel date, request date, customer, order date, supplier.
QList<QUuid> ProductReportFilterIds();

struct TReportProduct {
    qint64 id = 0;
    QString articul, name;
};

// The main products of a group with its subgroups, or of one of the lists
// above the groups (all, without a group, with a group), by article.
QList<TReportProduct> ReadReportProducts(mrl::db::Database db, int listId);

TReportTable ReadProductReport(mrl::db::Database db, TProductReportTab tab, qint64 productId, const tvrx::TVarList &filters);

} // namespace orders
