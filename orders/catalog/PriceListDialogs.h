#pragma once
// MarelOrder's dialogs beside the supplier price lists
// (clientui/ForeignPriceWindow.h): the price import settings and the name
// books of the products.

#include "platform/db/Database.h"

#include <QStringList>

class QWidget;

namespace orders {

// "Настройка импорта прайсов" over the price readers configured for either
// program, the readers run from the add-in folder "exp" with a host on Db
// (Connection: server, database and login as the readers are told them).
void ShowPriceImportSettings(mrl::db::Database db, const QStringList &connection, QWidget *parent);

// "Условия поставки (Виды цен)" or "Производители", modal: one column
// "Наименование" with "Добавить", "Сохранить", "Удалить" and "Выход".
void ShowNameBook(mrl::db::Database db, int book, QWidget *parent);

} // namespace orders
