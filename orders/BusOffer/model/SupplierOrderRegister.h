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

struct TOrderRow {
    qint64 id = 0;
    QDate date;
    QString supplier, currency, description, manager, urgency, snomer;
    std::optional<qint64> urgencyId;
    qint64 dopnomer = 0;
    mrl::Fixed4 sum, sumValut;
    bool accepted = false, marked = false;
    TOrderProgress progress;
    TOfferState state = TOfferState::InWork;
};

struct TOrderLineRow {
    qint64 product = 0;
    QString articul, name;
    mrl::Fixed4 amount, accepted, sum, sumValut;
    QDate deliveryDate;
};

// The register's statement (its parameter :yes is true), ordered by suo_id.
QString SupplierOrdersSelect(std::optional<TOfferState> state = std::nullopt);
QList<TOrderRow> ReadSupplierOrders(mrl::db::Database db, std::optional<TOfferState> state = std::nullopt);
QList<TOrderLineRow> ReadSupplierOrderLines(mrl::db::Database db, qint64 order);

} // namespace orders
