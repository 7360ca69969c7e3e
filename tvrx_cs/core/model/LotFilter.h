#pragma once
// The lot filter of the program run: what the lots window lists, written by
// the filter dialogs (goods, date range, stock and price range, filter
// value) and read by the window. The dialogs reach the lots window that
// opened them through ILotsWindow: they set the values, tick the window's
// filter item and ask it to rebuild its list.

#include <QDate>
#include <QString>
#include <QVariantMap>

#include <array>
#include <functional>
#include <optional>

namespace tvrx {

struct TLotFilterValues {
    std::array<QString, 6> groups;           // group path levels 1-6; empty: no condition
    QString article = QString(20, u' ');     // "NselArticul"
    bool articleExact = true;
    QString supplier;                        // "NPostt", on DOP2_ARTIC of the goods
    bool supplierExact = false;
    QString lot;                             // "NPartt"
    bool lotExact = false;
    QString supplierLot;                     // "NNPartPost"
    bool supplierLotExact = false;
    QString goodsType;                       // "NTip_tovr", on TIP_TOVR (up to 30 characters)
    bool goodsTypeExact = false;
    bool goodsTypeExcept = false;
    QDate expiryFrom, expiryTo;              // "nSelSrok"
    double stockFrom = 0;                    // "NSelOstatok"
    double stockTo = 999999999999999.0;
};

TLotFilterValues &LotFilter();

// The lots window as the filter dialogs see it. Items: "NselArticul",
// "nSelSrok", "NSelOstatok", "NSelPrice", "NPostt", "NPartt", "NNPartPost",
// "NTip_tovr".
class ILotsWindow {
public:
    virtual ~ILotsWindow() = default;
    virtual bool IsFilterChecked(const QString &item) const = 0;
    virtual void SetFilterChecked(const QString &item, bool checked) = 0;
    // The window's own price range (the range dialog of kind 5 writes it).
    virtual void SetPriceRange(double from, double to) = 0;
    virtual double PriceFrom() const = 0;
    virtual double PriceTo() const = 0;
    // Rebuilds the list; false when it could not.
    virtual bool RefreshLots() = 0;
};

// The lots window a filter dialog serves now (null: none). The window sets
// itself while it is the one being filtered and clears it when destroyed.
ILotsWindow *CurrentLotsWindow();
void SetCurrentLotsWindow(ILotsWindow *window);
// Clears the reference only when it is still Window.
void ForgetLotsWindow(ILotsWindow *window);

// On while a filter dialog opened by the lots window is open: the dialog
// then edits the window's filter rather than the main window's.
bool &LotsFilterDialogActive();

// The filter value dialog of Kind, shown modally; true when it closed with
// OK (set by the dialog's registration).
std::function<bool(int kind)> &FilterValueDialogRunner();
// The lots window as the picker of the filter value dialog: the chosen
// lot, nothing when cancelled (set by the lots window's registration).
std::function<std::optional<QString>()> &LotPickerForFilter();

// The lots window as the batch card's picker: the chosen lot's fields by
// name for an article, nothing when cancelled.
std::function<std::optional<QVariantMap>(const QString &article)> &LotCardPicker();

// Sets Item of the window to Checked, rebuilds it, and puts the item back
// when the rebuild fails; the rebuild's answer.
bool ApplyLotFilterItem(ILotsWindow &window, const QString &item, bool checked);

} // namespace tvrx
