#pragma once
// stockmini's warehouses: the list to choose from, the six service items a
// chosen warehouse must hold, and creating, renaming and deleting one.
//
//   for (const Warehouse &w : ListWarehouses(db)) ...
//   EnsureServiceItems(db, chosen.id);          // on every choice
//   const int id = CreateWarehouse(db, name);   // "Склад успешно создан!"
//
// Database errors are raised; a failed creation leaves no warehouse.

#include "server/custody/CustodyItems.h"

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

// The built-in items of a custodial warehouse, shared with the demo company.
using srv::CustodyServiceItems;
using srv::EnsureServiceItems;
using srv::IsCustodyServiceItem;
using srv::ServiceItem;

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
