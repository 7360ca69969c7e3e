/*
 * Connects the names of menu operations, and one child window class, to the functions that open
 * the windows. Nothing opens during registration: the lambdas run later, when an operation is
 * called. Operations without a result return an empty QVariant.
 */
#include "tvrx_cs/printforms/books/BooksRegistration.h"

#include "tvrx_cs/printforms/ElementSettings.h"
#include "tvrx_cs/printforms/books/CalcFieldsWindow.h"
#include "tvrx_cs/printforms/books/CrmDictionaryWindow.h"
#include "tvrx_cs/printforms/books/GoodsAttributesWindow.h"
#include "tvrx_cs/printforms/books/GoodsGroupWindow.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "client/DBPool.h"
#include "clientui/WindowFactory.h"

#include <QAction>
#include <QMdiArea>

namespace tvrx {

void RegisterPrintFormBooks()
{
    RegisterMenuOperation(QStringLiteral("ShowGoodsGroupBook"), [](const TMenuCall &) {
        ShowGoodsGroupBook();
        return QVariant();
    });
    // Registered as a class and not as an operation: the factory makes a new window with its own
    // GetFreeDatabase() call each time.
    RegisterChildClass(TTovAttribForm::staticMetaObject, [] { return new TTovAttribForm(GetFreeDatabase()); });
    RegisterMenuOperation(QStringLiteral("ShowCalcFieldsEditor"), [](const TMenuCall &) {
        ShowCalcFieldsEditor();
        return QVariant();
    });
    // Args: the dictionary's table; the caption is the menu item's.
    RegisterMenuOperation(QStringLiteral("TSpravochnikCRM"), [](const TMenuCall &call) {
        // A call without a menu item leaves the caption empty. The ampersand marking the shortcut
        // letter is removed, so "&Статусы" becomes "Статусы".
        QString caption = call.item ? call.item->text() : QString();
        ShowCrmDictionary(call.args.value(0).toString(), caption.remove(u'&'));
        return QVariant();
    });
    RegisterMenuOperation(QStringLiteral("ShowElementSettings"), [](const TMenuCall &call) {
        // The active window is taken before the settings window opens, since that one could become
        // active itself. It may be null when no child window is active.
        QWidget *target = call.form ? call.form->mdiArea()->activeSubWindow() : nullptr;
        return QVariant::fromValue<QObject *>(ShowElementSettings(target));
    });
}

} // namespace tvrx
