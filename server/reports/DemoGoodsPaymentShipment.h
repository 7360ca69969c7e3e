#pragma once
// Demo rows for the goods reports by payment and shipment: an invoice under
// a contract, paid by two payments, half in the month of the invoice and a
// half of the rest some thirty days later, a quarter left unpaid.

#include "platform/db/Database.h"

#include <QDate>

namespace srv {

void FillDemoGoodsPaymentShipment(mrl::db::Database &db, int main, const QDate &today);

} // namespace srv
