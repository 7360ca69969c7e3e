#pragma once
// MarelOrder's call places in the report catalogue (1001 "Выполнение
// отчетов", 1002 to 1004 the requests, supplier orders and confirmed
// orders registers) and the demo's stored report "Подтвержденные заказы":
// the confirmed orders with their sums rounded by RDU, the registers'
// current orders told by SUO_ID and SOA_SUO_ID; listed at 1001, 1003 and
// 1004.

namespace mrl::db {
class Database;
}

namespace orders {

void FillOrderReportPlaces(mrl::db::Database &db);
// After FillOrderReportPlaces; ids after the catalogue's own.
void FillDemoOrderReports(mrl::db::Database &db);

} // namespace orders
