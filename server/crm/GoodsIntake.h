#pragma once
// Goods of a contract stage taken from the warehouse and the catalogues.
// A warehouse article becomes a catalogue product (found by its article,
// else made with its group path, manufacturer, own and additional prices)
// and the stage's goods row takes it, both in one transaction: a refused
// row leaves the catalogue as it was. MarelOrder's catalogue takes
// warehouse articles through the same function.
//
//   const int product = srv::TakeWarehouseArticle(db, "ГВ-10", 1);
//   srv::AddStageGoods(db, userId, stage, {{"TV_PR_ID", product}, {"TV_KOLVO", 2.0}});

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace srv {

class ProcedureRegistry;

// The id of the row of Table whose Column is Name, made when missing (the
// fixed names of a caller's table; the name is bound).
int EnsureNamedRow(mrl::db::Database db, const char *table, const char *id, const char *column, const QString &name);

// The group Name under Parent (a root for an invalid Parent), made when missing.
int EnsureProductGroup(mrl::db::Database db, const QString &name, const QVariant &parent);
// The group path top first up to its first empty name: the last group's
// id, Null for an empty path.
QVariant EnsureProductGroupPath(mrl::db::Database db, const QStringList &path);

// The catalogue product of Article as warehouse Warehouse knows it. A
// product of that article is brought up to the warehouse's name, group and
// own price (its additional prices kept); else it is made with its
// manufacturer ("tmp" for none), own price and the warehouse's additional
// prices. Refuses an article the warehouse lacks or holds twice.
int TakeWarehouseArticle(mrl::db::Database db, const QString &article, int warehouse);

// The goods columns a goods row takes from its source.
QStringList StageGoodsColumns();
// A goods row of Stage with the Values of StageGoodsColumns(), created and
// corrected by User now; refuses a product the stage already has with
// "Товар с артикулом < … > уже есть.". Gives TV_ID.
int AddStageGoods(mrl::db::Database db, int user, int stage, const QVariantMap &values);
// The columns a user corrects on a stored goods row (its product, stage
// and arrival flag stay as the intake set them).
QStringList StageGoodsEditColumns();
// Goods row Id with the Values of StageGoodsEditColumns() present, corrected
// by User now; "Товар уже удалён. Обновите список товаров." when it is gone.
void UpdateStageGoods(mrl::db::Database db, int user, int id, const QVariantMap &values);

} // namespace srv
