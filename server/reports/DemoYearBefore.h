#pragma once
// Demo rows for the turnover against the year before: for a few buyers of
// the last month the same goods sold to them a year earlier (each sale
// after a receipt of the same goods, so today's stock stays as it was), and
// one buyer who bought only a year ago.

#include "platform/db/Database.h"

#include <QDate>

namespace srv {

void FillDemoYearBefore(mrl::db::Database &db, int main, const QDate &today);

} // namespace srv
