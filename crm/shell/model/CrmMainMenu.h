#pragma once
// MarelCRM's main menu as designed: every item with the security items it
// needs and the command it runs. The window builds its menus from this
// table; an item is enabled when the user holds its items and its command
// is one this build carries (the windows of the registers, reference books,
// reports and settings dialogs come with their own parts of the program and
// stay disabled until then).

#include "client/CrmRights.h"

#include <QList>
#include <QString>

namespace crm {

enum class CrmCommand {
    Later,          // its window is not part of this build yet
    ResetFilters,   // "Снять все отборы"
    AddInConfig,    // "Настройка модулей расширения ..."
    ActionConfig,   // "Настройка действий программы ..."
    AddInParameters, // "Настройка параметров модулей расширения ..."
    ReportSetup,    // "Настройка отчетов"
    AddIns,         // "Модули расширения": the simple add-ins' submenu
    PageConfig,     // "Настройка закладок ..."
    SavePagesFile,  // "Хранить закладки в файле"
    SavePagesIni,   // "Хранить закладки в (variraze.ini)"
    SavePagesBase,  // "Хранить закладки в базе"
    MakeHistory,    // "Запрашивать создание истории контакта" (a tick)
    CallTracking,   // "Отслеживание звонков" (a tick)
    MassCall,       // "Массовый обзвон"
    ContactNotes,   // "Просмотр примечаний контактов"
    FtpCompanion,   // "Марел CRM FTP"
    Confirmations,  // "Запросы ..."
    Staff,          // "Сотрудники"
    OwnPassword,    // "Сменить свой пароль ..."
    SecuritySetup,  // "Настройка прав доступа ..."
    Book,           // a reference book: its table, or its own query's mode
    TwoLevelBook,   // "Источник информации ...", "Отрасль ...": the book's stem
    About,          // "О программе ..."
    HelpTopic,      // "О Марел", "Наши координаты": the help topic in bookMode
    Transfer,       // "Перенос данных в новую базу ..."
    Settings,       // "Настройки программы ..."
    Organizations,  // "Организации"
    OurCatalog,     // "Наш каталог товаров"
    SupplierCatalog, // "Каталог товаров поставщиков"
    UnhandledProducts, // "Разбор прайс-листов поставщиков"
    PriceImports,   // "Настройка импортов прайс листов ..."
    ContactPeople,  // "Контактные лица"
    History,        // "История контактов"
    Planned,        // "Планируемые контакты"
    Contracts,      // "Договоры"
    Stages,         // "Этапы договора"
    Tasks,          // "Задачи"
    Notebook,       // "Блокнот"
    Birthdays,      // "Показать дни рождения"
    CheckAlarms,    // "Проверить запланированные контакты"
    FilterEditor,   // "Настройка отборов"
    PrintForms,     // "Настройка печатных форм"
    MailTemplates,  // "Настройка шаблонов писем"
    Delivery,       // "Настройка параметров расчета доставки"
    Report,         // one of the six analyses of "Отчёты": its number in bookMode
    BillOptions,    // "Настройка параметров счетов"
    Cascade,
    Tile,
    CloseAll,
    Exit,
};

struct TCrmMenuItem {
    QString menu;    // the top-level menu; empty for a top-level entry itself
    QString submenu; // a second level ("Настройка закладок"), or empty
    QString caption;
    QList<int> rights; // all needed
    CrmCommand command = CrmCommand::Later;
    QString book;     // Book: the table of a plain book
    int bookMode = 0; // Book: a book with a query of its own; Report: which one (0-5); HelpTopic: its context
};

// The top-level menus in their order, then every item.
const QStringList &CrmTopMenus();
const QList<TCrmMenuItem> &CrmMainMenu();
// The item of Menu with Caption; nullptr when none.
const TCrmMenuItem *FindCrmMenuItem(const QString &menu, const QString &caption);

// The user holds every item the entry needs.
bool CrmRightsAllow(const TCrmMenuItem &item, const tvrx::TSecurityRights &rights);
// A top-level menu by its items ("Отчёты" 37, "Товары" 44, "КолЦентр" 50,
// "Программы" 48; the others need none).
bool CrmTopMenuAllowed(const QString &menu, const tvrx::TSecurityRights &rights);
bool CrmMenuItemEnabled(const TCrmMenuItem &item, const tvrx::TSecurityRights &rights);

// Which storage item "SavePages" ticks (0 file, 1 variraze.ini, 2 the
// database); none for any other value.
CrmCommand SavePagesItem(int savePages);

} // namespace crm
