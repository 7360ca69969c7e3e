#pragma once
// stockmini's warehouses: the list to choose from, the six service items a
// chosen warehouse must hold, and creating, renaming and deleting one.
//
//   for (const Warehouse &w : ListWarehouses(db)) ...
//   EnsureServiceItems(db, chosen.id);          // on every choice
//   const int id = CreateWarehouse(db, name);   // "Склад успешно создан!"
//
// Database errors are raised; a failed creation leaves no warehouse.

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace stockmini {

struct Warehouse {
    int id = 0;
    QString name;
};

// Every warehouse, in the order of their ids.
QList<Warehouse> ListWarehouses(mrl::db::Database db);

struct ServiceItem {
    const char *code, *name, *group, *kind;
};
// The built-in items in the order they are looked for: the storage unit
// "ЕДИНХРАНЕНИЯ" and the five one-time warehouse services.
const QList<ServiceItem> &CustodyServiceItems();
// Whether Code is one of them (the goods directory refuses to delete these).
bool IsCustodyServiceItem(const QString &code);

// Adds the built-in items the warehouse lacks, through INSERT_TOVAR; gives
// the codes added.
QStringList EnsureServiceItems(mrl::db::Database db, int warehouse);

// A new warehouse named Name (as typed, an empty name too) marked as
// stockmini's (N_5 = 2), in one transaction; gives its id.
int CreateWarehouse(mrl::db::Database db, const QString &name);
void RenameWarehouse(mrl::db::Database db, int warehouse, const QString &name);
// "Установки" > "Настройки": the warehouse marked as stockmini's (N_5 = 2).
void MarkWarehouse(mrl::db::Database db, int warehouse);
// The warehouse and everything recorded for it, through B_DELETE_SCLAD;
// "Нельзя удалить единственный склад!" when it is the only one.
void DeleteWarehouse(mrl::db::Database db, int warehouse);

} // namespace stockmini
