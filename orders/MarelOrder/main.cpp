// MarelOrder: the supplier-orders program of the suite.

#include "orders/BusOffer/OfferEditor.h"
#include "orders/BusOffer/OfferRegisterWindow.h"
#include "orders/BusOffer/SupplierOrderEditor.h"
#include "orders/BusOffer/SupplierOrderRegisterWindow.h"
#include "orders/BusOffer/OrvenixWindows.h"
#include "orders/accepted/AcceptedOrdersWindow.h"
#include "orders/accepted/AcceptedScheduleWindow.h"
#include "orders/directories/DirectoryWindows.h"
#include "orders/directories/PhrasesWindow.h"
#include "orders/frame/FrameDialogs.h"
#include "orders/frame/LookupCombo.h"
#include "orders/frame/OrderMainWindow.h"
#include "orders/frame/RenameColumns.h"
#include "orders/frame/model/OrderLogin.h"
#include "orders/frame/model/OrderMainMenu.h"
#include "orders/frame/model/OrderSettings.h"
#include "client/IniStorage.h"
#include "orders/logistics/CurrencyWindows.h"
#include "orders/logistics/WayBillEditor.h"
#include "orders/logistics/WayBillRegisterWindow.h"
#include "orders/logistics/model/PartnerNames.h"
#include "orders/messaging/model/MessageServer.h"
#include "orders/otbor/FilterWindow.h"
#include "orders/otbor/model/OrderReportFunctions.h"

#include "server/ProcedureRegistry.h"

#include "client/RunFormats.h"
#include "client/CatalogPick.h"
#include "clientui/CatalogWindow.h"
#include "clientui/EnterLoginDialog.h"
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

#include <QScreen>
#include <QTimer>

