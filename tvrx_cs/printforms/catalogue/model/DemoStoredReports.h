#pragma once
// The call places of the report catalogue and the demo company's stored
// reports, built from their text sources at build time.

namespace mrl::db {
class Database;
}

namespace tvrx {

// The FR_CALLPLACE rows of tvrx_cs's places 1 to 29, added where missing.
void FillReportCallPlaces(mrl::db::Database &db);

// The demo's report folder and reports with their menus: at place 1
// "Остатки по группам" (a dialog picks the group) and the submenu
// "Справочные отчеты" of two; at place 10 a document of the register; at
// place 27 the counterparty card. "Учетные цены товаров" is denied to the
// security group "sellers" when the database has it.
void FillDemoStoredReports(mrl::db::Database &db);

// MarelCRM's menu "Отчёты" (place 2001) over the demo's reports: "Список
// организаций" and "Остатки по группам" (a dialog picks the group). After
// FillDemoStoredReports.
void FillDemoCrmReports(mrl::db::Database &db);

} // namespace tvrx
