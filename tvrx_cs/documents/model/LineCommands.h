#pragma once
// The line commands of the entry window as tables: the buttons of the line
// panel, the window's context menu (PopupMenu2) and the prices menu that
// "ЗмЦен" pops up (PopupMenuPrices), with the rules that enable, show and
// check their items. A command runs the handler registered under its
// name; an item whose command has no handler is hidden, so nothing offers
// what this program cannot do.
//
//   TLineCommandHandlers handlers;
//   handlers.set("NParty", [] { ... });          // the batches menu
//   const TCommandStates s = PopupMenu2Popup(input, handlers);

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <span>

namespace tvrx {

enum class TLineCommandPlace {
    Button,      // the line panel
    ContextMenu, // PopupMenu2
    PricesMenu,  // PopupMenuPrices
};

struct TLineCommandDef {
    const char *name;
    const char *caption;
    TLineCommandPlace place;
    const char *twin = "";     // the button whose state a menu item takes
    const char *hint = "";
    const char *shortcut = ""; // portable key text
    bool separatorBefore = false;
    int tag = 0;
    bool checkable = false;
};

std::span<const TLineCommandDef> LineButtonDefs();
std::span<const TLineCommandDef> ContextMenuDefs();
std::span<const TLineCommandDef> PricesMenuDefs();
// The context menu's removals of several lines: item name and removal tag
// (TRemoveMode); and the caption of a removal tag (empty for none).
QList<std::pair<QString, int>> RemovalCommands();
QString RemovalCaption(int mode);
// The row of Name in any of the three tables; null for none.
const TLineCommandDef *FindLineCommand(const QString &name);

// What the commands do, by item name.
class TLineCommandHandlers {
public:
    void set(const QString &name, std::function<void()> handler) { m_handlers.insert(name, std::move(handler)); }
    bool has(const QString &name) const { return m_handlers.contains(name); }
    // False when nothing is registered for Name.
    bool run(const QString &name) const;

private:
    QHash<QString, std::function<void()>> m_handlers;
};

struct TItemState {
    bool visible = true, enabled = true, checked = false;
};
using TCommandStates = QHash<QString, TItemState>;

// What EnableLineButtons needs of the page.
struct TLineButtonsInput {
    bool enable = false;                 // the page has lines
    bool priceCorrectionAllowed = false; // the price correction right
    bool zmCenAllowed = false;           // the page's ZM_CEN right
    bool corrHeadDenied = false;         // CorrHeadNkl denied
    bool gridsEnabled = true;
    int docId = 0;
};
// The buttons' enabled states, and with CorrHeadNkl denied the header
// panels and counterparty commands (key "Header") of a saved document.
TCommandStates EnableLineButtons(const TLineButtonsInput &input, const TLineCommandHandlers &handlers);

struct TContextMenuInput {
    TCommandStates buttons;      // what EnableLineButtons gave
    int lineCount = 0;
    bool accountingPricesShown = false;
    bool batchesEnabled = true;  // "Партии" of the page
    bool restricted = false;     // OplSchOnly, OtmSchOnly or FromScanOnly denied
    bool containers = false;     // ComplTara: "Удалить тару" shown
};
TCommandStates PopupMenu2Popup(const TContextMenuInput &input, const TLineCommandHandlers &handlers);

struct TPricesMenuInput {
    int page = 0;
    bool markupCorrectionAllowed = false; // MarkupCorrectionAllowed
    bool substUcDenied = false;
    bool calcSkidRDenied = false, calcSkidSDenied = false, tableSkidDenied = false;
    bool nacValObr = false;
    bool discountsUpToDate = false;
    bool autoDiscounts = false;
    int showSkid = 0;
    bool discountPanelShown = false;
    bool assemblyLinePositive = false; // the current assembly line's quantity above 0
    bool extraCostsHeld = false;       // the page's additional-costs table has records
    bool markdownSource = false;
    bool subNdsShown = false;
};
TCommandStates PopupMenuPricesPopup(const TPricesMenuInput &input, const TLineCommandHandlers &handlers);

} // namespace tvrx
