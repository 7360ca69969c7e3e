#pragma once
// The commands of the main window's menu items.
//
// Windows of other subsystems open through the window factory by class name
// (TForm512::ShowChildForm). Dialogs, reports and actions of other
// subsystems are menu operations: the subsystem registers its operation
// once under the name the menu calls it by,
//
//   RegisterMenuOperation("ShowSalesBook", [](const TMenuCall &c) {
//       ShowSalesBook(c.args.value(0).toInt()); return QVariant(); });
//
// and until it has, the command tells the user that the function is not
// available yet. The names are the routine's name ("ShowDocEntry",
// "ShowAbcReport"), a modal dialog's class name ("TFormPrs", "TSpravochnik"),
// an OLAP cube link's class name ("TLink1ToPlatCube": each call opens a
// further view) or, for a command that has no routine name of its own, the
// item's name ("N34", "PnlSpeed", "MenuItem1").

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

class QAction;

namespace tvrx {

class TForm512;

struct TMenuCall {
    TForm512 *form = nullptr;
    QAction *item = nullptr; // the clicked item
    QVariantList args;
};

using TMenuOperation = std::function<QVariant(const TMenuCall &call)>;

// Registers (or replaces) the operation Name.
void RegisterMenuOperation(const QString &name, TMenuOperation operation);
void UnregisterMenuOperation(const QString &name);
bool IsMenuOperationRegistered(const QString &name);
// Runs the operation Name; raises mrl::Error with "Эта функция программы
// пока недоступна" when nobody has registered it.
QVariant RunMenuOperation(const QString &name, const TMenuCall &call);
// Connects the items of Form's menus to their commands. An exception of a
// command goes to the form's exception handler; the window stays usable.
void InstallMainMenuCommands(TForm512 &form);

// The reference book of Kind (26 and 201 let the user choose a value):
// runs "TSpravochnik" with the kind handed to the window, whether its
// choice button is enabled, and the caption of its cancel button.
void LookSprav(TForm512 &form, int kind);

// The click of a template item under "Шаблоны документов" (its tag is the
// template; 0 does nothing): the template filter set, the item checked, the
// windows refreshed.
void RunTemplateFilter(TForm512 &form, QAction *item);
// "Добавить пункты ввода новых докум" (NTmpUse): the new-document items
// after N120 and the filter items under NDocOtbor, for the kinds whose
// entry item (N7, N8, N9, N120) is visible; then the payment templates'
// items after N115.
void RebuildTemplateMenus(TForm512 &form, QAction *item = nullptr);

// Closes the child windows one by one, letting events run, until none is
// left or their number stops falling (a window refused to close).
void CloseAllChildWindows(TForm512 &form);

// Lines the minimised child windows up along the bottom of the frame, left
// to right, a new row above when one is full.
void ArrangeMinimizedWindows(TForm512 &form);

// Before (or after) a change of the chosen warehouses: every child window
// hears of it, in the frame's order.
void NotifyWarehouseChange(TForm512 &form, bool before);

// The message of a refused right.
inline constexpr char kFunctionDeniedText[] = "Вам эта функция недоступна ";

} // namespace tvrx
