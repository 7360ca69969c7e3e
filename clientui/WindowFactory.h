#pragma once
// Child window classes known to the main window's factory, by class name.
// Each subsystem registers its windows once (at start-up, or on first use):
//
//   RegisterChildClass(TForm202::staticMetaObject, [] { return new TForm202; });
//
// The main window then opens them by name (TForm512::ShowChildForm), the
// desktop list reopens them and the fixed table of ShowStdChildForm maps its
// indexes onto them. A class nobody has registered yet cannot be opened: the
// user is told that the function is not available.

#include <QString>

#include <functional>

struct QMetaObject;

namespace tvrx {

class TMarelChild;

using TChildFactory = std::function<TMarelChild *()>;

// Registers (or replaces) the factory of the class Meta names.
void RegisterChildClass(const QMetaObject &meta, TChildFactory factory);
void UnregisterChildClass(const QString &className);
bool IsChildClassRegistered(const QString &className);
// The class registered under ClassName; null when none.
const QMetaObject *RegisteredChildClass(const QString &className);
// A new window of the class, not yet shown; raises mrl::Error with
// "Эта функция программы пока недоступна" when no factory is registered.
TMarelChild *CreateChildWindow(const QString &className);

// The message for a class that cannot be opened yet.
QString FunctionNotAvailableText();

} // namespace tvrx
