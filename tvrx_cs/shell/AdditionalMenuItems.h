#pragma once
// The items of "&Дополнительно" on the main window, built once at start-up
// from the workstation's menu file.

#include <QString>

#include <functional>

class QMenu;
class QObject;

namespace tvrx {

class TForm512;

// Adds the items of the checked menu file Setting (the hint of the menu's
// item) to Menu. A file that fails the check is reported through
// Report and gives no items.
void BuildAdditionalMenu(QMenu *menu, const QString &setting, const std::function<void(const QString &)> &report);

// Starts the program of an item's Command with the session's login name:
// a program that must be waited for runs on while the window goes on; its
// exit code is not reported. Raises mrl::Error with a clear message when the
// command is damaged or its program is missing.
void RunAdditionalProgram(const QString &command, QObject *owner);

} // namespace tvrx