int main(int argc, char **argv)
{
    tvrx::TMarelApplication app(argc, argv);
    const QStringList params = tvrx::StartProgramRun();
    // On SQLite the company database's procedures run in the program.
    srv::installProcedures();
    QCoreApplication::setApplicationVersion(QStringLiteral(MAREL_VERSION));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Марел SCM"));

    // The main window comes first, empty; the login follows at the first
    // idle moment, and a cancelled or refused one ends the run.
    orders::TOrderUser user;
    bool loggedIn = false;
    std::unique_ptr<orders::TGlobalOtbors> otbors;
    std::unique_ptr<tvrx::TValueStore> store; // mc.ini of the user's settings folder
    mrl::db::Database productsDb;             // the product choice's own connection ("SCR")
    // Refresh notices: heard from the start, told to the registers once the
    // login named the database.
    const auto noticeLog = [](const QString &line) { qWarning("%s", qPrintable(line)); };
    orders::TNoticeTransport notices(orders::NoticePortFromIni(), orders::NoticeHostsFromIni(), true, noticeLog);
    std::unique_ptr<orders::TMessageServer> messages;
    QTimer refreshTimer;
    refreshTimer.setInterval(1000);
    QObject::connect(&refreshTimer, &QTimer::timeout, [&] {
        const QList<QByteArray> waiting = notices.ReadAll();
        if (!messages)
            return;
        for (const QByteArray &d : waiting)
            messages->Receive(d);
        messages->ProcessPending();
    });
    refreshTimer.start();
    orders::TMainForm main([&] { return loggedIn ? tvrx::TSecurityRights::Load(user.db, user.userId) : tvrx::TSecurityRights(); },
                           orders::HasOrderSwitch(params, QStringLiteral("ADMIN")), false);
    // The whole screen also where no window manager maximises.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        main.setGeometry(screen->availableGeometry());
    main.showMaximized();
    QTimer::singleShot(0, &main, [&] {
        try {
            tvrx::TDialogLoginUi ui;
            const tvrx::TLoginValues values = orders::OrderLoginValues();
            user = orders::OrderLogin(values, ui, QStringLiteral("SCMMAIN"));
            loggedIn = true;
            messages = std::make_unique<orders::TMessageServer>(
                orders::DatabaseKey(values.server, values.database),
                [&](const QByteArray &notice) { notices.Send(notice); }, noticeLog);
            main.SetStoredReports(mrl::db::Catalogue(user.db).tableExists(QStringLiteral("FR_MENU")));
            otbors = std::make_unique<orders::TGlobalOtbors>(
                orders::TOtborUser{user.userId, user.userName, user.userDepartment},
                [&](const QString &code) { return orders::GetNameUser(user.db, code); });
            const QString otborFile = orders::GetUserSettingsFile(QStringLiteral("otbor.xml"));
            if (const QString bad = otbors->Load(otborFile); !bad.isEmpty())
                tvrx::ShowError(bad);
            main.SetCommandHandler(orders::OrderCommand::Otbors, [&, otborFile] {
                const auto rights = tvrx::TSecurityRights::Load(user.db, user.userId);
                orders::TfViewOtbors window(*otbors, otbors->As<orders::TManagerOtbor>(orders::otbor::Manager)->IsForced(rights),
                                            orders::ReadOtborChoices(user.db), otborFile, &main);
                window.exec();
            });
            store = std::make_unique<tvrx::TValueStore>(orders::GetUserSettingsFile(QStringLiteral("mc.ini")),
                                                        [](const QString &message) { tvrx::ShowError(message); });
            main.SetCommandHandler(orders::OrderCommand::Parameters, [&] { orders::ShowProgramParameters(user.db, &main); });
            main.SetCommandHandler(orders::OrderCommand::Users, [&] {
                const auto rights = tvrx::TSecurityRights::Load(user.db, user.userId);
                main.ShowSingleChild(QStringLiteral("fUsers"), [&] { return new tvrx::TfUsers(user.db, rights, *store); });
            });
            main.SetCommandHandler(orders::OrderCommand::Rights, [&] {
                tvrx::ShowSecuritySetup(user.db, tvrx::TSecurityRights::Load(user.db, user.userId), *store,
                                        tvrx::OrderSecuritySetup(), &main);
            });
            main.SetCommandHandler(orders::OrderCommand::RefreshSettings, [&] {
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
            orders::GetDataTableFieldMap(user.db, &badNames);
            if (!badNames.isEmpty())
                tvrx::ShowError(badNames);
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
            main.SetCommandHandler(orders::OrderCommand::Partners, [&] {
                orders::TPartnerForm window(user.db, &main);
                tvrx::ExecModal(window);
            });
            // The drop-down lists of the lookup boxes: the grid (7) and a party's contracts (24).
            orders::RegisterOrderDropDownForms(user.db);
            // The menu's "Каталог товаров" and the editors that take products from it.
            // The catalogue's own options, in the user's mc.ini.
            tvrx::TValueStore catalogStore(orders::GetUserSettingsFile(QStringLiteral("mc.ini")));
            tvrx::SetCatalogWindowShower([&] {
                main.ShowSingleChild(QStringLiteral("fCatalog"), [&] {
                    auto *catalog = new tvrx::TfCatalog(user.db, &catalogStore);
                    catalog->Tree()->SetDeletesWholeTree(true);
                    return catalog;
                });
            });
            main.SetCommandHandler(orders::OrderCommand::Catalog, [] { tvrx::ShowCatalogWindow(); });
            main.Forms().RegisterFormActivation(std::make_shared<orders::TBusinessOfferActivator>([&] {
                return static_cast<orders::TedBuisinesOffer *>(main.ShowSingleChild(QStringLiteral("edBuisinesOffer"), [&] {
                    return new orders::TedBuisinesOffer(user.db, [&] { messages->Send(orders::kOffersChangedEvent); });
                }));
            }));
            main.Forms().RegisterFormActivation(std::make_shared<orders::TViewBusinessOfferActivator>([&] {
                return static_cast<orders::TviewBusinesOffers *>(main.ShowSingleChild(QStringLiteral("viewBusinesOffers"), [&] {
                    return new orders::TviewBusinesOffers(
                        user.db, [&](qint64 id) { main.Forms().ActivateFormById(160, int(id)); },
                        [&] { messages->Send(orders::kOffersChangedEvent); }, messages.get());
                }));
            }));
            main.Forms().RegisterFormActivation(std::make_shared<orders::TViewSupplierOrderActivator>([&] {
                return static_cast<orders::TViewSupplierOrder *>(main.ShowSingleChild(QStringLiteral("ViewSupplierOrder"), [&] {
                    auto *view = new orders::TViewSupplierOrder(user.db, [&] { messages->Send(orders::SupplierOrdersChanged); },
                                                                messages.get());
                    view->OpenEditor = [&](qint64 id) { main.Forms().ActivateFormById(78, int(id)); };
                    return view;
                }));
            }));
            // With "SCR" the product choice reads on a connection of its own.
            if (orders::HasOrderSwitch(params, QStringLiteral("SCR")))
                productsDb = user.db.clone(QStringLiteral("cnnServerCursor"));
            main.Forms().RegisterFormActivation(std::make_shared<orders::TSupplierOrderActivator>(user.db, [&] {
                return static_cast<orders::TedSupplierOrder2 *>(main.ShowSingleChild(QStringLiteral("edSupplierOrder2"), [&] {
                    return new orders::TedSupplierOrder2(user.db, !productsDb.isNull() ? productsDb : user.db,
                                                         [&] { messages->Send(orders::SupplierOrdersChanged); });
                }));
            }));
            main.SetCommandHandler(orders::OrderCommand::NewSupplierOrder, [&] { main.Forms().ActivateFormById(78, 0); });
            main.SetCommandHandler(orders::OrderCommand::NewOffer, [&] { main.Forms().ActivateFormById(160, 0); });
            // One delivery schedule at a time: asked for another order, the open one comes forward.
            const auto showSchedule = [&](qint64 order) {
                main.ShowSingleChild(QStringLiteral("AcceptedShedule"), [&] {
                    auto *schedule = new orders::TAcceptedShedule(user.db, [&] { messages->Send(orders::AcceptedOrdersChanged); });
                    schedule->LoadOrder(order);
                    return schedule;
                });
            };
            // Stored reports know MarelOrder's functions: the filters, its decimals, the registers' current documents.
            const auto reportCatalogue = [&] {
                return tvrx::TReportCatalogue(user.db, {user.userId}, mrl::db::LoginCatalogue(user.db).isAdministrator());
            };
            const auto runReport = [&, reportCatalogue](int reportId) {
                const orders::TScmSettings formats = orders::LoadProgramSettings();
                orders::TOrderReportContext context;
                context.filters = otbors.get();
                context.quantityDecimals = formats.QuantityDecimals;
                context.roubleDecimals = formats.currencyDecimals;
                context.currencyDecimals = formats.CurrencyAmountDecimals;
                context.currentKey = [](orders::TOrderRegister r) -> std::optional<qint64> {
                    if (r == orders::TOrderRegister::ConfirmedOrders)
                        if (auto *w = tvrx::FindFormOfClass<orders::TvwAccOrders>())
                            return w->CurrentOrder();
                    return std::nullopt;
                };
                tvrx::TReportFormSetup setup;
                setup.functions = tvrx::JoinReportFunctions(tvrx::CommonReportFunctions(), orders::OrderReportFunctions(context));
                try {
                    tvrx::TFReportForm form(setup);
                    tvrx::RunCatalogueReport(reportCatalogue(), reportId, form, {}, [](std::exception_ptr e) { std::rethrow_exception(e); });
                } catch (const mrl::Abort &) {
                } catch (const mrl::Error &e) {
                    tvrx::ShowError(e.message());
                }
            };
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
            main.Forms().RegisterFormActivation(std::make_shared<orders::TViewWayBillsActivator>([&] {
                main.ShowSingleChild(QStringLiteral("TviewWayBill"), [&] {
                    return new orders::TviewWayBill(user.db, *otbors, tvrx::TSecurityRights::Load(user.db, user.userId), messages.get(),
                                                    [&](qint64 id) { main.Forms().ActivateFormById(93, int(id)); });
                });
            }));
            main.SetCommandHandler(orders::OrderCommand::WayBills, [&] { main.Forms().ActivateFormById(58, 0); });
            const auto addToWayBill = [&, showWayBillEditor](qint64 order, orders::TvwAccOrders::TWayBillAdd how) {
                using How = orders::TvwAccOrders::TWayBillAdd;
                auto *open = tvrx::FindFormOfClass<orders::TWayBillEditor>();
                if (how == How::NewParcel || !open) {
                    main.Forms().ActivateFormById(93, 0);
                    open = tvrx::FindFormOfClass<orders::TWayBillEditor>();
                    if (!open || open->Module().WayBillId() != 0)
                        return; // the open parcel's changes were kept
                } else {
                    showWayBillEditor();
                }
                open->AddOrder(order, how != How::CurrentInvoice);
            };
            main.Forms().RegisterFormActivation(std::make_shared<orders::TAcceptedOrderActivator>([&, showSchedule, runReport, reportCatalogue, addToWayBill] {
                main.ShowSingleChild(QStringLiteral("vwAccOrders"), [&] {
                    auto *window = new orders::TvwAccOrders(user.db, *otbors, tvrx::TSecurityRights::Load(user.db, user.userId),
                                                            messages.get(), showSchedule);
                    window->Reports = [reportCatalogue] { return reportCatalogue().ReadMenu(1004); };
                    window->RunReport = runReport;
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
            main.SetCommandHandler(orders::OrderCommand::OfferRegister, [&] { main.Forms().ActivateFormById(113, 0); });
            main.SetCommandHandler(orders::OrderCommand::SupplierOrderRegister,
                                   [&] { main.Forms().ActivateFormById(129, 0); });
            main.SetCommandHandler(orders::OrderCommand::Currencies, [&] {
                orders::TFormCodValut window(user.db, &main);
                tvrx::ExecModal(window);
            });
            main.SetCommandHandler(orders::OrderCommand::RenameColumns,
                                   [&] { orders::ShowRenameColumns(user.db, &main); });
            main.UpdateMenuStates();
        } catch (const mrl::Abort &) {
            QCoreApplication::exit(1); // cancelled, or already told why
        } catch (const mrl::Error &e) {
            tvrx::ShowError(e.message());
            QCoreApplication::exit(1);
        }
    });
    const int result = QApplication::exec();
    if (!productsDb.isNull())
        productsDb.remove();
    if (loggedIn)
        user.db.remove();
    return result;
}
