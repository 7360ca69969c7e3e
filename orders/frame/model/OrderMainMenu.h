#pragma once
// MarelOrder's main menu as designed, one row per item. The window builds
// its menus from this table. An item shows unless it is hidden by design,
// kept to the "ADMIN" switch or to a database with stored reports; it is
// enabled when the user holds its right and its window is part of this
// build (the registers, editors and dialogs come with their own parts and
// stay disabled until then).

#include "client/CrmRights.h"

#include <QList>
#include <QString>

namespace orders {

enum class OrderCommand {
    Later, // its window is not part of this build yet
    Exit,
    Otbors, // the register filters' window
    Setup,  // "Настройка": the number formats and switches
    RefreshSettings, // "Настройка обновлений"
    Parameters,      // "Параметры": the program parameters of scm_parametrs
    Users,           // the employees' window "Сотрудники"
    Rights,          // "Настройка прав доступа"
    RenameColumns,   // "Переименование колонок": the display names of tables and fields
    Contragents,     // "Справочник контрагентов"
    UrgencyTypes,    // "Справочник типов срочности документов"
    Catalog,         // "Каталог товаров"
    Partners,        // "Партнеры"
    Stages,          // "Справочник этапов"
    NewOffer,        // "Заявка покупателя": a new customer request
    AcceptedOrders,  // "Подтвержденные заказы"
    Orvenix,         // "Орвеникс": the client-specific aggregation
    OfferRegister,   // "Заявки покупателей": the customer requests register
    SupplierOrderRegister, // "Заказы поставщику": the supplier orders register
    Currencies,      // "Справочник валют": the currency codes and their quotes
    NewSupplierOrder, // "Заказ поставщику": a new order, its supplier chosen first
    Stations,         // "Станции отправления..."
    Shippers,         // "Грузоотправители...": the departure stations of each organisation
    Invoices,         // "Инвойсы": the supplier invoices register
    Transports,       // "Транспорты": the transports register
    ProductPurposes,  // "Назначение товаров": the goods types and their value lists
    ProductEquivalents, // "Группы эквивалентов"
    WarehouseIntake,  // "Импорт из справочника товаров склада в наш каталог товаров"
    FreeSaleConfirmed, // "Подтвержденные заказы под свободную продажу"
    FreeSaleOnTheWay,  // "Товары в пути под свободную продажу"
    AllOnTheWay,       // "Все товары в пути"
    OptimalOrder,      // "Расчет величины оптимального заказа"
    PlanOrders,      // "Заказ товаров": the planning add-in's plan in the chessboard
    PlanReorder,     // "Дозаказ товаров"
    PlanFromFile,    // "Импорт заказа из файла": a planning file in the chessboard
    PriceLists,       // "Прайс-листы поставщиков"
    PriceImports,     // "Импорты прайс-листов поставщиков": the import settings
    PriceNames,       // "Условия поставки (Виды цен)..."
    Manufacturers,    // "Производители..."
    Proformas,        // "Счета поставщиков": the proforma register
    Payments,         // "Платежи": the supplier payments register
    ProductReport,    // "Отчет по товарам (активные документы)": the goods report
    OrdersReport,     // "Отчет по заказам"
    SupplierSettlement, // "Расчет с поставщиками"
    NewWayBill,      // "Посылка/Инвойс": a new parcel in the parcel editor
    WayBills,        // "Посылки": the parcels register
    ActionConfig,    // "Настройка действий программы": "Регистрация действий программы"
    AddInConfig,     // "Настройка модулей расширения": "Регистрация модулей расширения"
    SimpleModules,   // "Выполнение простых модулей": the configured modules' submenu
};

enum class OrderItemShown {
    Always,
    Never,       // hidden by design
    AdminSwitch, // only with the command-line switch "ADMIN"
    StoredReports, // only where the database holds FR_MENU
};

struct TOrderMenuItem {
    QString name;    // the item's own name ("N37")
    QString menu;    // the top-level menu; empty for a top-level entry itself
    QString submenu; // the levels below it joined by "/" ("Доставка"), or empty
    QString caption;
    int right = 0;   // the security item it needs, 0 for none
    OrderItemShown shown = OrderItemShown::Always;
    OrderCommand command = OrderCommand::Later;
};

// The top-level menus in their order, then every item in menu order.
const QStringList &OrderTopMenus();
const QList<TOrderMenuItem> &OrderMainMenu();
// The item named Name; nullptr when none.
const TOrderMenuItem *FindOrderMenuItem(const QString &name);

struct TOrderMenuState {
    bool visible = false;
    bool enabled = false;
};

// What the window shows at a menu's opening.
TOrderMenuState OrderMenuItemState(const TOrderMenuItem &item, const tvrx::TSecurityRights &rights, bool adminSwitch,
                                   bool storedReports);

// The switch Name ("ADMIN", "SCR") among Args, with "-", "/" or "\" before
// it, in any case.
bool HasOrderSwitch(const QStringList &args, const QString &name);

} // namespace orders
