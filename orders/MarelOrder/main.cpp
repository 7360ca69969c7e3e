// MarelOrder: the supplier-orders program of the suite.

#include "orders/BusOffer/FreeSaleReportWindows.h"
#include "orders/BusOffer/AggregatedOrders.h"
#include "orders/BusOffer/OfferEditor.h"
#include "orders/BusOffer/OptimalOrderWindow.h"
#include "orders/BusOffer/OfferRegisterWindow.h"
#include "orders/BusOffer/SupplierOrderEditor.h"
#include "orders/BusOffer/SupplierOrderRegisterWindow.h"
#include "orders/BusOffer/OrvenixWindows.h"
#include "orders/accepted/AcceptedOrdersWindow.h"
#include "orders/catalog/PropertyDirectoriesWindows.h"
#include "orders/catalog/WarehouseIntakeWindow.h"
#include "orders/accepted/AcceptedScheduleWindow.h"
#include "clientui/ForeignPriceWindow.h"
#include "orders/catalog/PriceListDialogs.h"
#include "orders/directories/DirectoryWindows.h"
#include "orders/directories/PhrasesWindow.h"
#include "orders/frame/FrameDialogs.h"
#include "orders/frame/LookupCombo.h"
#include "orders/frame/OrderMainWindow.h"
#include "orders/frame/RenameColumns.h"
#include "orders/frame/model/OrderAddIns.h"
#include "orders/frame/model/OrderLogin.h"
#include "orders/frame/model/OrderMainMenu.h"
#include "orders/frame/model/OrderSettings.h"
#include "client/IniStorage.h"
#include "orders/logistics/CurrencyWindows.h"
#include "orders/logistics/InvoiceWindows.h"
#include "orders/logistics/StationWindows.h"
#include "orders/logistics/TransportWindows.h"
#include "orders/logistics/PaymentWindows.h"
#include "orders/logistics/ProformaWindows.h"
#include "orders/logistics/WayBillEditor.h"
#include "orders/logistics/WayBillRegisterWindow.h"
#include "orders/logistics/model/PartnerNames.h"
#include "orders/messaging/model/MessageServer.h"
#include "orders/otbor/FilterWindow.h"
#include "orders/otbor/model/OrderReportFunctions.h"
#include "orders/reports/OrdersReportWindow.h"
#include "orders/reports/ProductReportWindow.h"
#include "orders/reports/SettlementWindow.h"

#include "server/ProcedureRegistry.h"

#include "client/RunFormats.h"
#include "client/CatalogPick.h"
#include "AddIn/SharedAddIns.h"
#include "clientui/AddInActionConfig.h"
#include "clientui/AddInConfig.h"
#include "clientui/CatalogWindow.h"
#include "clientui/EnterLoginDialog.h"
#include "clientui/GuardedCall.h"
#include "clientui/MarelApplication.h"
#include "clientui/MessageDlg.h"
#include "clientui/ReportForm.h"
#include "clientui/Routines.h"
#include "clientui/StoredReportRun.h"
#include "clientui/ProductGroupTree.h"
#include "clientui/SecuritySetup.h"
#include "clientui/StaffWindow.h"
#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Logins.h"
#include "platform/db/ReportData.h"

#include <QPointer>
#include <QFileDialog>
#include <QScreen>
#include <QTimer>

