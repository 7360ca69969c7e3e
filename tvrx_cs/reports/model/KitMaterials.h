#pragma once
// Remainders of components: how much of every material the chosen
// warehouses hold, its own stock together with what sits inside the stock
// of finished and semi-finished products by their kits (a finished product
// made of semi-finished ones counts through both levels), less the same for
// a group of warehouses when one is named.
//
//   TKitMaterialsOptions o; o.materials = "Материалы"; o.finished = ...;
//   const TKitMaterials r = LoadKitMaterials(db, o);
//   if (!r.multiProductKits.isEmpty()) ...   // no report, the kits listed
//
// The three kinds of goods are told apart by the article's group
// (NGROUP_TVR). A kit of finished or semi-finished goods that makes more
// than one product has no single product stock to count from: such kits are
// sought first, and any stops the report.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace mrl::db {
class Database;
}

namespace tvrx {

struct TKitMaterialsOptions {
    QString finished, semiFinished, materials; // goods groups; materials is required
    int subtractGroup = 0;                     // a warehouse group (ScladGroup.grpID); 0 none
    bool bySubgroup = false;                   // "Сортировка по подгруппам и знаку количества"
    bool allWarehouses = true;
    QList<int> warehouses; // the chosen ones when not all
};

struct TKitMaterialsRow {
    QString name, code, subgroup;
    QVariant qty; // empty on the blank and header rows of the sub-group mode
};

struct TKitMaterials {
    QList<TKitMaterialsRow> rows;
    QStringList multiProductKits; // when not empty the report was not built
};

inline constexpr const char *KitMaterialsNoGroupText =
    "Для построения отчета должна быть обязательно указана группа товаров, в которой находятся материалы";
inline constexpr const char *KitMaterialsMultiProductText =
    "В комплектах имеется по несколько товаров готовой продукции. Составление отчета невозможно!";

// The report on Db's one connection (its temporary tables live there and
// are dropped however the run ends). Raises mrl::Error with
// KitMaterialsNoGroupText when no materials group is given, and the
// database's error when a statement fails.
TKitMaterials LoadKitMaterials(const mrl::db::Database &db, const TKitMaterialsOptions &options);

struct TWarehouseGroup {
    int id = 0;
    QString name;
};
// The warehouse groups by name after an empty entry with id 0 (no group).
QList<TWarehouseGroup> LoadWarehouseGroups(const mrl::db::Database &db);

} // namespace tvrx
