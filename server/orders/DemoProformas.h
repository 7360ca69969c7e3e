#pragma once
// The demo's proformas and supplier payments, made through their
// procedures after the confirmations: a rouble proforma over the two
// confirmed orders with 6 of a row of 10 billed (the 4 split off billed by
// a second proforma), a proforma in USD over an order of its own, a plan
// of three instalments summing to the first proforma; a payment over the
// two rouble proformas, one in EUR with a USD supplier sum, and a third
// turned into a warehouse payment.

#include "platform/db/Database.h"

#include <QDate>

namespace srv {

// After FillDemoConfirmations (and the order parameters: the warehouse of
// the transfer is "id_sclad").
void FillDemoProformas(mrl::db::Database db, const QDate &today);

} // namespace srv
