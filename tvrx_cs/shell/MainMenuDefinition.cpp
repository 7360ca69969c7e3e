/*
 * Holds the main window's menu as one constant table and offers two ways to read it. A row names
 * its parent by that parent's name, so the flat array describes a tree: rows of kind Sub without a
 * parent are top-level menus, and a Popup row starts a menu outside the bar. MainMenuDefinition()
 * hands out the rows themselves, while WalkFormResourceCaptions() goes over the same rows and
 * passes on names and captions. Nothing here changes at run time; enabled, visible and checked are
 * only the values that items start with.
 */
#include "tvrx_cs/shell/MainMenuDefinition.h"

namespace tvrx {

namespace {

// Short name that keeps the table rows on one line. In the rows below, a parent stands before its
// children (N13, then N36, then N54, then N67), and that order has to be kept by new rows if a
// reader of the table is to find a parent already built. Names must stay unique as well, because
// parents are referred to by name and the window code looks its items up the same way.
constexpr TMenuKind Sub = TMenuKind::Submenu;

// clang-format off
constexpr TMenuItemDef kMainMenu[] = {
    // &Ввод
    {.name = "N4", .caption = "&Ввод", .kind = Sub},
    {.name = "N7", .caption = "&Расходная накладная", .parent = "N4", .shortcut = "Ctrl+K"},
    {.name = "N8", .caption = "&Счет", .parent = "N4", .shortcut = "Ctrl+J", .tag = 1},
    {.name = "N9", .caption = "&Приходная накладная", .parent = "N4", .shortcut = "Ctrl+L", .tag = 2},
    {.name = "N120", .caption = "Накладная сборки", .parent = "N4", .shortcut = "Ctrl+B", .tag = 3},
    {.name = "N11", .caption = "Приходный &кассовый ордер", .parent = "N4", .shortcut = "Ctrl+F2"},
    {.name = "N12", .caption = "Рас&ходный кассовый ордер", .parent = "N4", .shortcut = "Shift+F2", .tag = 1},
    {.name = "N102", .caption = "Приходный &банковский документ", .parent = "N4", .shortcut = "Ctrl+Shift+F2", .tag = 2},
    {.name = "N115", .caption = "Расходный ба&нковский документ", .parent = "N4", .tag = 3},

    // &Реестры
    {.name = "N1", .caption = "&Реестры", .kind = Sub},
    {.name = "N14", .caption = "&Расходные накладные", .parent = "N1", .shortcut = "Ctrl+X"},
    {.name = "N18", .caption = "&Приходные накладные", .parent = "N1", .shortcut = "Ctrl+P"},
    {.name = "N22", .caption = "&Счета ", .parent = "N1", .shortcut = "Ctrl+A"},
    {.name = "N104", .caption = "&Накладные сборки", .parent = "N1"},
    {.name = "N20", .caption = "Приходные &кассовые ордера", .parent = "N1", .shortcut = "Ctrl+Shift+F4"},
    {.name = "N21", .caption = "Рас&ходные кассовые ордера", .parent = "N1", .shortcut = "Shift+F4"},
    {.name = "N97", .caption = "&Банковские документы", .parent = "N1"},

    // &Справочники
    {.name = "N3", .caption = "&Справочники", .kind = Sub},
    {.name = "N24", .caption = "&Товары", .parent = "N3", .shortcut = "Ctrl+O"},
    {.name = "NVeronda_All", .caption = "Бригады, должности и сотрудники", .parent = "N3"},
    {.name = "N131", .caption = "-", .parent = "N3", .visible = false},
    {.name = "NGroup", .caption = "Группы", .parent = "N3", .visible = false},
    {.name = "NTovAttrib", .caption = "Атрибуты товаров", .parent = "N3", .visible = false},

    // От&бор: the document-date range
    {.name = "N13", .caption = "От&бор", .kind = Sub},
    {.name = "N36", .caption = "Диапазон дат документа", .parent = "N13", .kind = Sub},
    {.name = "N52", .caption = "Год", .parent = "N36", .checkable = true},
    {.name = "N53", .caption = "&Квартал", .parent = "N36", .checkable = true, .kind = Sub},
    {.name = "N17", .caption = "1-й квартал", .parent = "N53", .checkable = true},
    {.name = "N210", .caption = "2-й квартал", .parent = "N53", .checkable = true},
    {.name = "N310", .caption = "3-й квартал", .parent = "N53", .checkable = true},
    {.name = "N410", .caption = "4-й квартал", .parent = "N53", .checkable = true},
    {.name = "N54", .caption = "&Месяц", .parent = "N36", .checkable = true, .kind = Sub},
    {.name = "N67", .caption = "Январь", .parent = "N54", .checkable = true},
    {.name = "N68", .caption = "Февраль", .parent = "N54", .checkable = true},
    {.name = "N69", .caption = "Март", .parent = "N54", .checkable = true},
    {.name = "N70", .caption = "Апрель", .parent = "N54", .checkable = true},
    {.name = "N71", .caption = "Май", .parent = "N54", .checkable = true},
    {.name = "N72", .caption = "Июнь", .parent = "N54", .checkable = true},
    {.name = "N73", .caption = "Июль", .parent = "N54", .checkable = true},
    {.name = "N74", .caption = "Август", .parent = "N54", .checkable = true},
    {.name = "N75", .caption = "Сентябрь", .parent = "N54", .checkable = true},
    {.name = "N76", .caption = "Октябрь", .parent = "N54", .checkable = true},
    {.name = "N77", .caption = "Ноябрь", .parent = "N54", .checkable = true},
    {.name = "N78", .caption = "Декабрь", .parent = "N54", .checkable = true},
    {.name = "N55", .caption = "Сегодняшний &день", .parent = "N36", .checkable = true},
    {.name = "N56", .caption = "&Начиная с предыдущего дня", .parent = "N36", .checkable = true},
    {.name = "N94", .caption = "&Произвольный диапазон дат", .parent = "N36", .checkable = true},
    // Enabled while a date range is in force.
    {.name = "N66", .caption = "&Снять отбор по дате", .parent = "N36", .enabled = false},

    // О&тчеты, Мои отчеты, Анализ продаж
    {.name = "N2", .caption = "О&тчеты", .kind = Sub},
    {.name = "NVrd_otch", .caption = "Отчет о выполненных услугах", .parent = "N2"},
    {.name = "MyReports", .caption = "Мои отчеты", .visible = false, .kind = Sub},
    {.name = "N142", .caption = "Анализ продаж", .kind = Sub},
    {.name = "NRazm", .caption = "27. Остатки по размерам и цветам", .parent = "N142"},

    // &Установки, &Дополнительно
    {.name = "Menu2000", .caption = "&Установки", .kind = Sub},
    {.name = "N151", .caption = "Настройка бригад и оплаты услуг", .parent = "Menu2000"},
    {.name = "NTmpConstruct", .caption = "Настройка шаблонов ввода", .parent = "Menu2000"},
    {.name = "NLog", .caption = "Показать окно сообщений", .parent = "Menu2000", .visible = false, .checkable = true},
    {.name = "NDebug", .caption = "Включить трассировку", .parent = "Menu2000", .visible = false, .checkable = true},
    {.name = "NaddIn", .caption = "Настройка модулей расширения", .parent = "Menu2000", .visible = false},
    {.name = "NAddInSimple", .caption = "Выполнение простых модулей расширения", .parent = "Menu2000", .kind = Sub},
    {.name = "MClientBank", .caption = "Клиент-Банк", .parent = "Menu2000", .kind = Sub},
    {.name = "NNastroika", .caption = "Настройка", .parent = "Menu2000", .kind = Sub},
    {.name = "N111", .caption = "Сохранение установок", .parent = "NNastroika", .kind = Sub},
    {.name = "NAutoSave", .caption = "Автосохранение установок", .parent = "N111", .checkable = true, .checked = true},
    {.name = "NCalcFields", .caption = "Расчётные поля реестра", .parent = "Menu2000", .visible = false},
    {.name = "pb1", .caption = "&Дополнительно", .visible = false, .kind = Sub},

    // Окна
    {.name = "N64", .caption = "Окна", .kind = Sub},
    {.name = "Nvvod", .caption = "Ввод накладных и счетов", .parent = "N64"},
    {.name = "N116", .caption = "Ввод платежных документов", .parent = "N64"},
    {.name = "Nreestr", .caption = "Реестры складских документов", .parent = "N64"},
    {.name = "Nplat", .caption = "Реестры платежных документов", .parent = "N64"},

    // The grid print menu that the grids show.
    {.name = "m_SetupMenu", .kind = TMenuKind::Popup},
    {.name = "SaveItem", .caption = "Сохранить для экспорта в MS Excel", .parent = "m_SetupMenu", .tag = 8},
};
// clang-format on

} // namespace

// Returns a view and not a copy. The array has static storage, so the span and the text pointers
// in its rows stay valid for the whole run and callers may keep them. The rows come in the order
// written, which is also the order of items within one menu.
std::span<const TMenuItemDef> MainMenuDefinition()
{
    // The span takes its length from the array type, so a row added to or removed from the table
    // needs no count to be adjusted.
    return kMainMenu;
}

// Calls the handler synchronously, once for each captioned row and in table order, so whatever the
// handler captures by reference only has to outlive this call. The state flags are not looked at:
// a row with visible = false, such as NGroup, is reported like a shown one.
void WalkFormResourceCaptions(const std::function<void(const QString &name, const QString &caption)> &handler)
{
    // The walk needs no built menu, as it reads the table alone; FormCreate() uses it to list the
    // captions. Changes made later through SetMenuCaption() do not show here.
    for (const TMenuItemDef &def : MainMenuDefinition()) {
        // Drops the popup root and rows with nothing to show. The kind is tested first, so the
        // caption of a Popup row is never dereferenced. Only the root itself is skipped:
        // m_SetupMenu is left out, but its child SaveItem is passed on. A separator's "-" is not
        // empty and is passed on too.
        if (def.kind == TMenuKind::Popup || *def.caption == '\0')
            continue;
        // Both texts are UTF-8 literals holding Cyrillic, hence fromUtf8. The caption goes out
        // unchanged, with its & accelerator marks and trailing blanks, as in "&Счета ".
        handler(QString::fromUtf8(def.name), QString::fromUtf8(def.caption));
    }
}

} // namespace tvrx
