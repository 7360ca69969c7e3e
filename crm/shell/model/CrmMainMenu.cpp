/*
 * Holds the main menu as one table and answers which entries a user may run. build() first appends
 * the items in display order, then goes over them again to give the reference books their command,
 * table and mode by matching menu and caption. CrmMainMenu keeps the result for the whole run, and
 * FindCrmMenuItem hands out pointers into it. The rights functions read an item's list or the top
 * menu's name and change nothing, so they can be called in any order.
 */
#include "crm/shell/model/CrmMainMenu.h"

namespace crm {

namespace {

using C = CrmCommand;

QList<TCrmMenuItem> build()
{
    QList<TCrmMenuItem> m;
    // An item added without a command stays at Later, which CrmMenuItemEnabled treats as disabled.
    // The submenu comes last here although it is the second field of the item, because few items
    // have one.
    const auto add = [&](const char *menu, const char *caption, QList<int> rights = {}, C command = C::Later,
                         const char *submenu = "") {
        m.append({QString::fromUtf8(menu), QString::fromUtf8(submenu), QString::fromUtf8(caption), std::move(rights), command});
    };
    add("Клиенты", "Организации", {}, C::Organizations);
    add("Клиенты", "Показать дни рождения", {}, C::Birthdays);
    add("Клиенты", "Проверить запланированные контакты", {}, C::CheckAlarms);
    add("Журналы", "Задачи", {}, C::Tasks);
    add("Журналы", "Контактные лица", {}, C::ContactPeople);
    add("Журналы", "История контактов", {}, C::History);
    add("Журналы", "Планируемые контакты", {}, C::Planned);
    add("Журналы", "Договоры", {}, C::Contracts);
    add("Журналы", "Этапы договора", {}, C::Stages);
    add("Журналы", "Блокнот", {}, C::Notebook);
    // These start at Later and get their commands from the two passes at the end of build(), so a
    // caption added here needs an entry there too.
    for (const char *c :
         {"Приоритет ...", "Вид контакта(истории) ...", "Инициатор контакта ...", "Цели контакта ... ", "Особые отметки контакта ...",
          "Статус договора ...", "Тип договора ...", "Страна ...", "Регион ...", "Перспектива ...", "Тип фирмы ...",
          "Описание этапов ...", "Типы задач ...", "Инициатор (общие сведения) ...", "Виды телефонов", "Техника",
          "Источник информации ...", "Отрасль ...", "Тип контакта ...", "Вид деятельности ...", "Контракт ...", "Валюта ...",
          "Город ..."})
        add("Справочники", c);
    add("Справочники", "Сотрудники", {}, C::Staff);
    // The right of the whole menu (44 here) is repeated in each of its items, so checking an item
    // alone also covers its menu. The menus with 37, 48 and 50 do the same.
    add("Товары", "Каталог товаров поставщиков", {44, 45}, C::SupplierCatalog);
    add("Товары", "Наш каталог товаров", {44, 46}, C::OurCatalog);
    // No later pass touches this item, so it stays at Later and is disabled whatever rights the
    // user holds.
    add("Товары", "Приём товаров из склада в каталог товаров CRM ...", {44});
    add("Товары", "Разбор прайс-листов поставщиков", {44}, C::UnhandledProducts);
    for (const char *c : {"Производители ...", "Названия дополнительных цен ..."})
        add("Товары", c, {44});
    add("Отборы", "Настройка отборов", {}, C::FilterEditor);
    add("Отборы", "Снять все отборы", {}, C::ResetFilters);
    // The position in this array becomes the report's number, so reordering the rows changes which
    // report an item opens.
    const struct {
        const char *caption;
        int right;
    } reports[] = {{"Анализ основных экономических показателей продаж", 38}, {"Товары Заказанные, Отгруженные, Оплаченные", 39},
                   {"Оплата и отгрузка планируемая и фактическая", 40},       {"Наценки и выгоды", 41},
                   {"Менеджеры и их контакты", 42},                           {"Количество контактов сотрудников ", 47}};
    // r has to be a reference: the number is the distance of its address from the start of the
    // array, which a copy wouldn't give. The fourth row gets bookMode 3 and needs rights 37 and
    // 41.
    for (const auto &r : reports) {
        add("Отчёты", r.caption, {37, r.right}, C::Report);
        m.last().bookMode = int(&r - reports);
    }
    add("Установки", "Запросы ...", {}, C::Confirmations);
    add("Установки", "Настройки программы ...", {}, C::Settings);
    add("Установки", "Настройка шаблонов писем", {21}, C::MailTemplates);
    add("Установки", "Сменить свой пароль ...", {}, C::OwnPassword);
    add("Установки", "Настройка прав доступа ...", {10}, C::SecuritySetup);
    add("Установки", "Настройка печатных форм", {22}, C::PrintForms);
    add("Установки", "Настройка модулей расширения ...", {23}, C::AddInConfig);
    add("Установки", "Настройка действий программы ...", {24}, C::ActionConfig);
    add("Установки", "Настройка импортов прайс листов ...", {25}, C::PriceImports);
    add("Установки", "Настройка параметров модулей расширения ...", {26}, C::AddInParameters);
    add("Установки", "Настройка параметров счетов", {62}, C::BillOptions);
    add("Установки", "Настройка параметров расчета доставки", {63}, C::Delivery);
    add("Установки", "Перенос данных в новую базу ...", {28}, C::Transfer);
    // This item and the three storage items after it share one submenu text, which is what puts
    // them on the same second level.
    add("Установки", "Настройка закладок ...", {27}, C::PageConfig, "Настройка закладок");
    add("Установки", "Хранить закладки в файле", {}, C::SavePagesFile, "Настройка закладок");
    add("Установки", "Хранить закладки в (variraze.ini)", {}, C::SavePagesIni, "Настройка закладок");
    add("Установки", "Хранить закладки в базе", {}, C::SavePagesBase, "Настройка закладок");
    add("Установки", "Модули расширения", {}, C::AddIns);
    add("Установки", "Настройка отчетов", {64}, C::ReportSetup);
    add("КолЦентр", "Отслеживание звонков", {50, 51}, C::CallTracking);
    add("КолЦентр", "Массовый обзвон", {50, 52}, C::MassCall);
    add("КолЦентр", "Просмотр примечаний контактов", {50, 53}, C::ContactNotes);
    add("КолЦентр", "Запрашивать создание истории контакта", {50, 65}, C::MakeHistory);
    add("Программы", "Марел CRM FTP", {48, 49}, C::FtpCompanion);
    add("&Окна", "Каскад", {}, C::Cascade);
    add("&Окна", "Мозайка", {}, C::Tile);
    add("&Окна", "Закрыть все окна", {}, C::CloseAll);
    // The first element spells out std::pair so that the list has a type; the second takes it
    // over. The number goes to bookMode as the help context.
    for (const auto &[caption, context] : {std::pair{"О Марел", 10}, {"Наши координаты", 12}}) {
        add("&Помощь", caption, {}, C::HelpTopic);
        m.last().bookMode = context;
    }
    add("&Помощь", "О программе ...", {}, C::About);
    // An empty menu makes this a top-level entry of its own, which is why CrmTopMenus doesn't list
    // it.
    add("", "Выход", {}, C::Exit);
    // The reference books behind their items.
    const struct {
        // A row has either a table with mode 0, or an empty table with a mode from 1 to 5 for a
        // book with its own query.
        const char *menu, *caption, *table;
        int mode;
    } books[] = {{"Справочники", "Приоритет ...", "CRM_SPR_PRIOR", 0},
                 {"Справочники", "Вид контакта(истории) ...", "CRM_SPR_CONTACT_VID", 0},
                 {"Справочники", "Инициатор контакта ...", "CRM_SPR_INITIATOR", 0},
                 {"Справочники", "Цели контакта ... ", "CRM_SPR_PURPOSE", 0},
                 {"Справочники", "Особые отметки контакта ...", "CRM_SPR_SPECIAL_MARKS", 0},
                 {"Справочники", "Статус договора ...", "CRM_SPR_STATUS_DOGOVORA", 0},
                 {"Справочники", "Тип договора ...", "CRM_SPR_TYPE_DOGOVORA", 0},
                 {"Справочники", "Страна ...", "CRM_SPR_COUNTRY", 0},
                 {"Справочники", "Регион ...", "CRM_SPR_REGION", 0},
                 {"Справочники", "Перспектива ...", "CRM_SPR_PERSPECTIVE", 0},
                 {"Справочники", "Тип фирмы ...", "CRM_SPR_PARTNER_TYPES", 0},
                 {"Справочники", "Описание этапов ...", "CRM_SPR_STAGE_DESCR", 0},
                 {"Справочники", "Типы задач ...", "CRM_SPR_TYPE_TASK", 0},
                 {"Справочники", "Инициатор (общие сведения) ...", "", 4},
                 {"Справочники", "Виды телефонов", "CRM_SPR_Tel", 0},
                 {"Справочники", "Техника", "", 5},
                 {"Справочники", "Тип контакта ...", "TIP_ORG", 0},
                 {"Справочники", "Вид деятельности ...", "VID_DEAT", 0},
                 {"Справочники", "Контракт ...", "", 1},
                 {"Справочники", "Валюта ...", "", 2},
                 {"Справочники", "Город ...", "GOROD", 0},
                 {"Товары", "Производители ...", "", 3},
                 {"Товары", "Названия дополнительных цен ...", "SCM_PRICENAME", 0}};
    // Menu and caption must match character for character, including the blank at the end of "Цели
    // контакта ... ". A caption changed in only one of the two places finds no item, raises no
    // error and leaves the book disabled.
    for (const auto &b : books)
        for (TCrmMenuItem &item : m)
            if (item.menu == QString::fromUtf8(b.menu) && item.caption == QString::fromUtf8(b.caption)) {
                item.command = C::Book;
                item.book = QString::fromLatin1(b.table);
                item.bookMode = b.mode;
            }
    for (TCrmMenuItem &item : m)
        if (item.menu == QStringLiteral("Справочники")
            && (item.caption == QStringLiteral("Источник информации ...") || item.caption == QStringLiteral("Отрасль ..."))) {
            // Only two captions get here, so the first letter is enough to tell them apart: "И"
            // gives SOURCE_INFO, the other SPHERE.
            item.command = C::TwoLevelBook;
            item.book = item.caption.startsWith(u'И') ? QStringLiteral("SOURCE_INFO") : QStringLiteral("SPHERE");
        }
    return m;
}

} // namespace

// The texts have to equal the menu field of the items, with the "&" that marks the shortcut letter
// in Qt, or the items won't be found under their menu.
const QStringList &CrmTopMenus()
{
    static const QStringList menus{QStringLiteral("Клиенты"),   QStringLiteral("Журналы"),  QStringLiteral("Справочники"),
                                   QStringLiteral("Товары"),    QStringLiteral("Отборы"),   QStringLiteral("Отчёты"),
                                   QStringLiteral("Установки"), QStringLiteral("КолЦентр"), QStringLiteral("Программы"),
                                   QStringLiteral("&Окна"),     QStringLiteral("&Помощь")};
    return menus;
}

// Built on the first call and constant afterwards, so references and pointers to its items stay
// valid until the program ends.
const QList<TCrmMenuItem> &CrmMainMenu()
{
    static const QList<TCrmMenuItem> menu = build();
    return menu;
}

// Compares the full texts and returns the first match; "Окна" without its "&" finds nothing. The
// pointer belongs to the table and must not be deleted.
const TCrmMenuItem *FindCrmMenuItem(const QString &menu, const QString &caption)
{
    for (const TCrmMenuItem &i : CrmMainMenu())
        if (i.menu == menu && i.caption == caption)
            return &i;
    return nullptr;
}

// One right that isn't held refuses the item: {44, 45} needs both. An empty list allows it for
// everyone.
bool CrmRightsAllow(const TCrmMenuItem &item, const tvrx::TSecurityRights &rights)
{
    for (int r : item.rights)
        if (!rights.HasRight(r))
            return false;
    return true;
}

// Any other name is allowed, an unknown one included, so a new menu with a right of its own needs
// a line here as well as the right in its items.
bool CrmTopMenuAllowed(const QString &menu, const tvrx::TSecurityRights &rights)
{
    if (menu == QStringLiteral("Отчёты"))
        return rights.HasRight(37);
    if (menu == QStringLiteral("Товары"))
        return rights.HasRight(44);
    if (menu == QStringLiteral("КолЦентр"))
        return rights.HasRight(50);
    if (menu == QStringLiteral("Программы"))
        return rights.HasRight(48);
    return true;
}

// Rights alone don't enable an item; it must also have a command other than Later.
bool CrmMenuItemEnabled(const TCrmMenuItem &item, const tvrx::TSecurityRights &rights)
{
    return item.command != CrmCommand::Later && CrmRightsAllow(item, rights);
}

// Later stands for "none" here: the three storage items have commands of their own, so comparing
// them with the answer ticks none of them for a value such as 3 or -1.
CrmCommand SavePagesItem(int savePages)
{
    switch (savePages) {
    case 0: return CrmCommand::SavePagesFile;
    case 1: return CrmCommand::SavePagesIni;
    case 2: return CrmCommand::SavePagesBase;
    default: return CrmCommand::Later;
    }
}

} // namespace crm
