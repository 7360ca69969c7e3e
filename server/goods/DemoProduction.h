#pragma once
// The demo company's production: furniture made by kits of two levels in
// the main warehouse (a table of shields, nails and varnish, a second kit
// of the same table, a shield of planks and nails), materials outside any
// kit, some material in the retail chain's warehouse for the report that
// subtracts a warehouse group, and three assemblies: one by the norm, one
// beyond it with a material outside the kit, one missing a component. The
// stock is recounted from the lines afterwards.

class QDate;

namespace mrl::db {
class Database;
}

namespace srv {

// The groups of the three kinds of goods, as the reports on kits ask for them.
inline constexpr const char *DemoFinishedGoodsGroup = "Мебель";
inline constexpr const char *DemoSemiFinishedGroup = "Мебельные заготовки";
inline constexpr const char *DemoMaterialsGroup = "Материалы";

// Inside the caller's transaction, after every other document.
void FillDemoProduction(mrl::db::Database &db, int mainWarehouse, int retailWarehouse, const QDate &today);

} // namespace srv
