#pragma once
// The supplier orders register's list: every order with its supplier,
// ordered, confirmed and received quantities and its state. As for the
// requests, the state filter selects by the very rule the state is shown
// by, so each order is listed by exactly one state's filter.

#include "orders/BusOffer/model/OfferRegister.h"

namespace orders {

// In ten-thousandths; Waiting: the order waits for its supplier's confirmation.
struct TOrderProgress {
    qint64 ordered = 0, accepted = 0, received = 0;
    bool waiting = false;
};

TOfferState OrderStateOf(const TOrderProgress &k);
// The same rule over the register statement's columns.
QString OrderStateCondition(TOfferState state);

struct TOrderRow : TRegisterDocument {
    QString supplier;
    TOrderProgress progress;
};

// A line with what its supplier confirmed of it over all dates; Ball its
// points per unit, Mark its special notes.
struct TOrderLineRow {
    qint64 product = 0;
    QString articul, name;
    mrl::Fixed4 amount, accepted, sum, sumValut;
    QDate deliveryDate;
    mrl::Fixed4 acceptedSum, acceptedValut;
    double ball = 0;
    QString mark;

    double points() const { return ball * amount.toDouble(); }
};

// The register's statement, ordered by suo_id.
TRegisterStatement SupplierOrdersSelect(const mrl::db::Dialect &dialect, const TRegisterFilter &filter = {});
QList<TOrderRow> ReadSupplierOrders(mrl::db::Database db, const TRegisterFilter &filter = {});
QList<TOrderLineRow> ReadSupplierOrderLines(mrl::db::Database db, qint64 order);

// A row of the tabs under an order line, as shown; the keys of the rows
// below it (a confirmation's date, a shipment's date, invoice and parcel).
struct TDetailRow {
    QStringList cells;
    QVariant date;
    qint64 invoice = 0, parcel = 0;
};

// "Неподтв. кол-во по заявкам": Количество, № заявки, Кр.имя, Кому.
QList<TDetailRow> ReadLineRequests(mrl::db::Database db, qint64 order, qint64 product);
// "Подтвержденные": Количество, Сумма, Вал. сумма, Дата доставки; below
// them, per request: № заявки, Кр.имя, Кому, Не отправлено, Отправлено,
// Подтверждено (the two added).
QList<TDetailRow> ReadLineConfirmations(mrl::db::Database db, qint64 order, qint64 product);
QList<TDetailRow> ReadConfirmationRequests(mrl::db::Database db, qint64 order, qint64 product, const TDetailRow &confirmation);
// "Отправленные": Дата подтверждения, № инвойса, № посылки, Кол-во; below
// them, per request: № заявки, Кол-во, Кр.имя, Кому.
QList<TDetailRow> ReadLineShipments(mrl::db::Database db, qint64 order, qint64 product);
QList<TDetailRow> ReadShipmentRequests(mrl::db::Database db, qint64 order, qint64 product, const TDetailRow &shipment);

} // namespace orders
