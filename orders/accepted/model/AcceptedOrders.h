#pragma once
// The register of confirmed supplier orders: the orders with at least one
// confirmed line, how much of it was shipped and received, whether
// supplier invoices cover the confirmed sums; an order's confirmed lines
// with their shipped and not shipped parts, and its execution (each line's
// shipments by invoice and parcel with the rest still to ship).
//
//   TVarList filters; filters.Add(otbors.Shared(otbor::AcceptedState)); ...
//   const QList<TAcceptedOrder> list = ReadAcceptedOrders(db, filters, &rights);
//   AcceptedOrderStateText(list[0].state);      // "В работе"
//   ReadAcceptedExecution(db, list[0].id);      // the "Выполнение" tab

#include "platform/base/Fixed4.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QUuid>

namespace tvrx {
class TSecurityRights;
class TVarList;
} // namespace tvrx

namespace orders {


enum TAcceptedState { AcceptedDone = 0, AcceptedInWork = 1, AcceptedDoneByRegister = 2 };

// In work while less is shipped than confirmed; then done when all of it
// was received, else done by the register.
int AcceptedOrderState(mrl::Fixed4 confirmed, mrl::Fixed4 shipped, mrl::Fixed4 received);
// "С": empty while nothing is billed, "+" when the bills cover the
// confirmed sum, "Ч" for part of it (currency sums in a currency order).
QString InvoiceCoverage(bool valuted, mrl::Fixed4 confirmed, mrl::Fixed4 billed, mrl::Fixed4 confirmedValut,
                        mrl::Fixed4 billedValut);

// What is received of each order (z5): per invoice line group of an order,
// its shipped quantity once the invoice is completed, else what the
// receipts linked to it took in; a sub-query of (suo_id, z5) in units.
QString ReceivedPerOrderSql(const mrl::db::Dialect &dialect);

struct TAcceptedOrder {
    qint64 id = 0;
    int state = AcceptedInWork;
    QDate date;
    QString supplier, manager, codValut, description, dopnomer, snomer;
    QDateTime created, updated;
    mrl::Fixed4 confirmed, shipped, received;
    mrl::Fixed4 sum, sumValut, planSurcharge;
    mrl::Fixed4 confirmedSum, confirmedValut, billedSum, billedValut;
    QString coverage;
};

// The list in order of suo_id, the register's filters applied (order
// date, supplier, state, manager; rights for the manager filter).
QList<TAcceptedOrder> ReadAcceptedOrders(mrl::db::Database db, const tvrx::TVarList &filters,
                                         const tvrx::TSecurityRights *rights);

// The description and planned expenses, the list's only editable fields.
void WriteAcceptedOrderNotes(mrl::db::Database db, qint64 id, const QString &description, mrl::Fixed4 planSurcharge);

struct TAcceptedLine {
    qint64 productId = 0;
    QString articul, name, mark, pfId;
    QDate date;
    double ball = 0;
    mrl::Fixed4 amount, sum, sumValut, shipped;
    // Computed from the above.
    mrl::Fixed4 price, valPrice, shippedSum, shippedValut, notShipped, notShippedSum, notShippedValut;
    double points = 0;
};

// The confirmed lines (quantity other than 0) by article and date.
QList<TAcceptedLine> ReadAcceptedLines(mrl::db::Database db, qint64 orderId);
void ComputeAcceptedLine(TAcceptedLine &line);

struct TLineRequest {
    qint64 offer = 0;
    QString code, customer; // the request's party: brief code and name
    mrl::Fixed4 amount;
};

// "Неотправленные по заявкам": the requests a confirmed line serves.
QList<TLineRequest> ReadLineRequests(mrl::db::Database db, qint64 orderId, qint64 productId, const QDate &date);

// "Посылки": the parcels a confirmed line was shipped in, one row per
// parcel, invoice and delivered product.
struct TLineParcel {
    qint64 parcel = 0, invoice = 0, deliveredProduct = 0;
    QString consignor;
    mrl::Fixed4 amount;
};
QList<TLineParcel> ReadLineParcels(mrl::db::Database db, qint64 orderId, qint64 productId, const QDate &date);
// The requests of one shipped row of that line.
QList<TLineRequest> ReadParcelRequests(mrl::db::Database db, qint64 orderId, qint64 productId, const QDate &date,
                                       const TLineParcel &shipped);

struct TExecutionRow {
    QString articul;
    mrl::Fixed4 quantity; // shipped on a detail row, still to ship on the rest row
    QDate date;
    QString invoiceNumber;
    QVariant invoiceId, parcelId;
    QDate invoiceDate, planArrival;
    bool rest = false;
};

// "Выполнение": each confirmed line's shipments with an invoice number,
// then its rest unless it is fully shipped.
QList<TExecutionRow> ReadAcceptedExecution(mrl::db::Database db, qint64 orderId);

} // namespace orders
