#pragma once
// The transports register "Транспорт": every transport with its carrier,
// the sums and weight of its invoices and whether it has arrived; below it
// the transport's goods (with the requests and orders of a product) and
// its invoices with what has arrived of them. The arrival date is entered
// here; deleting a transport takes its links and its invoices forget it
// (scm_delete_route).

#include "orders/logistics/model/InvoiceRegister.h"

namespace orders {

struct TRouteRow {
    qint64 id = 0;
    QString unic, carrierCode, carrierName, kind, agent, departurePlace, arrivalPlace, currency, manager;
    QDate departure, arrival, planArrival;
    mrl::Fixed4 costs, sum, sumValut;
    double weight = 0; // the typed gross weight, else the invoices' weights
    int boxes = 0;
    bool delivered() const { return arrival.isValid(); }
};

// Ordered by the departure date; filters: the transport date (on
// srt_departure_date), the carrier, the state (0 arrived, 1 not yet) and
// the manager (Rights for what it may force).
QList<TRouteRow> ReadRoutes(mrl::db::Database db, const tvrx::TVarList &filters, const tvrx::TSecurityRights *rights);

// "Товары": Артикул, Наименование, Каталожный №, Сумма, Сумма вал., Кол-во (with the product's id).
struct TRouteProductRow {
    qint64 product = 0;
    QString articul, name, catalogueNumber;
    mrl::Fixed4 sum, sumValut, amount;
};
QList<TRouteProductRow> ReadRouteProducts(mrl::db::Database db, qint64 route);
// Its requests and orders: ReadProductRequests / ReadProductOrders (TProductScope::Route).

struct TRouteInvoiceRow {
    qint64 invoice = 0, currentRoute = 0, parcel = 0;
    QString supplierCode, supplierName, currency, number, invoiceUnic;
    QDate departure, planArrival, arrival;
    mrl::Fixed4 sum, sumValut;
    double weight = 0;
    int boxes = 0;
};
// "Дата прибытия": the last receipt once the delivered quantity (the whole
// of a closed invoice, else what was received) equals the invoice's.
QList<TRouteInvoiceRow> ReadRouteInvoices(mrl::db::Database db, qint64 route);

void DeleteRoute(mrl::db::Database db, qint64 route);
// An invalid Date clears it.
void SetRouteArrival(mrl::db::Database db, qint64 route, const QDate &date);

} // namespace orders
