#pragma once
// The add-ins of the main window: the configuration window "Регистрация
// модулей расширения" (clientui/AddInConfig.h) over tvrx_cs's folders and
// row, and the sub-items of the add-in menus.

#include "clientui/AddInConfig.h"

#include <QUuid>

class QMenu;
class QWidget;

namespace tvrx {

class TForm512;

// The libraries of the program's add-in folders and the stored configuration.
TAddInConfigSource ProgramAddInConfigSource();

// Shows the window modally; on "Сохранить" stores the configuration.
void ConfigureAddIns(QWidget *parent);

// One sub-item of Menu per configured add-in of Type; the menu's item is
// hidden when there is none. A click runs "RunClientBankImport" or
// "RunSimpleAddIn" with the add-in's index among those of its type.
void FillAddInMenu(TForm512 *form, QMenu *menu, const QUuid &type);
int AddInCount(const QUuid &type);

// The configured add-in of Type at Index; mrl::Error when it is gone.
TAddInCollectionItem ConfiguredAddIn(const QUuid &type, int index);

// Runs the simple add-in Item on the user's connection with the global
// filter as its parameters; mrl::Error with the reason when it cannot.
void RunSimpleAddIn(const TAddInCollectionItem &item, QWidget *parent);

// Registers the manager factory and the commands "ConfigureAddIns" and
// "RunSimpleAddIn".
void InstallAddInHost();

} // namespace tvrx
