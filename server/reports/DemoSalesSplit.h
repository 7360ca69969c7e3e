#pragma once
// Demo rows for the sales split by suppliers: lots received from two
// suppliers of each of two contact types and from a code with no contact
// type, their lot codes naming the supplier ("…=CODE+…" and "CODE+…"),
// then sold in invoices mixing the suppliers' lots.

#include "platform/db/Database.h"

#include <QDate>

namespace srv {

void FillDemoSalesSplit(mrl::db::Database &db, int main, const QDate &today);

} // namespace srv
