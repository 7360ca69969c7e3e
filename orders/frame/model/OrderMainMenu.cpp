/*
 * Describes the main menu as one constant table and works out from it what a user sees and can
 * choose. OrderTopMenus gives the top-level titles, OrderMainMenu the items that refer to them by
 * text, and FindOrderMenuItem picks an item by its name. OrderMenuItemState then combines an item
 * with the user's rights and two flags from the caller, one of which can come from a command-line
 * switch tested by HasOrderSwitch. Nothing here changes after the first use, so state is computed
 * on request and never stored in the items.
 */
#include "orders/frame/model/OrderMainMenu.h"

#include "server/orders/OrderSecurity.h"

namespace orders {

namespace {

// Builds one row of the table. The defaults matter: a row that stops after its caption is visible,
// asks for no right and has the command Later, which keeps it disabled. "N44" is such a row: it
// appears in the menu but cannot be chosen until a command is given. Names are plain Latin
// identifiers, while the other texts are UTF-8 literals.
TOrderMenuItem entry(const char *name, const char *menu, const char *submenu, const char *caption,
                     OrderItemShown shown = OrderItemShown::Always, int right = 0,
                     OrderCommand command = OrderCommand::Later)
{
    return TOrderMenuItem{QString::fromLatin1(name), QString::fromUtf8(menu), QString::fromUtf8(submenu),
                          QString::fromUtf8(caption), right, shown, command};
}

// Shortens the rows that are never shown. Such rows still stay in the table, so FindOrderMenuItem
// finds them.
constexpr auto Hidden = OrderItemShown::Never;

} // namespace

// The order here is the order of the titles. An item's menu text must equal one of these exactly,
// so renaming a title means changing its rows in OrderMainMenu as well. "Отборы" and "Выход" have
// no rows beneath them; they are items themselves, with an empty menu text and the title as
// caption.
const QStringList &OrderTopMenus()
{
    static const QStringList menus{
        QStringLiteral("Справочники"), QStringLiteral("Реестры"),  QStringLiteral("Документы"),
        QStringLiteral("Отборы"),      QStringLiteral("Отчеты"),   QStringLiteral("Настройка"),
        QStringLiteral("Действия"),    QStringLiteral("Помощь"),   QStringLiteral("Выход"),
        QStringLiteral("rt"),
    };
    return menus;
}

// The list is built on the first call and lives until the program ends, so references and pointers
// to its items stay valid.
const QList<TOrderMenuItem> &OrderMainMenu()
{
    using namespace srv::orderitem;
    // Rows of one menu stand in their display order. The third text is the submenu path, with "/"
    // between levels: "aggOrder1" lies two levels down, in "Анализ продаж по неделям" inside
    // "Заказ под свободную продажу", and "N53" sits one level higher in that same outer submenu.
    // The path has to be spelled alike in all rows that share it. An empty path puts the item
    // directly into its menu.
    static const QList<TOrderMenuItem> items{
        // Shown: the catalogue has no other way in until the supplier price lists come.
        entry("N31", "Справочники", "", "Каталог товаров", OrderItemShown::Always, 0, OrderCommand::Catalog),
        entry("N3", "Справочники", "", "Прайс-листы поставщиков", OrderItemShown::Always, 0, OrderCommand::PriceLists),
        entry("N5", "Справочники", "", "Условия поставки (Виды цен)...", OrderItemShown::Always, 0, OrderCommand::PriceNames),
        entry("N4", "Справочники", "", "Производители...", OrderItemShown::Always, 0, OrderCommand::Manufacturers),
        entry("N12", "Справочники", "", "Станции отправления...", OrderItemShown::Always, 0, OrderCommand::Stations),
        entry("N13", "Справочники", "", "Грузоотправители...", OrderItemShown::Always, 0, OrderCommand::Shippers),
        entry("N15", "Справочники", "", "Этапы...", OrderItemShown::Always, 0, OrderCommand::Stages),
        entry("N45", "Справочники", "", "Группы эквивалентов...", OrderItemShown::Always, 0, OrderCommand::ProductEquivalents),
        entry("N40", "Справочники", "", "Контрагенты", OrderItemShown::AdminSwitch, 0, OrderCommand::Contragents),
        entry("N50", "Справочники", "", "Организации", OrderItemShown::Always, 0, OrderCommand::Partners),
        entry("N57", "Справочники", "", "Типы срочности документов", OrderItemShown::Always, 0, OrderCommand::UrgencyTypes),
        entry("N68", "Справочники", "", "Справочник валют", OrderItemShown::Always, 0, OrderCommand::Currencies),
        entry("NNaznTov", "Справочники", "", "Назначения товаров", OrderItemShown::Always, 0, OrderCommand::ProductPurposes),
        entry("pmiMSC_Brand", "Справочники", "", "Брэнды", Hidden),
        entry("pmiMSC_Titles", "Справочники", "", "Доп. признаки", Hidden),
        entry("pmiMSC_Styles", "Справочники", "", "Стили", Hidden),
        entry("pmiMSC_Lines", "Справочники", "", "Линии", Hidden),
        entry("pmiMSC_Mater", "Справочники", "", "Материалы", Hidden),
        entry("pmiMSC_MCateg", "Справочники", "", "Категории материалов", Hidden),
        entry("pmiMSC_Groups", "Справочники", "", "Группы", Hidden),
        entry("N77", "Справочники", "", "Вид товара", Hidden),
        entry("N35", "Справочники", "", "Прием товаров из склада в каталог товаров", OrderItemShown::Always, 0,
              OrderCommand::WarehouseIntake),
        entry("N9", "Реестры", "", "Заявки покупателей", OrderItemShown::Always, 0, OrderCommand::OfferRegister),
        entry("N10", "Реестры", "", "Заказы поставщику", OrderItemShown::Always, 0,
              OrderCommand::SupplierOrderRegister),
        entry("N26", "Реестры", "", "Подтвержденные заказы", OrderItemShown::Always, 0, OrderCommand::AcceptedOrders),
        entry("N14", "Реестры", "Доставка", "Посылки", OrderItemShown::Always, 0, OrderCommand::WayBills),
        entry("N65", "Реестры", "Доставка", "Инвойсы", OrderItemShown::Always, 0, OrderCommand::Invoices),
        entry("N66", "Реестры", "Доставка", "Транспорты", OrderItemShown::Always, 0, OrderCommand::Transports),
        entry("N71", "Реестры", "", "Счета поставщиков", OrderItemShown::Always, 0, OrderCommand::Proformas),
        entry("N72", "Реестры", "", "Платежи", OrderItemShown::Always, 0, OrderCommand::Payments),
        entry("N7", "Документы", "", "Заявка покупателя", OrderItemShown::Always, 0, OrderCommand::NewOffer),
        entry("N21", "Документы", "", "Заказ поставщику", OrderItemShown::Always, 0, OrderCommand::NewSupplierOrder),
        entry("N17", "Документы", "", "Посылка/Инвойс", OrderItemShown::Always, 0, OrderCommand::NewWayBill),
        entry("N33", "", "", "Отборы", OrderItemShown::Always, 0, OrderCommand::Otbors),
        // Hidden as designed, though their windows work: shown.
        entry("N11", "Отчеты", "", "Подтвержденные заказы под свободную продажу", OrderItemShown::Always, 0,
              OrderCommand::FreeSaleConfirmed),
        entry("N28", "Отчеты", "", "Товары в пути под свободную продажу", OrderItemShown::Always, 0,
              OrderCommand::FreeSaleOnTheWay),
        entry("N39", "Отчеты", "", "Все товары в пути", OrderItemShown::Always, 0, OrderCommand::AllOnTheWay),
        entry("N64", "Отчеты", "", "Отчет по товарам (активные документы)", OrderItemShown::Always, 0,
              OrderCommand::ProductReport),
        entry("N73", "Отчеты", "", "Отчет по заказам", OrderItemShown::Always, 0, OrderCommand::OrdersReport),
        entry("N75", "Отчеты", "", "Расчет с поставщиками", OrderItemShown::Always, 0, OrderCommand::SupplierSettlement),
        entry("FR", "Отчеты", "", "Разработка отчетов FastReport", OrderItemShown::StoredReports),
        entry("NRunFR", "Отчеты", "", "Выполнение отчетов", Hidden),
        entry("N19", "Настройка", "", "Настройка действий программы", OrderItemShown::Always, 0, OrderCommand::ActionConfig),
        entry("N23", "Настройка", "", "Настройка модулей расширения", OrderItemShown::Always, 0, OrderCommand::AddInConfig),
        entry("N24", "Настройка", "", "Импорты прайс-листов поставщиков", OrderItemShown::Always, 0,
              OrderCommand::PriceImports),
        entry("N30", "Настройка", "", "Настройка параметров модулей расширения", OrderItemShown::Always, 0,
              OrderCommand::Parameters),
        entry("N37", "Настройка", "", "Пользователи", OrderItemShown::Always, Users, OrderCommand::Users),
        entry("N38", "Настройка", "", "Права доступа", OrderItemShown::Always, RightsSetup, OrderCommand::Rights),
        entry("N49", "Настройка", "", "Параметры программы", OrderItemShown::Always, 0, OrderCommand::Setup),
        entry("N52", "Настройка", "", "Настройка имен колонок", OrderItemShown::Always, 0,
              OrderCommand::RenameColumns),
        entry("d1", "Настройка", "", "Обновления реестров", OrderItemShown::Always, 0, OrderCommand::RefreshSettings),
        entry("N20", "Действия", "", "Формирование заказов на основе заявок", Hidden),
        entry("N22", "Действия", "", "Пополнение минимального складского запаса", Hidden),
        entry("N27", "Действия", "", "Автоподбор своб.товара под заявки", Hidden),
        entry("N53", "Действия", "Заказ под свободную продажу", "Расчет оптимального заказа", OrderItemShown::Always, 0,
              OrderCommand::OptimalOrder),
        entry("aggOrder1", "Действия", "Заказ под свободную продажу/Анализ продаж по неделям", "Заказ товаров",
              OrderItemShown::Always, 0, OrderCommand::PlanOrders),
        entry("N41", "Действия", "Заказ под свободную продажу/Анализ продаж по неделям", "Дозаказ товаров",
              OrderItemShown::Always, 0, OrderCommand::PlanReorder),
        entry("N32", "Действия", "", "Импорт заказа из файла", OrderItemShown::Always, 0, OrderCommand::PlanFromFile),
        entry("N44", "Действия", "", "Разбор прайс-листов"),
        entry("N43", "Действия", "", "Выполнение простых модулей", OrderItemShown::Always, 0, OrderCommand::SimpleModules),
        entry("N70", "Действия", "", "Орвеникс", OrderItemShown::Never, 0, OrderCommand::Orvenix),
        entry("N47", "Помощь", "", "О программе..."),
        entry("N1", "", "", "Выход", OrderItemShown::Always, 0, OrderCommand::Exit),
        entry("N59", "rt", "контрагенты", "Выбор одного", OrderItemShown::AdminSwitch),
        entry("N60", "rt", "контрагенты", "Выбор нескольких", OrderItemShown::AdminSwitch),
        entry("N62", "rt", "титпы срочности", "Выбор одного", OrderItemShown::AdminSwitch),
        entry("N63", "rt", "титпы срочности", "Выбор нескольких", OrderItemShown::AdminSwitch),
    };
    return items;
}

// Compares names exactly, case included, and gives null for an unknown one, so the caller must
// test the result. Captions would not do as a key: "Выбор одного" occurs twice under "rt".
const TOrderMenuItem *FindOrderMenuItem(const QString &name)
{
    for (const TOrderMenuItem &i : OrderMainMenu())
        if (i.name == name)
            return &i;
    return nullptr;
}

// Visibility comes from the item's kind and the two flags alone; rights affect only whether the
// item is enabled. A user without the needed right therefore still sees the item, greyed out.
TOrderMenuState OrderMenuItemState(const TOrderMenuItem &item, const tvrx::TSecurityRights &rights, bool adminSwitch,
                                   bool storedReports)
{
    TOrderMenuState s;
    // There is no default branch, so a new OrderItemShown value needs its own case; otherwise
    // visible keeps its initial value.
    switch (item.shown) {
    case OrderItemShown::Always: s.visible = true; break;
    case OrderItemShown::Never: s.visible = false; break;
    case OrderItemShown::AdminSwitch: s.visible = adminSwitch; break;
    case OrderItemShown::StoredReports: s.visible = storedReports; break;
    }
    // All conditions must hold, and a right of 0 means none is asked, so HasRight is not called
    // for it. "N37" is visible to everyone but enabled only with the right Users. "FR" shows up
    // when storedReports is true, yet stays disabled because its command is Later. "N70" has a
    // command but is never visible, so it is never enabled either.
    s.enabled = s.visible && item.command != OrderCommand::Later && (item.right == 0 || rights.HasRight(item.right));
    return s;
}

// Accepts one leading "-", "/" or "\" and then the name in any case, with nothing after it.
bool HasOrderSwitch(const QStringList &args, const QString &name)
{
    // The length test comes first, which also makes sure that a[0] exists when an argument is
    // empty. For the name "admin" the argument must have 6 characters: "/ADMIN" and "-admin"
    // match, while "admin", "--admin" and "-admin=1" fail on length.
    for (const QString &a : args)
        if (a.size() == name.size() + 1 && (a[0] == u'-' || a[0] == u'/' || a[0] == u'\\')
            && a.mid(1).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace orders
