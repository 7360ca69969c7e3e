/*
 * Connects the main window's add-in menus to the configured add-ins and runs the simple ones.
 * InstallAddInHost registers the manager and the menu operations, and must run before a click can
 * reach them. FillAddInMenu gives each sub-item an index, the click passes that index through
 * RunMenuOperation, and ConfiguredAddIn turns it back into an item for RunSimpleAddIn. The
 * functions here share one manager whose type filter is changed by each lookup, so an index has
 * meaning only together with its type.
 */
#include "tvrx_cs/shell/AddInConfig.h"

#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/RegisterFilterSession.h"
#include "tvrx_cs/shell/model/AddInHost.h"
#include "tvrx_cs/registers/model/RegisterAddIns.h"

#include "AddIn/SharedAddIns.h"
#include "client/AddInTypes.h"
#include "client/DBPool.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

#include <QMenu>

namespace tvrx {

TAddInConfigSource ProgramAddInConfigSource()
{
    // The folder scan is handed over as a callback, so building the source reads no add-in folder.
    return {&AddInTypeRegistry(), [](TAddInCollection &c, const std::function<void(const QString &)> &report) { ScanAddInFolder(c, report); },
            ProgramAddInStore(), kAddInConfigDescription};
}

void ConfigureAddIns(QWidget *parent)
{
    TfAddInConfig window(ProgramAddInConfigSource(), parent);
    if (ExecModal(window) == QDialog::Accepted)
        window.SaveConfiguration();
}

int AddInCount(const QUuid &type)
{
    // The filter stays set on the shared manager after the call, so each function here sets its
    // own type before it counts or indexes.
    TAddInsManager &manager = GetAddInsManager();
    manager.SetTypeFilter(type);
    return manager.Count();
}

TAddInCollectionItem ConfiguredAddIn(const QUuid &type, int index)
{
    TAddInsManager &manager = GetAddInsManager();
    manager.SetTypeFilter(type);
    const TAddInCollectionItem *item = manager.Item(index);
    if (!item)
        throw mrl::Error(QStringLiteral("Модуль расширения больше не зарегистрирован"));
    return *item;
}

void FillAddInMenu(TForm512 *f, QMenu *menu, const QUuid &type)
{
    if (!menu)
        return;
    TAddInsManager &manager = GetAddInsManager();
    manager.SetTypeFilter(type);
    const QString operation =
        type == kClientBankAddInType ? QStringLiteral("RunClientBankImport") : QStringLiteral("RunSimpleAddIn");
    for (int i = 0; i < manager.Count(); ++i) {
        QAction *action = menu->addAction(manager.Item(i)->description);
        action->setObjectName(QStringLiteral("AddIn%1").arg(i));
        // The click keeps the position and not the item, so the add-in is looked up anew when it
        // runs. The menu is the context object: the connection ends with it.
        QObject::connect(action, &QAction::triggered, menu, [f, action, operation, i] {
            // An exception must not leave a slot and pass through Qt's event loop, so it is handed
            // to the form here.
            try {
                RunMenuOperation(operation, {f, action, {i}});
            } catch (...) {
                if (f)
                    f->HandleException(std::current_exception());
            }
        });
    }
    menu->menuAction()->setVisible(manager.Count() > 0);
}

void RunSimpleAddIn(const TAddInCollectionItem &item, QWidget *parent)
{
    auto *params = new TNamedParam;
    // Held until the function returns, so the interface passed to Run stays referenced for the
    // whole call.
    const TAddInRef<IMrlNamedParams> paramsRef(params->Interface());
    const mrl::db::Database db = GetFreeDatabase();
    TRegisterFilterSession filter;
    FillRegisterFilterSession(filter, db);
    SetFilterReportParams(*params, filter);
    const TAddInModuleCall module{db,
                                  ProgramAddInConnection(),
                                  ProgramAddInFolders(),
                                  [](const QString &text) { ShowInfo(text); },
                                  {}};
    const intptr_t window = parent ? intptr_t(parent->winId()) : 0;
    RunAddInModuleAs<IMrlSimpleAddIn>(module, item, MRL_IID_SIMPLE_ADDIN, QStringLiteral("простым модулем"),
                                      [&](IMrlSimpleAddIn *simple, IMrlAddInHostInfo *host) {
                                          return simple->vtbl->Run(simple, window, host, paramsRef.get());
                                      });
}

void InstallAddInHost()
{
    RegisterProgramAddInsManager();
    RegisterMenuOperation(QStringLiteral("ConfigureAddIns"), [](const TMenuCall &call) {
        ConfigureAddIns(call.form);
        return QVariant();
    });
    RegisterMenuOperation(QStringLiteral("RunSimpleAddIn"), [](const TMenuCall &call) {
        // With no argument, value(0) is an invalid QVariant and toInt gives 0, which picks the
        // first simple add-in.
        RunSimpleAddIn(ConfiguredAddIn(kSimpleAddInType, call.args.value(0).toInt()), call.form);
        return QVariant();
    });
}

} // namespace tvrx
