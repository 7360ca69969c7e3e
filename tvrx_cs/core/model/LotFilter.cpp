/*
 * Keeps the state that the lots window and its filter dialogs share for the whole program run. The
 * accessors return references to function-local statics, created on first use, so callers change a
 * value by assigning through the reference.
 */
#include "tvrx_cs/core/model/LotFilter.h"

namespace tvrx {

namespace {
// Not owned: a window has to be forgotten before it is destroyed, or this pointer dangles.
ILotsWindow *g_lotsWindow = nullptr;
} // namespace

TLotFilterValues &LotFilter()
{
    static TLotFilterValues values;
    return values;
}

ILotsWindow *CurrentLotsWindow()
{
    return g_lotsWindow;
}

void SetCurrentLotsWindow(ILotsWindow *window)
{
    g_lotsWindow = window;
}

void ForgetLotsWindow(ILotsWindow *window)
{
    // If window B has already replaced A, a late call for A leaves B in place.
    if (g_lotsWindow == window)
        g_lotsWindow = nullptr;
}

bool &LotsFilterDialogActive()
{
    static bool active = false;
    return active;
}

std::function<bool(int kind)> &FilterValueDialogRunner()
{
    // Empty until assigned; calling an empty std::function throws std::bad_function_call.
    static std::function<bool(int)> runner;
    return runner;
}

std::function<std::optional<QString>()> &LotPickerForFilter()
{
    static std::function<std::optional<QString>()> picker;
    return picker;
}

std::function<std::optional<QVariantMap>(const QString &article)> &LotCardPicker()
{
    static std::function<std::optional<QVariantMap>(const QString &)> picker;
    return picker;
}

bool ApplyLotFilterItem(ILotsWindow &window, const QString &item, bool checked)
{
    // The item is set before the rebuild and put back both on false and on an exception. Values in
    // LotFilter() are not restored.
    const bool was = window.IsFilterChecked(item);
    window.SetFilterChecked(item, checked);
    bool done = false;
    try {
        done = window.RefreshLots();
    } catch (...) {
        window.SetFilterChecked(item, was);
        throw;
    }
    if (!done)
        window.SetFilterChecked(item, was);
    return done;
}

} // namespace tvrx
