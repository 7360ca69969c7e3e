#pragma once
// stockmini's main menu as designed, one row per item; the main window
// builds its menu bar from it. Items whose windows come with later parts of
// the program stand disabled.

#include <QList>
#include <QString>
#include <QStringList>

namespace stockmini {

enum class MenuCommand {
    Later,          // its window is not part of this build yet
    DocumentEntry,  // "  Ввод документов": arg the entry window's page
    Warehouses,     // "Установки" > "Склады"
    GoodsDirectory, // "Справочники" > "Номенклатура"
    Register,       // "Реестры": arg the register's tab
    Organisations,  // "Справочники" > "Организации"
    Units,          // "Справочники" > "Единицы измерения"
    Drivers,        // "Справочники" > "Водители"
    LotsDirectory,  // "Справочники" > "Партии товаров"
    Directions,     // "Справочники" > "Направления"
    OrgFilter,      // "Отбор" > "Организации"
    MarkWarehouse,  // "Установки" > "Настройки": the current warehouse marked as stockmini's
    PeriodYear,     // "Отбор" > "Диапазон дат" > "Год"
    PeriodQuarter,  // arg: the quarter
    PeriodMonth,    // arg: the month
    PeriodToday,
    PeriodRange,
    PeriodClear,    // "Снять отбор по дате"
    OrgFilterClear, // "Снять отбор по организации"
    Mx20a,          // "Отчеты" > the МХ-20а statement
    Report,         // "Отчеты": arg the StockReportKind
    Service,        // "Служебные функции": arg 0 the goods, 1 the lots recalculation, 2 empty lots
    Cascade,
    Arrange,
    Exit,
};

struct MenuItem {
    QString menu;    // the top-level menu; for "Выход" its own caption
    QString submenu; // the levels below the menu joined by "/" ("Диапазон дат/Месяц"), or empty
    QString caption;
    MenuCommand command = MenuCommand::Later;
    bool hidden = false; // hidden by design
    int arg = 0;         // the quarter or month of a period item
};

// The top-level menus in the order of the menu bar.
const QStringList &TopMenus();
// Every item in menu order.
const QList<MenuItem> &MainMenu();

} // namespace stockmini
