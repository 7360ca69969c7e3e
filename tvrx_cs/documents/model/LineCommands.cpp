/*
 * Defines the buttons and menu items for document lines in three constant tables and works out
 * which of them are shown, enabled and checked. Visibility starts from the handlers: an item
 * without one is hidden, unless it merely closes its menu. EnableLineButtons produces the button
 * states together with a Header entry, and PopupMenu2Popup reads such a map to give menu items the
 * enabled state of their twin buttons. The prices menu is computed from its own input alone.
 * Running a command goes by the same names through TLineCommandHandlers.
 */
#include "tvrx_cs/documents/model/LineCommands.h"

#include "tvrx_cs/documents/model/DocumentKinds.h"

#include <QStringList>

namespace tvrx {

namespace {

using Place = TLineCommandPlace;

// EnableLineButtons addresses these entries by name. A name changed here but not there would make
// its lookup insert a separate state and leave the real button at its default.
const TLineCommandDef kButtons[] = {
    {"BitBtnChange", "Смена", Place::Button, "", "Замена товара на другой"},
    {"BitBtnCorr", "Корр", Place::Button, "", "Коррекция данных о товаре"},
    {"BitBtnDelete", "Удал", Place::Button, "", "Удаление товара"},
    {"BitBtnCodVal", "КодВал", Place::Button, "", "Ввод кода валюты"},
    {"BitBtnCurs", "РсчВал", Place::Button, "", "Пересчет из валютной цены по текущему курсу"},
    {"BitBtnPrice", "ЗмЦен", Place::Button, "", "Замена цен всех товаров документа"},
    {"BitBtnDopPr", "Цены", Place::Button, "", "Справочник цен"},
    {"BitBtnSort", "Сорт.", Place::Button, "", "Сортировка"},
    {"BitBtnParty", "Партии", Place::Button, "", "Партии товаров"},
};

// The fourth value names the twin button whose enabled state the item copies. EnableLineButtons
// supplies states only for the entries of kButtons and for Header, so a twin such as BitBtnSave
// has an effect only if the caller adds it to the map.
const TLineCommandDef kContextMenu[] = {
    {"N7", "Сохранить  текущий документ", Place::ContextMenu, "BitBtnSave"},
    {"NNewDoc", "Ввод нового документа", Place::ContextMenu, "BitBtnNewDoc"},
    {"N8", "Реестр документов", Place::ContextMenu, "BitBtnPrhReestr"},
    {"N9", "Печать документа", Place::ContextMenu, "BitBtnPrint"},
    {"NShortForm", "Краткая форма ввода", Place::ContextMenu, "BitBtnFull"},
    {"NPrim", "Ввод примечания", Place::ContextMenu, "BitBtnPrim"},
    {"NSprOrg", "Справочник организаций", Place::ContextMenu, "BitBtn2"},
    {"N18", "Замена товара на другой", Place::ContextMenu, "BitBtnChange", "", "", true},
    {"N19", "Коррекция данных о товаре", Place::ContextMenu, "BitBtnCorr"},
    {"NDelTovar", "Удаление товара", Place::ContextMenu, "BitBtnDelete"},
    // the removals of several lines at once, by their tags
    {"NDelNoKol", "Удалить товары без количества", Place::ContextMenu, "", "", "", false, 1},
    {"NDelNoPrice", "Удалить товары без цены", Place::ContextMenu, "", "", "", false, 2},
    {"NDelAll", "Удалить все товары", Place::ContextMenu, "", "", "", false, 3},
    {"NDelNoSclad", "Удалить товары невыбранных складов", Place::ContextMenu, "", "", "", false, 4},
    {"NDelTara", "Удалить тару", Place::ContextMenu, "", "", "", false, 5},
    {"NDelBonus", "Удалить бонус", Place::ContextMenu, "", "", "", false, -5},
    {"NDelOtherSclad", "Удалить товары других складов", Place::ContextMenu, "", "", "", false, 7},
    {"NDelNoSvob", "Удалить товары без свободного остатка", Place::ContextMenu, "", "", "", false, 8},
    {"N21", "Ввод кода валюты", Place::ContextMenu, "BitBtnCodVal"},
    {"N22", "Пересчет цены по курсу", Place::ContextMenu, "BitBtnCurs"},
    {"N34", "Замена цен для всех товаров", Place::ContextMenu, "BitBtnPrice"},
    {"N23", "Справочник цен", Place::ContextMenu, "BitBtnDopPr"},
    {"NSort", "Сортировка", Place::ContextMenu, "BitBtnSort"},
    {"NParty", "Партии товаров", Place::ContextMenu, "BitBtnParty"},
    {"NVnuOp", "Настройка особых операций", Place::ContextMenu},
    {"N10", "Настройка налогов", Place::ContextMenu},
    {"NSclCoef", "Таблица %% распределения по складам", Place::ContextMenu},
    {"N31", "Ввод комплекта", Place::ContextMenu},
    {"NFillCol", "Заполнение колонки текущим значением", Place::ContextMenu, "", "", "Alt+F6"},
    {"NSearch", "Поиск", Place::ContextMenu, "", "", "", true},
    {"N26", "Обновить экран", Place::ContextMenu},
    {"NExit", "Выход", Place::ContextMenu},
    {"N5", "Отмена", Place::ContextMenu},
};

const TLineCommandDef kPricesMenu[] = {
    {"NUchAll", "Подставить &учетные цены для всех товаров", Place::PricesMenu},
    {"NNacenAll", "Сделать &наценку на все товары", Place::PricesMenu},
    {"NNac2Pr", "Включить наценку в базовую цену", Place::PricesMenu, "", "", "", false, 1},
    {"NTamoj", "&Дополнительные расходы", Place::PricesMenu},
    {"NDelDopRash", "&Вычесть дополнительные расходы", Place::PricesMenu},
    {"N40", "&Текущий долг партнера", Place::PricesMenu, "", "", "Shift+F8"},
    {"NSprPrice", "Подставить цены из справочника", Place::PricesMenu},
    {"NUCSpr", "Подставить учетные цены в справочник", Place::PricesMenu},
    {"NUcen", "Уценка", Place::PricesMenu},
    {"NRasprSum", "Распределить сумму", Place::PricesMenu},
    {"NSubNDS", "Уменьшить цены на налог", Place::PricesMenu, "", "", "", false, 2},
    {"NSbrSum0", "Рассчитать себестоимость товара", Place::PricesMenu},
    {"NSkidRS", "Расчет скидки по таблице", Place::PricesMenu, "", "", "", true, 0, true},
    {"NAutoSk", "Автоматический расчет скидки", Place::PricesMenu, "", "", "", false, 0, true},
    {"NSetSk", "Таблица скидок", Place::PricesMenu},
    {"NShowSkid", "Показать общую скидку", Place::PricesMenu, "", "", "", false, 0, true},
    {"N33", "&Отмена", Place::PricesMenu, "", "", "", true},
};

// Each name must have an entry in the tables above, because RemovalCommands and RemovalCaption use
// the result of FindLineCommand without testing it. The order here is the order of the list
// RemovalCommands returns.
const char *const kRemovalItems[] = {"NDelNoKol",  "NDelNoPrice", "NDelAll",        "NDelNoSclad",
                                     "NDelTara",   "NDelBonus",   "NDelOtherSclad", "NDelNoSvob"};

// Items that only close their menu: always there.
bool closesMenu(const QString &name)
{
    return name == QLatin1String("N5") || name == QLatin1String("N33");
}

// Takes the table by reference to an array so that its length is deduced. Only visibility is
// decided here; enabled and checked keep the defaults of TItemState until the callers set them.
template <std::size_t N>
TCommandStates statesOf(const TLineCommandDef (&defs)[N], const TLineCommandHandlers &handlers)
{
    TCommandStates states;
    for (const TLineCommandDef &d : defs) {
        const QString name = QString::fromLatin1(d.name);
        TItemState s;
        s.visible = closesMenu(name) || handlers.has(name);
        states.insert(name, s);
    }
    return states;
}

} // namespace

std::span<const TLineCommandDef> LineButtonDefs() { return kButtons; }
std::span<const TLineCommandDef> ContextMenuDefs() { return kContextMenu; }
std::span<const TLineCommandDef> PricesMenuDefs() { return kPricesMenu; }

// Pairs each removal item with the tag from its table entry, the same number that RemovalCaption
// takes as mode.
QList<std::pair<QString, int>> RemovalCommands()
{
    QList<std::pair<QString, int>> commands;
    for (const char *name : kRemovalItems)
        commands.append({QString::fromLatin1(name), FindLineCommand(QString::fromLatin1(name))->tag});
    return commands;
}

// Finds the caption by tag among the removal items only, since other commands use the same small
// numbers: NNac2Pr also has tag 1. Mode -5 gives the caption of NDelBonus, and a mode no item has,
// such as 6, gives an empty text.
QString RemovalCaption(int mode)
{
    for (const char *name : kRemovalItems)
        if (const TLineCommandDef *d = FindLineCommand(QString::fromLatin1(name)); d->tag == mode)
            return QString::fromUtf8(d->caption);
    return {};
}

// Searches buttons, context menu and prices menu in that order and returns the first exact match,
// with case respected. The pointer leads into a constant table and stays valid for the whole run;
// an unknown name gives null.
const TLineCommandDef *FindLineCommand(const QString &name)
{
    for (const auto table : {LineButtonDefs(), ContextMenuDefs(), PricesMenuDefs()})
        for (const TLineCommandDef &d : table)
            if (name == QLatin1String(d.name))
                return &d;
    return nullptr;
}

bool TLineCommandHandlers::run(const QString &name) const
{
    const auto it = m_handlers.constFind(name);
    // An entry that holds an empty function counts as no handler, so calling it is avoided and the
    // caller gets false.
    if (it == m_handlers.constEnd() || !*it)
        return false;
    (*it)();
    return true;
}

// BitBtnParty is not touched here and keeps its default; the matching menu item NParty gets its
// state from batchesEnabled in PopupMenu2Popup.
TCommandStates EnableLineButtons(const TLineButtonsInput &in, const TLineCommandHandlers &handlers)
{
    TCommandStates states = statesOf(kButtons, handlers);
    for (const char *name : {"BitBtnChange", "BitBtnCorr", "BitBtnDelete", "BitBtnCodVal", "BitBtnCurs", "BitBtnSort"})
        states[QString::fromLatin1(name)].enabled = in.enable;
    states[QStringLiteral("BitBtnPrice")].enabled = in.enable && in.priceCorrectionAllowed && in.zmCenAllowed;
    states[QStringLiteral("BitBtnDopPr")].enabled = in.enable && in.priceCorrectionAllowed;
    // The header of a saved document stays as it was stored.
    TItemState header;
    // A document number below 1 leaves the header open whatever the flags say. For number 12 it is
    // closed only when corrHeadDenied and gridsEnabled are both set.
    header.enabled = !(in.corrHeadDenied && in.gridsEnabled) || in.docId < 1;
    // Header is no button; it travels in the same map so that PopupMenu2Popup can find it.
    states.insert(QStringLiteral("Header"), header);
    return states;
}

// The steps build on each other: twin states are copied first, then single items are overruled,
// and the restriction comes last so that nothing after it can show an item again.
TCommandStates PopupMenu2Popup(const TContextMenuInput &in, const TLineCommandHandlers &handlers)
{
    TCommandStates states = statesOf(kContextMenu, handlers);
    for (const TLineCommandDef &d : kContextMenu) {
        const QString twin = QString::fromLatin1(d.twin);
        if (!twin.startsWith(QLatin1String("BitBtn")))
            continue;
        const auto b = in.buttons.constFind(twin);
        // A twin missing from the map leaves the item at its default instead of disabling it.
        if (b != in.buttons.constEnd())
            states[QString::fromLatin1(d.name)].enabled = b->enabled;
    }
    // Replaces the state copied from BitBtnSort: one line is not worth sorting, while with two or
    // more the item is enabled even if the button is not.
    states[QStringLiteral("NSort")].enabled = in.lineCount > 1;
    for (const char *name : kRemovalItems)
        states[QString::fromLatin1(name)].enabled = in.lineCount > 0;
    // the containers of kits are removed where kits bring them
    if (!in.containers)
        states[QStringLiteral("NDelTara")].visible = false;
    states[QStringLiteral("NVnuOp")].enabled = in.accountingPricesShown;
    states[QStringLiteral("NParty")].enabled = in.batchesEnabled;
    const auto header = in.buttons.constFind(QStringLiteral("Header"));
    if (header != in.buttons.constEnd()) {
        // These two follow the header and not their twins, but only when the caller passed a
        // Header state.
        states[QStringLiteral("NSprOrg")].enabled = header->enabled;
        states[QStringLiteral("NPrim")].enabled = header->enabled;
    }
    if (in.restricted) {
        // Scanner or payment-only users keep the document commands alone.
        static const QStringList kept{"N7", "N8", "N9", "NShortForm", "NSearch", "NExit", "N26", "N5"};
        // This loop only hides. A command on the kept list that has no handler stays hidden as
        // well.
        for (auto it = states.begin(); it != states.end(); ++it)
            if (!kept.contains(it.key()))
                it->visible = false;
    }
    return states;
}

// Hiding and disabling are separate here: an item may be given an enabled state although it is
// hidden, and that has no effect on its visibility.
TCommandStates PopupMenuPricesPopup(const TPricesMenuInput &in, const TLineCommandHandlers &handlers)
{
    TCommandStates s = statesOf(kPricesMenu, handlers);
    const bool m = in.markupCorrectionAllowed;
    const bool sale = in.page == PageOutgoing || in.page == PageBill;
    for (const char *name : {"NNac2Pr", "NTamoj", "NSprPrice", "NRasprSum"})
        s[QString::fromLatin1(name)].enabled = m;
    s[QStringLiteral("NUchAll")].enabled = m && !in.substUcDenied;
    s[QStringLiteral("NDelDopRash")].enabled = in.extraCostsHeld;
    // Never sets visible to true, so an item that statesOf hid for lack of a handler stays hidden
    // whatever the condition says.
    auto hide = [&s](const char *name, bool hidden) {
        if (hidden)
            s[QString::fromLatin1(name)].visible = false;
    };
    hide("NUCSpr", in.page != PageIncoming);
    hide("NUcen", !(in.page == PageIncoming && in.markdownSource));
    // Each sales page has its own flag. On the other pages neither flag applies; the item can stay
    // visible there but is disabled below, because sale is false.
    hide("NSkidRS", (in.page == PageOutgoing && in.calcSkidRDenied) || (in.page == PageBill && in.calcSkidSDenied));
    hide("NAutoSk", in.nacValObr);
    hide("NShowSkid", in.showSkid == 0);
    // Shown only when all three conditions hold: markup correction is allowed, the page is the
    // assembly page and assemblyLinePositive is set.
    hide("NSbrSum0", !(m && in.page == PageAssembly && in.assemblyLinePositive));
    hide("NSubNDS", !in.subNdsShown);
    s[QStringLiteral("NSkidRS")].enabled = sale;
    s[QStringLiteral("NSkidRS")].checked = in.discountsUpToDate;
    s[QStringLiteral("NAutoSk")].enabled = sale;
    s[QStringLiteral("NAutoSk")].checked = in.autoDiscounts;
    s[QStringLiteral("NSetSk")].enabled = sale && !in.tableSkidDenied;
    s[QStringLiteral("NShowSkid")].enabled = sale;
    s[QStringLiteral("NShowSkid")].checked = in.discountPanelShown;
    return s;
}

} // namespace tvrx
