#pragma once
// The invoices register "Инвойсы": every supplier invoice of every parcel
// with its totals, its current transport and what the warehouse has taken
// in of it; below it the invoice's products with what is taken in and
// still missing, the requests and orders of a product and the transports
// that carry the invoice.
//
//   TVarList filters; filters.Add(otbors.Shared(otbor::WayBillDate)); ...
//   for (const TInvoiceRow &r : ReadInvoices(db, filters, &rights)) InvoiceStateText(r.state);
//
// Quantities of the invoice tables are compared as the numbers they hold:
// an invoice's quantity (scm_deliveredProduct) against what the receipts
// linked to it took (SCM_TOMOVE -> SCL_MOVE.KOLC_PREDM).

#include "platform/base/Fixed4.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tvrx {
class TSecurityRights;
class TVarList;
} // namespace tvrx

namespace orders {

enum TInvoiceState { InvoiceClosed = 0, InvoiceInWork = 1, InvoiceLoaded = 2 };

// Closed, else loaded once everything is taken in, else in work.
int InvoiceState(bool closed, mrl::Fixed4 amount, mrl::Fixed4 taken);
// "закрыт", "в работе", "загружен"; empty for anything else.
QString InvoiceStateText(int state);
// The last intake when exactly the whole quantity is taken in, else none.
QDate InvoiceArrivalDate(mrl::Fixed4 amount, mrl::Fixed4 taken, const QDate &lastIntake);

struct TInvoiceRow {
    qint64 id = 0, parcel = 0, routeId = 0;
    int state = InvoiceInWork, warehouse = 0, boxes = 0;
    bool closed = false;
    QString supplierCode, supplierName, currency, number, invoiceUnic, manager, warehouseName;
    QString routeUnic, routeKind, routeAgent, routeArrivalPlace, carrierCode, carrierName;
    QDate invoiceDate, planArrival, departure, lastIntake, routeArrival, arrival;
    mrl::Fixed4 amount, taken, sum, sumValut;
    double weight = 0;
};

// The list ordered by the parcel's departure date; filters: the parcel
// date range (on swb_department), the supplier, the state (0 closed or
// loaded, 1 in work) and the manager (Rights for what it may force).
QList<TInvoiceRow> ReadInvoices(mrl::db::Database db, const tvrx::TVarList &filters, const tvrx::TSecurityRights *rights);

struct TInvoiceProductRow {
    qint64 product = 0;
    QString articul, name, catalogueNumber;
    mrl::Fixed4 amount, sum, sumValut, taken;
    double unitWeight = 0;
    // Derived as the tab shows them: prices 0 at quantity 0.
    mrl::Fixed4 price() const;
    mrl::Fixed4 priceValut() const;
    mrl::Fixed4 takenSum() const { return price() * taken; }
    mrl::Fixed4 takenValut() const { return priceValut() * taken; }
    mrl::Fixed4 missing() const { return amount - taken; }
    mrl::Fixed4 missingSum() const { return price() * missing(); }
    mrl::Fixed4 missingValut() const { return priceValut() * missing(); }
    double netWeight() const { return unitWeight * amount.toDouble(); }
};

QList<TInvoiceProductRow> ReadInvoiceProducts(mrl::db::Database db, qint64 invoice);
// The requests ("Заявки": №, Доп номер, Кр.имя, Имя, Кол-во) and the
// supplier orders ("Заказы": №, Доп номер, Кр.имя, Имя, Кол) a product
// of one invoice, or of every invoice of one transport, serves.
enum class TProductScope { Invoice, Route };
QList<QStringList> ReadProductRequests(mrl::db::Database db, TProductScope scope, qint64 id, qint64 product);
QList<QStringList> ReadProductOrders(mrl::db::Database db, TProductScope scope, qint64 id, qint64 product);

// A quantity or sum of the invoice tables (and of receipts) as read; 0 for NULL.
mrl::Fixed4 InvoiceNumberOf(const QVariant &value);

// What the receipts linked to invoices took of each product: a sub-query
// of (soi_sde_id, soi_sdp_pr_id, kolc_predm, date_predm).
QString TakenPerInvoiceProductSql();

struct TInvoiceRouteRow {
    qint64 id = 0;
    QString unic, kind, agent, departurePlace, arrivalPlace, carrierCode, carrierName;
    QDate departure, arrival;
    mrl::Fixed4 costs;
    bool delivered = false; // some invoice still names the transport as its current one
};
// "Доставлен" / "Не доставлен".
QString RouteDeliveredText(bool delivered);

QList<TInvoiceRouteRow> ReadInvoiceRoutes(mrl::db::Database db, qint64 invoice);

// What "Создать транспорт" hands the transport editor of each marked invoice.
struct TInvoiceRecord {
    qint64 invoice = 0, parcel = 0;
    int warehouse = 0, boxes = 0;
    double weight = 0;
};
TInvoiceRecord InvoiceRecordOf(const TInvoiceRow &row);

} // namespace orders