// Sets up the supplier-orders program and runs it until its event loop ends. The main window
// appears empty; the first idle moment runs the login and then the long start-up step, which ties
// menu commands, numbered form activations and report runners to the windows they open. Handlers
// share the signed-in user's connection, the filters, the message server and the settings stores,
// and most of them create their window on demand through ShowSingleChild. Saved changes go out
// through the message server as notices, and a timer feeds incoming notices back to it. A
// cancelled or failed login leaves the loop with code 1.
int main(int argc, char **argv)
{
    // The application object has to exist before the timer and the widgets below, and being
    // declared first it is destroyed last.
    tvrx::TMarelApplication app(argc, argv);
    // These start parameters are consulted twice: ADMIN when the main window is built, and SCR
    // after the login, when it decides whether a second connection is cloned.
    const QStringList params = tvrx::StartProgramRun();
    // On SQLite the company database's procedures run in the program.
    srv::installProcedures();
    QCoreApplication::setApplicationVersion(QStringLiteral(MAREL_VERSION));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Марел SCM"));

    // The main window comes first, empty; the login follows at the first
    // idle moment, and a cancelled or refused one ends the run.
    orders::TOrderUser user;
    // Stays false until OrderLogin has returned. Two places depend on it: the rights callback of
    // the main window, which must not query user.db before there is a connection, and the clean-up
    // after the event loop.
    bool loggedIn = false;
    // The filters, the store, the connections and the message server are declared before the main
    // window on purpose of lifetime: locals are destroyed in reverse order, so the main window
    // goes first and the handlers it holds do not outlive what they refer to. Moving one of these
    // below the window breaks that.
    std::unique_ptr<orders::TGlobalOtbors> otbors;
    std::unique_ptr<tvrx::TValueStore> store; // mc.ini of the user's settings folder
    // Null unless the program runs with SCR. Handlers capture it by reference, so they see the
    // value it has when a window is opened, not the one it had when the handler was set.
    mrl::db::Database productsDb;             // the product choice's and price lists' own connection ("SCR")
    // Refresh notices: heard from the start, told to the registers once the
    // login named the database.
    const auto noticeLog = [](const QString &line) { qWarning("%s", qPrintable(line)); };
    orders::TNoticeTransport notices(orders::NoticePortFromIni(), orders::NoticeHostsFromIni(), true, noticeLog);
    // Null until the login succeeds, because its key is made from the server and database of the
    // login. The refresh timer runs before that and has to check; the command handlers are set
    // after it is filled and use it unchecked.
    std::unique_ptr<orders::TMessageServer> messages;
    QTimer refreshTimer;
    refreshTimer.setInterval(1000);
    QObject::connect(&refreshTimer, &QTimer::timeout, [&] {
        // The notices are read before the check for a message server, so what arrives ahead of the
        // login is read and dropped instead of being delivered later.
        const QList<QByteArray> waiting = notices.ReadAll();
        if (!messages)
            return;
        // The whole batch is handed over first and processed once afterwards, so ten waiting
        // notices cause one ProcessPending() call per tick, not ten.
        for (const QByteArray &d : waiting)
            messages->Receive(d);
        messages->ProcessPending();
    });
    refreshTimer.start();
    // The rights come through a callback, not as a value, since the window is built before anyone
    // has signed in. Until then it yields default-constructed rights; afterwards each call loads
    // the user's rights from the database again.
    orders::TMainForm main([&] { return loggedIn ? tvrx::TSecurityRights::Load(user.db, user.userId) : tvrx::TSecurityRights(); },
                           orders::HasOrderSwitch(params, QStringLiteral("ADMIN")), false);
    // The whole screen also where no window manager maximises.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        main.setGeometry(screen->availableGeometry());
    main.showMaximized();
    // A zero timer fires once the event loop is running. That matters for the failure paths below:
    // QCoreApplication::exit() has no effect before exec() has started. With the main window as
    // context object, the call is dropped if that window is destroyed first.
    QTimer::singleShot(0, &main, [&] {
        try {
            tvrx::TDialogLoginUi ui;
            // Kept for the rest of the step: the server and database found here also form the
            // message server's key and the connection given to the add-ins.
            const tvrx::TLoginValues values = orders::OrderLoginValues();
            // If this throws, loggedIn stays false and messages stays null, so the catch blocks at
            // the end can leave the program without touching a connection that was not made.
            user = orders::OrderLogin(values, ui, QStringLiteral("SCMMAIN"));
            loggedIn = true;
            // Outgoing notices are passed to the transport opened before the login; the server
            // itself deals with the key and the pending work. The callback refers to notices,
            // which is declared earlier in main() and so outlives this object.
            messages = std::make_unique<orders::TMessageServer>(
                orders::DatabaseKey(values.server, values.database),
                [&](const QByteArray &notice) { notices.Send(notice); }, noticeLog);
            // The stored reports depend on the FR_MENU table: a database without it has the main
            // window told so here, before the report menus are read further down.
            main.SetStoredReports(mrl::db::Catalogue(user.db).tableExists(QStringLiteral("FR_MENU")));
            // The name lookup is a callback on user.db, so the filters can turn a user code into a
            // name when they need it, without holding a list of users.
            otbors = std::make_unique<orders::TGlobalOtbors>(
                orders::TOtborUser{user.userId, user.userName, user.userDepartment},
                [&](const QString &code) { return orders::GetNameUser(user.db, code); });
            const QString otborFile = orders::GetUserSettingsFile(QStringLiteral("otbor.xml"));
            // A filter file that cannot be read is reported but does not stop the start-up; the
            // program goes on with the otbors object as Load() left it.
            if (const QString bad = otbors->Load(otborFile); !bad.isEmpty())
                tvrx::ShowError(bad);
            // otborFile is captured by copy because it is a local of this start-up step, which has
            // ended by the time the menu command runs. What is captured by reference lives in
            // main(). The same split explains the mixed capture lists further down.
            main.SetCommandHandler(orders::OrderCommand::Otbors, [&, otborFile] {
                const auto rights = tvrx::TSecurityRights::Load(user.db, user.userId);
                // The rights are loaded anew on opening, so whether the manager filter is forced
                // follows the rights stored at that moment, not those at login.
                orders::TfViewOtbors window(*otbors, otbors->As<orders::TManagerOtbor>(orders::otbor::Manager)->IsForced(rights),
                                            orders::ReadOtborChoices(user.db), otborFile, &main);
                window.exec();
            });
            store = std::make_unique<tvrx::TValueStore>(orders::GetUserSettingsFile(QStringLiteral("mc.ini")),
                                                        [](const QString &message) { tvrx::ShowError(message); });
            main.SetCommandHandler(orders::OrderCommand::Parameters, [&] { orders::ShowProgramParameters(user.db, &main); });
            main.SetCommandHandler(orders::OrderCommand::Users, [&] {
                const auto rights = tvrx::TSecurityRights::Load(user.db, user.userId);
                // ShowSingleChild looks for an open child under this name and brings it forward;
                // the factory runs only when there is none. The names therefore act as keys and
                // must differ between kinds of window.
                main.ShowSingleChild(QStringLiteral("fUsers"), [&] { return new tvrx::TfUsers(user.db, rights, *store); });
            });
            main.SetCommandHandler(orders::OrderCommand::Rights, [&] {
                tvrx::ShowSecuritySetup(user.db, tvrx::TSecurityRights::Load(user.db, user.userId), *store,
                                        tvrx::OrderSecuritySetup(), &main);
            });
            main.SetCommandHandler(orders::OrderCommand::RefreshSettings, [&] {
                // The dialog works in seconds and the timer in milliseconds: an interval of 1000
                // is shown as 1, and an answer of 5 starts the timer with 5000. A stopped timer is
                // shown as 0, so reopening the dialog and accepting it unchanged keeps the
                // refreshes off.
                orders::TNetIntervalDlg dialog(messages->RefreshMode, refreshTimer.isActive() ? refreshTimer.interval() / 1000 : 0,
                                               &main);
                if (dialog.exec() != QDialog::Accepted)
                    return;
                messages->RefreshMode = dialog.RefreshMode();
                // A period of 0 stops the refreshes; the notices wait in the socket.
                if (dialog.PeriodSeconds() > 0)
                    refreshTimer.start(dialog.PeriodSeconds() * 1000);
                else
                    refreshTimer.stop();
            });
            QString badNames;
            // Loads the table and field names early and gathers the unusable ones for a single
            // message. The caption callback below calls the same function without asking for that
            // list, so the message is not repeated for each table.
            orders::GetDataTableFieldMap(user.db, &badNames);
            if (!badNames.isEmpty())
                tvrx::ShowError(badNames);
            // An empty string means that no caption is known, either because the table is not in
            // the map or because the lookup failed. Errors are swallowed here since a caption is
            // not worth interrupting the opening of a window.
            main.SetTableCaptions([&](const QString &table) {
                try {
                    if (orders::TableInfo *t = orders::GetDataTableFieldMap(user.db).FindTable(table))
                        return t->DisplayName();
                } catch (const mrl::Error &) {
                    // the captions stay as built
                }
                return QString();
            });
            main.SetCommandHandler(orders::OrderCommand::Contragents, [&] {
                main.ShowSingleChild(QStringLiteral("Library_Contragents_"),
                                     [&] { return new orders::TLibrary_Contragents_(user.db); });
            });
            main.SetCommandHandler(orders::OrderCommand::UrgencyTypes, [&] {
                main.ShowSingleChild(QStringLiteral("Library_Urgencys_"), [&] { return new orders::TLibrary_Urgencys_(user.db); });
            });
            main.SetCommandHandler(orders::OrderCommand::Stages, [&] { orders::ShowPhrases(user.db, &main); });
            main.SetCommandHandler(orders::OrderCommand::ProductPurposes, [&] { orders::ShowProductPurposes(user.db, &main); });
            main.SetCommandHandler(orders::OrderCommand::ProductEquivalents,
                                   [&] { orders::ShowProductEquivalents(user.db, &main); });
            main.SetCommandHandler(orders::OrderCommand::Partners, [&] {
                // Created on the stack and run modally: the window is gone when the handler
                // returns, so unlike the single children it needs no name and no search for an
                // open copy.
                orders::TPartnerForm window(user.db, &main);
                tvrx::ExecModal(window);
            });
            // The drop-down lists of the lookup boxes: the grid (7) and a party's contracts (24).
            orders::RegisterOrderDropDownForms(user.db);
            // The menu's "Каталог товаров" and the editors that take products from it.
            // The catalogue's own options, in the user's mc.ini; kept past this start-up step, as the
            // windows opened later read and write it.
            static tvrx::TValueStore catalogStore(orders::GetUserSettingsFile(QStringLiteral("mc.ini")));
            // The menu command and the product editors reach the catalogue by way of this one
            // shower, so they share a single window. catalogStore is static, which is why the
            // lambdas can use it without capturing it and why its address stays valid for the
            // window.
            tvrx::SetCatalogWindowShower([&] {
                main.ShowSingleChild(QStringLiteral("fCatalog"), [&] {
                    auto *catalog = new tvrx::TfCatalog(user.db, &catalogStore);
                    catalog->Tree()->SetDeletesWholeTree(true);
                    catalog->SetRunImport([&] { orders::ImportCatalogFromSclArtc(user.db, catalogStore, &main); });
                    return catalog;
                });
            });
            main.SetCommandHandler(orders::OrderCommand::Catalog, [] { tvrx::ShowCatalogWindow(); });
            // The three commands differ in the report kind alone. The kind also gives the window
            // its name, so the search for an open window is made per kind.
            for (const auto &[command, report] :
                 {std::pair{orders::OrderCommand::FreeSaleConfirmed, orders::TFreeSaleReport::Confirmed},
                  std::pair{orders::OrderCommand::FreeSaleOnTheWay, orders::TFreeSaleReport::OnTheWayFree},
                  std::pair{orders::OrderCommand::AllOnTheWay, orders::TFreeSaleReport::OnTheWayAll}})
                main.SetCommandHandler(command, [&main, &user, report = report] {
                    main.ShowSingleChild(orders::FreeSaleReportWindowName(report),
                                         [&] { return new orders::TLReport(user.db, report); });
                });
            main.SetCommandHandler(orders::OrderCommand::OptimalOrder, [&] {
                main.ShowSingleChild(QStringLiteral("ZakazTalvon"), [&] {
                    return new orders::TZakazTalvon(user.db, catalogStore, [&] { messages->Send(orders::SupplierOrdersChanged); });
                });
            });
            main.SetCommandHandler(orders::OrderCommand::WarehouseIntake,
                                   [&] { orders::ImportCatalogFromSclArtc(user.db, catalogStore, &main); });
            // The supplier price lists and their import, from the menu and the list's "Импорт".
            const QStringList addInConnection{values.server, values.database, user.userLogin};
            // The add-ins the registers' actions call: the user's own connection, the texts they tell shown.
            orders::OrderAddInSession() = {addInConnection, {}, intptr_t(main.winId()), [](const QString &text) { tvrx::ShowInfo(text); }};
            // Static because the add-in windows and collections are given its address or a
            // reference to it when a menu command runs, after this step has returned. The order
            // kinds are registered once, before the first scan.
            static tvrx::TAddInTypeRegistry addInTypes;
            orders::RegisterOrderAddInKinds(addInTypes);
            // One scan shared by both configuration windows, so they find the same modules in the
            // same folder. The caller passes the report function and so decides how messages of
            // the scan are shown.
            const auto scanAddIns = [addInConnection](tvrx::TAddInCollection &c, const std::function<void(const QString &)> &report) {
                tvrx::ScanProgramAddInFolder(c, tvrx::TAddInFolders({}, QStringLiteral("exp")), addInConnection, report);
            };
            main.SetCommandHandler(orders::OrderCommand::AddInConfig, [&, scanAddIns] {
                tvrx::TfAddInConfig window({&addInTypes, scanAddIns, tvrx::SharedAddInStore(user.db), tvrx::kSharedAddInConfigDescription},
                                           &main);
                // Problems met while the configuration was loaded are told before the window
                // opens, so the user knows of them before deciding whether to save over the stored
                // configuration.
                for (const QString &report : window.LoadReports())
                    tvrx::ShowError(report);
                // Nothing is written unless the window is accepted. Saving runs in its own
                // GuardedCall, apart from the loading and the dialog.
                if (tvrx::ExecModal(window) == QDialog::Accepted)
                    tvrx::GuardedCall([&] { window.SaveConfiguration(); });
            });
            main.SetCommandHandler(orders::OrderCommand::ActionConfig, [&, scanAddIns] {
                tvrx::GuardedCall([&] {
                    // Two collections with different sources: modules holds what the folder scan
                    // finds now, configured holds what the database has stored. Both are moved
                    // into the action configuration, so neither may be used after that call.
                    tvrx::TAddInCollection modules(addInTypes);
                    scanAddIns(modules, [](const QString &report) { tvrx::ShowError(report); });
                    tvrx::TAddInActionCollection configured(addInTypes);
                    // The same store and description serve for reading and are handed on to the
                    // configuration window, so that it works on the entry the actions were read
                    // from. This local hides the outer store, which is the user's mc.ini.
                    const tvrx::TAddInConfigStore store = tvrx::SharedAddInStore(user.db);
                    configured.LoadFromConfig(store, orders::kOrderActionsDescription);
                    tvrx::ConfigureAddInActions(tvrx::TAddInActionConfig(addInTypes, std::move(modules), std::move(configured)),
                                                store, orders::kOrderActionsDescription, &main);
                });
            });
            // "Выполнение простых модулей": the modules configured at the login.
            QList<std::pair<QString, std::function<void()>>> simpleModules;
            // Reading the modules is guarded separately: if it fails, the list keeps what was
            // gathered so far, possibly nothing, and the rest of the start-up still runs.
            tvrx::GuardedCall([&] {
                for (const tvrx::TAddInCollectionItem &item : orders::ConfiguredSimpleModules(user.db))
                    simpleModules.push_back(
                        {item.description, [&, item] { tvrx::GuardedCall([&] { orders::RunSimpleModule(user.db, item); }); }});
            });
            main.SetSimpleModules(simpleModules);
            // The price lists' splits and search choice, in the user's forms.ini.
            static tvrx::TValueStore formsStore(orders::GetUserSettingsFile(QStringLiteral("forms.ini")));
            // Kept as a named function since two places need it: the menu command and the import
            // button of the price list window. Both take a copy.
            const auto priceImports = [&, addInConnection] { orders::ShowPriceImportSettings(user.db, addInConnection, &main); };
            main.SetCommandHandler(orders::OrderCommand::PriceImports, priceImports);
            // Price names and manufacturers share one book window; the second argument, 0 here and
            // 1 for the manufacturers, chooses between them.
            main.SetCommandHandler(orders::OrderCommand::PriceNames, [&] { orders::ShowNameBook(user.db, 0, &main); });
            main.SetCommandHandler(orders::OrderCommand::Manufacturers, [&] { orders::ShowNameBook(user.db, 1, &main); });
            main.SetCommandHandler(orders::OrderCommand::PriceLists, [&, priceImports] {
                main.ShowSingleChild(QStringLiteral("ForeignPrice"), [&, priceImports] {
                    // Null without "SCR": the list is then read whole.
                    auto *view = new tvrx::TForeignPrice(user.db, &formsStore, nullptr, productsDb);
                    view->RunImport = priceImports;
                    return view;
                });
            });
            // Stored reports know MarelOrder's functions: the filters, its decimals, the registers' current documents.
            const auto reportCatalogue = [&] {
                return tvrx::TReportCatalogue(user.db, {user.userId}, mrl::db::LoginCatalogue(user.db).isAdministrator());
            };
            // Runs one stored report by its number. The functions it may call are assembled for
            // this run from the common ones and those of the orders program, so changed decimals,
            // changed filters and the documents now selected take effect without a restart.
            const auto runReport = [&, reportCatalogue](int reportId) {
                const orders::TScmSettings formats = orders::LoadProgramSettings();
                orders::TOrderReportContext context;
                context.filters = otbors.get();
                context.quantityDecimals = formats.QuantityDecimals;
                context.roubleDecimals = formats.currencyDecimals;
                context.currencyDecimals = formats.CurrencyAmountDecimals;
                // Tells a report which document is current in a register, found by looking for an
                // open window of the register's class. There are two different empty answers:
                // nullopt when no such window is open or the register is not handled here, and 0
                // when it is open without a current row.
                context.currentKey = [](orders::TOrderRegister r) -> std::optional<qint64> {
                    // An open register without rows tells 0.
                    const auto key = [](qint64 id) { return std::max<qint64>(0, id); };
                    switch (r) {
                    case orders::TOrderRegister::ConfirmedOrders:
                        if (auto *w = tvrx::FindFormOfClass<orders::TvwAccOrders>())
                            return key(w->CurrentOrder());
                        break;
                    case orders::TOrderRegister::Requests:
                        if (auto *w = tvrx::FindFormOfClass<orders::TviewBusinesOffers>())
                            return key(w->CurrentId());
                        break;
                    case orders::TOrderRegister::SupplierOrders:
                        if (auto *w = tvrx::FindFormOfClass<orders::TViewSupplierOrder>())
                            return key(w->CurrentId());
                        break;
                    default:
                        break;
                    }
                    return std::nullopt;
                };
                tvrx::TReportFormSetup setup;
                setup.functions = tvrx::JoinReportFunctions(tvrx::CommonReportFunctions(), orders::OrderReportFunctions(context));
                try {
                    tvrx::TFReportForm form(setup);
                    // The error callback throws the exception on, so a failure inside the report
                    // run ends up in the two catch blocks below: an Abort closes the run silently,
                    // an Error is shown.
                    tvrx::RunCatalogueReport(reportCatalogue(), reportId, form, {}, [](std::exception_ptr e) { std::rethrow_exception(e); });
                } catch (const mrl::Abort &) {
                } catch (const mrl::Error &e) {
                    tvrx::ShowError(e.message());
                }
            };
            // Registers the offer editor with the form activations, so that others open it by
            // number and key and need not know its class. Form 160 with key 0 is what the
            // new-offer command asks for; the offer register passes the id of an existing offer.
            main.Forms().RegisterFormActivation(std::make_shared<orders::TBusinessOfferActivator>([&] {
                // The cast is unchecked. It holds because this child name is used for this one
                // class; reusing the name for another window would make the cast undefined
                // behaviour. The other casts of ShowSingleChild results rest on the same rule.
                return static_cast<orders::TedBuisinesOffer *>(main.ShowSingleChild(QStringLiteral("edBuisinesOffer"), [&] {
                    return new orders::TedBuisinesOffer(user.db, [&] { messages->Send(orders::kOffersChangedEvent); });
                }));
            }));
            main.Forms().RegisterFormActivation(std::make_shared<orders::TViewBusinessOfferActivator>([&, runReport, reportCatalogue] {
                return static_cast<orders::TviewBusinesOffers *>(main.ShowSingleChild(QStringLiteral("viewBusinesOffers"), [&] {
                    // The register gets two links to the message server: a callback that announces
                    // its own changes, and the server itself. Both stay valid since the server is
                    // filled before this point and not replaced later.
                    auto *view = new orders::TviewBusinesOffers(
                        user.db, [&](qint64 id) { main.Forms().ActivateFormById(160, int(id)); },
                        [&] { messages->Send(orders::kOffersChangedEvent); }, messages.get(),
                        orders::TRegisterOtbors{otbors.get(), tvrx::TSecurityRights::Load(user.db, user.userId)});
                    // The menu is read when the register asks for it, through a fresh catalogue.
                    // The number is the place in the report menu: 1002 belongs to this register,
                    // and the registers below have their own from 1003 to 1009, so a new register
                    // needs a place of its own.
                    view->Reports = [reportCatalogue] { return reportCatalogue().ReadMenu(1002); };
                    view->RunReport = runReport;
                    return view;
                }));
            }));
            main.Forms().RegisterFormActivation(std::make_shared<orders::TViewSupplierOrderActivator>([&, runReport, reportCatalogue] {
                return static_cast<orders::TViewSupplierOrder *>(main.ShowSingleChild(QStringLiteral("ViewSupplierOrder"), [&] {
                    auto *view = new orders::TViewSupplierOrder(
                        user.db, [&] { messages->Send(orders::SupplierOrdersChanged); }, messages.get(),
                        orders::TRegisterOtbors{otbors.get(), tvrx::TSecurityRights::Load(user.db, user.userId)});
                    // The register does not create the editor but asks for form 78 by number. The
                    // activation is registered only further down, which is fine because the lookup
                    // happens when the user opens an order.
                    view->OpenEditor = [&](qint64 id) { main.Forms().ActivateFormById(78, int(id)); };
                    view->Reports = [reportCatalogue] { return reportCatalogue().ReadMenu(1003); };
                    view->RunReport = runReport;
                    return view;
                }));
            }));
            // With "SCR" the product choice and the price lists read on a connection of their own.
            if (orders::HasOrderSwitch(params, QStringLiteral("SCR")))
                productsDb = user.db.clone(QStringLiteral("cnnServerCursor"));
            main.Forms().RegisterFormActivation(std::make_shared<orders::TSupplierOrderActivator>(user.db, [&] {
                return static_cast<orders::TedSupplierOrder2 *>(main.ShowSingleChild(QStringLiteral("edSupplierOrder2"), [&] {
                    // The editor reads and writes orders on the user's connection; the second
                    // database is for choosing products and falls back to the same connection when
                    // there is no clone.
                    return new orders::TedSupplierOrder2(user.db, !productsDb.isNull() ? productsDb : user.db,
                                                         [&] { messages->Send(orders::SupplierOrdersChanged); });
                }));
            }));
            // Key 0 stands for a new document, here and in the new-offer and new-parcel commands;
            // an editor opened from a register gets the document's id instead.
            main.SetCommandHandler(orders::OrderCommand::NewSupplierOrder, [&] { main.Forms().ActivateFormById(78, 0); });
            main.SetCommandHandler(orders::OrderCommand::NewOffer, [&] { main.Forms().ActivateFormById(160, 0); });
            // One delivery schedule at a time: asked for another order, the open one comes forward.
            const auto showSchedule = [&](qint64 order) {
                main.ShowSingleChild(QStringLiteral("AcceptedShedule"), [&] {
                    // LoadOrder() sits inside the factory, so it runs for a newly made window
                    // alone. With the schedule of order 12 open, asking for order 15 brings 12
                    // forward and leaves its edits untouched.
                    auto *schedule = new orders::TAcceptedShedule(user.db, [&] { messages->Send(orders::AcceptedOrdersChanged); });
                    schedule->LoadOrder(order);
                    return schedule;
                });
            };
            // One proforma editor: confirmed orders and the register load into it.
            const auto loadProforma = [&](const std::function<void(orders::TdmEditProforma &)> &load) {
                auto *editor = static_cast<orders::TedProformaInvoice *>(main.ShowSingleChild(
                    QStringLiteral("edProformaInvoice"), [&] { return new orders::TedProformaInvoice(user.db); }));
                // The register is searched for at the moment of saving, not remembered, because it
                // may have been closed or opened since the editor appeared.
                editor->OnSaved = [] {
                    if (auto *w = tvrx::FindFormOfClass<orders::TvProformaInvoice>())
                        w->RefreshList();
                };
                try {
                    // An Abort from loading is the user's refusal and passes without a message;
                    // the editor stays open either way. Other errors of the library are shown.
                    orders::LoadProformaEditor(editor, load);
                } catch (const mrl::Abort &) {
                } catch (const mrl::Error &e) {
                    tvrx::ShowError(e.message());
                }
            };
            const auto createProforma = [loadProforma](const QList<qint64> &list) {
                // The order list is captured by copy and the loader is too, so the register can
                // keep this function for as long as it lives.
                loadProforma([list](orders::TdmEditProforma &dm) { dm.LoadFromOrders(list); });
            };
            main.SetCommandHandler(orders::OrderCommand::Proformas, [&, loadProforma, runReport, reportCatalogue] {
                main.ShowSingleChild(QStringLiteral("vProformaInvoice"), [&] {
                    auto *window = new orders::TvProformaInvoice(user.db, *otbors, tvrx::TSecurityRights::Load(user.db, user.userId),
                                                                 [loadProforma](qint64 id) {
                                                                     loadProforma([id](orders::TdmEditProforma &dm) { dm.LoadProforma(id); });
                                                                 });
                    window->Reports = [reportCatalogue] { return reportCatalogue().ReadMenu(1008); };
                    window->RunReport = runReport;
                    return window;
                });
            });
            main.SetCommandHandler(orders::OrderCommand::Payments, [&, runReport, reportCatalogue] {
                main.ShowSingleChild(QStringLiteral("ViewPayments"), [&] {
                    auto *window = new orders::TViewPayments(user.db, *otbors, tvrx::TSecurityRights::Load(user.db, user.userId));
                    window->Reports = [reportCatalogue] { return reportCatalogue().ReadMenu(1009); };
                    window->RunReport = runReport;
                    return window;
                });
            });
            // The one parcel editor (form 93); the orders register adds confirmed orders to it.
            const auto showWayBillEditor = [&]() -> orders::TWayBillEditor * {
                return static_cast<orders::TWayBillEditor *>(main.ShowSingleChild(QStringLiteral("TWayBillEditor"), [&] {
                    return new orders::TWayBillEditor(user.db, [&] { messages->Send(orders::WayBillsChanged); });
                }));
            };
            main.Forms().RegisterFormActivation(std::make_shared<orders::TWBEditorActivator>(showWayBillEditor));
            // While a parcel editor is open the catalogue lists its invoice's supplier's articles.
            tvrx::SetCatalogSupplierSource([] {
                const auto *editor = tvrx::FindFormOfClass<orders::TWayBillEditor>();
                return editor ? editor->GetWayBillSupplier() : qint64(-1);
            });
            main.SetCommandHandler(orders::OrderCommand::NewWayBill, [&] { main.Forms().ActivateFormById(93, 0); });
            main.Forms().RegisterFormActivation(std::make_shared<orders::TViewWayBillsActivator>([&, runReport, reportCatalogue] {
                main.ShowSingleChild(QStringLiteral("TviewWayBill"), [&] {
                    auto *window = new orders::TviewWayBill(user.db, *otbors, tvrx::TSecurityRights::Load(user.db, user.userId),
                                                            messages.get(), [&](qint64 id) { main.Forms().ActivateFormById(93, int(id)); });
                    window->Reports = [reportCatalogue] { return reportCatalogue().ReadMenu(1005); };
                    window->RunReport = runReport;
                    return window;
                });
            }));
            main.SetCommandHandler(orders::OrderCommand::WayBills, [&] { main.Forms().ActivateFormById(58, 0); });
            // Adds a confirmed order to a parcel. A new parcel is started when the user asks for
            // one or when no editor is open; otherwise the open editor comes forward and takes the
            // order. So asking for the current invoice with no editor open still begins a new
            // parcel.
            const auto addToWayBill = [&, showWayBillEditor](qint64 order, orders::TvwAccOrders::TWayBillAdd how) {
                using How = orders::TvwAccOrders::TWayBillAdd;
                auto *open = tvrx::FindFormOfClass<orders::TWayBillEditor>();
                if (how == How::NewParcel || !open) {
                    main.Forms().ActivateFormById(93, 0);
                    // Searched again because the activation may just have created the editor; the
                    // pointer found before it could be null.
                    open = tvrx::FindFormOfClass<orders::TWayBillEditor>();
                    // A new parcel has id 0. If the user chose to keep the changes of the open
                    // one, its id, say 41, is still there, and going on would put the order into
                    // parcel 41 instead of a new one.
                    if (!open || open->Module().WayBillId() != 0)
                        return; // the open parcel's changes were kept
                } else {
                    showWayBillEditor();
                }
                // The flag is false for the current-invoice choice and true for the others: both a
                // new parcel and the remaining way of adding ask for something other than the
                // invoice now current.
                open->AddOrder(order, how != How::CurrentInvoice);
            };
            main.Forms().RegisterFormActivation(std::make_shared<orders::TAcceptedOrderActivator>([&, showSchedule, runReport, reportCatalogue,
                                                                                                  createProforma, addToWayBill] {
                main.ShowSingleChild(QStringLiteral("vwAccOrders"), [&] {
                    auto *window = new orders::TvwAccOrders(user.db, *otbors, tvrx::TSecurityRights::Load(user.db, user.userId),
                                                            messages.get(), showSchedule);
                    window->Reports = [reportCatalogue] { return reportCatalogue().ReadMenu(1004); };
                    window->RunReport = runReport;
                    window->CreateProforma = createProforma;
                    // The register knows nothing of the parcel editor; it is given functions for
                    // the schedule, the proforma and the parcel. They are copied into it, as the
                    // originals are locals of this step.
                    window->SetWayBillCommand(addToWayBill);
                    return window;
                });
            }));
            main.SetCommandHandler(orders::OrderCommand::AcceptedOrders, [&] { main.Forms().ActivateFormById(215, 0); });
            main.SetCommandHandler(orders::OrderCommand::Orvenix, [&] {
                orders::RunOrvenixAggregation(user.db, [&](QWidget *window) {
                    // One at a time: an open one comes forward, the new one goes.
                    if (main.ShowSingleChild(QStringLiteral("AggOrders4"), [window] { return window; }) != window)
                        delete window;
                }, &main);
            });
            // Purchase planning: one chessboard at a time; asked again, the open one comes forward.
            const auto plan = [&](const std::function<std::unique_ptr<orders::TPlannigOrdersDataFactory>()> &make) {
                const QString name = QStringLiteral("AggregatedOrders");
                // Checked before the factory is used, so the user is not asked for a period or a
                // file only to be shown the board that is already open. The null factory passed
                // next is not expected to run, since the window exists.
                if (tvrx::FindFormOfClass<orders::TAggregatedOrders>()) {
                    main.ShowSingleChild(name, [] { return nullptr; });
                    return;
                }
                try {
                    const orders::TScmSettings formats = orders::LoadProgramSettings();
                    std::unique_ptr<orders::TAggregatedOrders> window = orders::TAggregatedOrders::CreateWithFactory(
                        user.db, make, {formats.QuantityDecimals, formats.currencyDecimals});
                    // The window can be null, for instance when the user gives up choosing the
                    // period or the file; then there is nothing to show and no message.
                    if (window) {
                        window->Written = [&] { messages->Send(orders::SupplierOrdersChanged); };
                        // release() is called inside the factory, so ownership leaves the
                        // unique_ptr at the moment the main window takes the board. The size is
                        // set on the parent because that is the frame around the child, not the
                        // board itself.
                        main.ShowSingleChild(name, [&] { return window.release(); })->parentWidget()->resize(1200, 760);
                    }
                } catch (const mrl::Abort &) {
                } catch (const mrl::Error &e) {
                    tvrx::ShowError(e.message());
                }
            };
            main.SetCommandHandler(orders::OrderCommand::PlanOrders, [&, plan] {
                // The return type is written out because the lambda returns nullptr in one branch
                // and a pointer to a derived factory in the other, which the compiler could not
                // bring to one type. Null means that the question was cancelled.
                plan([&]() -> std::unique_ptr<orders::TPlannigOrdersDataFactory> {
                    QDate first, last;
                    if (!orders::AskPlanningPeriod(first, last, &main))
                        return nullptr;
                    return std::make_unique<orders::TScriptingDataFactory>(first, last);
                });
            });
            main.SetCommandHandler(orders::OrderCommand::PlanReorder, [&, plan] {
                plan([] { return std::make_unique<orders::TScriptingReorderDataFactory>(); });
            });
            main.SetCommandHandler(orders::OrderCommand::PlanFromFile, [&, plan] {
                plan([&]() -> std::unique_ptr<orders::TPlannigOrdersDataFactory> {
                    const QString path = QFileDialog::getOpenFileName(&main, QStringLiteral("Выбор файла"), QString(),
                                                                      QStringLiteral("План заказов (*.mpl)"));
                    // The file dialog gives an empty path when it is cancelled, and that is turned
                    // into the same null factory as a cancelled period.
                    if (path.isEmpty())
                        return nullptr;
                    return std::make_unique<orders::TFileDatafactory>(path);
                });
            });
            main.SetCommandHandler(orders::OrderCommand::OfferRegister, [&] { main.Forms().ActivateFormById(113, 0); });
            main.SetCommandHandler(orders::OrderCommand::SupplierOrderRegister,
                                   [&] { main.Forms().ActivateFormById(129, 0); });
            main.SetCommandHandler(orders::OrderCommand::Currencies, [&] {
                orders::TFormCodValut window(user.db, &main);
                tvrx::ExecModal(window);
            });
            main.SetCommandHandler(orders::OrderCommand::Stations, [&] {
                orders::TStationsEditor window(user.db, &main);
                tvrx::ExecModal(window);
            });
            main.SetCommandHandler(orders::OrderCommand::Shippers, [&] {
                orders::TvGrusoOtpr window(user.db, &main);
                tvrx::ExecModal(window);
            });
            // One transport editor at a time: opening another closes the one open.
            auto transport = std::make_shared<QPointer<orders::TedTransport>>();
            const auto showTransport = [&, transport](const std::function<void(orders::TedTransport &)> &fill) {
                if (orders::TedTransport *open = *transport) {
                    QWidget *frame = open->parentWidget() ? open->parentWidget() : open;
                    // Closing goes through the frame when there is one, so that the child does not
                    // leave an empty frame behind. close() returns false when the window refuses,
                    // for example over unsaved changes, and then the old editor stays and nothing
                    // new is opened.
                    if (!frame->close())
                        return;
                    // Without clearing the name, ShowSingleChild would still find the closed
                    // editor under edTransport and hand it back in place of a new one.
                    open->setObjectName(QString()); // gone, though not deleted yet
                }
                tvrx::GuardedCall([&] {
                    auto *editor = static_cast<orders::TedTransport *>(
                        main.ShowSingleChild(QStringLiteral("edTransport"), [&] { return new orders::TedTransport(user.db); }));
                    *transport = editor;
                    // Set before the editor is filled. A saved transport can change what both the
                    // invoice and the route registers show, so each is refreshed if it is open at
                    // that time.
                    editor->OnSaved = [] {
                        if (auto *invoices = tvrx::FindFormOfClass<orders::TvwDeliveryFrm>())
                            invoices->RefreshList();
                        if (auto *routes = tvrx::FindFormOfClass<orders::TvwRouteFrm>())
                            routes->RefreshList();
                    };
                    fill(*editor);
                });
            };
            main.SetCommandHandler(orders::OrderCommand::Invoices, [&, showTransport, runReport, reportCatalogue] {
                main.ShowSingleChild(QStringLiteral("vwDeliveryFrm"), [&] {
                    auto *window = new orders::TvwDeliveryFrm(
                        user.db, *otbors, tvrx::TSecurityRights::Load(user.db, user.userId),
                        [showTransport](const QList<orders::TInvoiceRecord> &records) {
                            // The records can be captured by reference here, because showTransport
                            // calls the fill function before it returns and does not keep it.
                            showTransport([&](orders::TedTransport &editor) { editor.NewFromInvoices(records); });
                        });
                    window->Reports = [reportCatalogue] { return reportCatalogue().ReadMenu(1006); };
                    window->RunReport = runReport;
                    // "Редактировать": the invoice's parcel in the parcel editor.
                    window->OpenParcel = [&](qint64 parcel) { main.Forms().ActivateFormById(93, int(parcel)); };
                    return window;
                });
            });
            main.SetCommandHandler(orders::OrderCommand::Transports, [&, showTransport, runReport, reportCatalogue] {
                main.ShowSingleChild(QStringLiteral("vwRouteFrm"), [&] {
                    auto *window = new orders::TvwRouteFrm(user.db, *otbors, tvrx::TSecurityRights::Load(user.db, user.userId),
                                                           [showTransport](qint64 id) {
                                                               // Here just the id is needed, and it is copied. The
                                                               // same showTransport serves both registers, so
                                                               // opening a route also replaces an editor started
                                                               // from invoices.
                                                               showTransport([id](orders::TedTransport &editor) { editor.LoadRoute(id); });
                                                           });
                    window->Reports = [reportCatalogue] { return reportCatalogue().ReadMenu(1007); };
                    window->RunReport = runReport;
                    return window;
                });
            });
            main.SetCommandHandler(orders::OrderCommand::ProductReport, [&] {
                main.ShowSingleChild(QStringLiteral("fProductReport"), [&] { return new orders::TfProductReport(user.db, *otbors); });
            });
            main.SetCommandHandler(orders::OrderCommand::OrdersReport, [&] {
                main.ShowSingleChild(QStringLiteral("fRptTvr1"), [&] { return new orders::TfRptTvr1(user.db, *otbors); });
            });
            main.SetCommandHandler(orders::OrderCommand::SupplierSettlement, [&] {
                main.ShowSingleChild(QStringLiteral("frmRptPost1"), [&] { return new orders::TfrmRptPost1(user.db, *otbors); });
            });
            main.SetCommandHandler(orders::OrderCommand::RenameColumns,
                                   [&] { orders::ShowRenameColumns(user.db, &main); });
            // Stored reports' queries name the program's database as "MarelMain".
            mrl::db::ReportData::mapDatabaseName(tvrx::ReportGateDatabaseName(), user.db.name());
            // "Выполнение отчетов": place 1001, read once at the login.
            try {
                // Has its own try block: an error here is shown and the start-up goes on, whereas
                // in the outer block it would end the program. The menu is fixed at this point,
                // while the registers read theirs when asked.
                main.SetRunReports(reportCatalogue().ReadMenu(1001), runReport);
            } catch (const mrl::Error &e) {
                tvrx::ShowError(e.message());
            }
            // Comes after the handlers, the simple modules and the report menu have been set, and
            // after loggedIn became true, so the rights callback now answers for the signed-in
            // user.
            main.UpdateMenuStates();
        } catch (const mrl::Abort &) {
            // No message here, as an Abort has been dealt with where it arose. The exit code
            // travels through exec() and becomes the result of the process.
            QCoreApplication::exit(1); // cancelled, or already told why
        } catch (const mrl::Error &e) {
            // Also catches errors from the set-up after a successful login, such as a failed read
            // of the field names. In that case loggedIn is true, and the connection is still
            // removed below.
            tvrx::ShowError(e.message());
            QCoreApplication::exit(1);
        }
    });
    const int result = QApplication::exec();
    // The clone goes before the connection it was made from. Without SCR it is null and there is
    // nothing to remove.
    if (!productsDb.isNull())
        productsDb.remove();
    // A cancelled login has left user.db unset, so the flag is checked first.
    if (loggedIn)
        user.db.remove();
    return result;
}
