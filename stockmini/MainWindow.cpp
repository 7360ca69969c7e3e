/*
 * Builds the frame's menu from the MainMenu() table and sends each chosen item through run(),
 * which opens MDI children, runs dialogs or changes the shared state. m_state carries the
 * connection, the warehouse and the filter, and the directories, the register and the entry window
 * work on that same object. Login comes first, then the warehouse; raiseOrOpen opens nothing
 * before both are there. Open children are looked up by class in the MDI area, so the frame keeps
 * no pointer to them. Filter changes made here end in showFilter, which redraws the tick marks and
 * has the register read again.
 */
#include "stockmini/MainWindow.h"

#include "stockmini/BookDialog.h"
#include "stockmini/DocumentEntryWindow.h"
#include "stockmini/GoodsDirectoryWindow.h"
#include "stockmini/LoginDialog.h"
#include "stockmini/LotsDirectoryWindow.h"
#include "stockmini/OrganisationCard.h"
#include "stockmini/OrganisationsWindow.h"
#include "stockmini/PeriodDialogs.h"
#include "stockmini/RegisterWindow.h"
#include "stockmini/StockReportRun.h"
#include "stockmini/StockminiMessages.h"
#include "stockmini/WarehouseDialog.h"
#include "stockmini/model/DocumentEntry.h"
#include "stockmini/model/Mx20aStatement.h"
#include "stockmini/model/ServiceFunctions.h"
#include "stockmini/model/Warehouses.h"

#include "clientui/GridExport.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/base/IniFile.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

namespace stockmini {

TFmain::TFmain(StockminiState &state, QWidget *parent) : QMainWindow(parent), m_state(state)
{
    setObjectName(QStringLiteral("Fmain"));
    setWindowTitle(QStringLiteral("Склад ответственного хранения"));
    m_mdi = new QMdiArea(this);
    setCentralWidget(m_mdi);
    // "Выход" gets no drop-down menu: the loop below puts it on the menu bar as a plain action.
    for (const QString &top : TopMenus())
        if (top != QStringLiteral("Выход"))
            m_menus.insert(top, menuBar()->addMenu(top));
    for (const MenuItem &item : MainMenu()) {
        QAction *action = nullptr;
        QString path = item.menu;
        if (item.command == MenuCommand::Exit) {
            action = menuBar()->addAction(item.caption);
        } else {
            QMenu *menu = m_menus.value(path);
            // Submenus are made on first use and stored under their full path, so items naming the
            // same submenu share it. For the menu "Отбор" with the submenu "Диапазон дат/Месяц"
            // the keys are "Отбор/Диапазон дат" and "Отбор/Диапазон дат/Месяц". The item's top
            // menu has to be in TopMenus(), or there is no menu to add to.
            for (const QString &level : item.submenu.split(u'/', Qt::SkipEmptyParts)) {
                path += u'/' + level;
                if (!m_menus.contains(path))
                    m_menus.insert(path, menu->addMenu(level));
                menu = m_menus.value(path);
            }
            action = menu->addAction(item.caption);
        }
        action->setVisible(!item.hidden);
        const MenuCommand c = item.command;
        action->setCheckable(c == MenuCommand::PeriodYear || c == MenuCommand::PeriodQuarter ||
                             c == MenuCommand::PeriodMonth || c == MenuCommand::PeriodToday ||
                             c == MenuCommand::PeriodRange ||
                             (item.menu == QStringLiteral("Отбор") && item.caption == QStringLiteral("Организации")));
        // The windows of later parts of the program are not in this build.
        action->setEnabled(item.command != MenuCommand::Later);
        connect(action, &QAction::triggered, this, [this, item] { run(item); });
        // By now path includes the submenu levels. Action() and showFilter() find items by this
        // key, so a caption changed in the menu table has to change in their lookups too.
        m_actions.insert(path + u'/' + item.caption, action);
    }
    // The period items and their menus carry the filter's tick marks.
    for (const char *path : {"Отбор/Диапазон дат", "Отбор/Диапазон дат/Квартал", "Отбор/Диапазон дат/Месяц"})
        m_menus.value(QString::fromUtf8(path))->menuAction()->setCheckable(true);
    m_year = new TFYear(this);
    m_dates = new TFDate(m_state.filter.from, m_state.filter.to, QDate::currentDate(), this);
    m_login = new TFLogin(m_state, this);
    // close() runs closeEvent, which asks the user; m_closing is true afterwards only if the
    // answer was yes, and so tells the login whether the program is really ending.
    m_login->onGiveUp = [this] {
        close();
        return m_closing;
    };
    m_warehouses = new TFSclad(m_state, this);
    m_units = new TFSpr_edin_izmer(m_state, this);
    m_drivers = new TFSpr_Vodit(m_state, this);
    m_directions = new TFSpr_Napr(m_state, this);
    // The close waits for the event loop, so it runs after the handler that reported the loss has
    // returned.
    m_warehouses->onLostDatabase = [this] { QTimer::singleShot(0, this, &QWidget::close); };
    // These two come last: showFilter uses the menus and actions filled in above, and some of them
    // without a null check.
    showState();
    showFilter();
}

QAction *TFmain::Action(const QString &menu, const QString &caption) const
{
    return m_actions.value(menu + u'/' + caption);
}

// Carries out one menu item. This is the outer catch for menu commands: mrl::Abort ends the
// command silently, and another mrl::Error is shown and the program goes on.
void TFmain::run(const MenuItem &item)
{
    try {
        switch (item.command) {
        case MenuCommand::DocumentEntry:
            // item.arg picks the page in EntryPages(), and the page's opening code then says which
            // document to start.
            ShowInpDoc(EntryPages().value(item.arg).opening);
            break;
        case MenuCommand::Warehouses:
            ChooseWarehouse();
            break;
        case MenuCommand::GoodsDirectory:
            ShowSprTov();
            break;
        case MenuCommand::Register:
            ShowReestr(item.arg);
            break;
        case MenuCommand::Organisations:
            ShowSprOrg(false);
            break;
        case MenuCommand::LotsDirectory:
            ShowSprPart();
            break;
        case MenuCommand::Units:
        case MenuCommand::Drivers:
        case MenuCommand::Directions:
            // The three books need a connection but no warehouse, unlike the MDI windows. They are
            // made once in the constructor, so Activate() is called before each showing.
            if (m_state.connected()) {
                TFBook *book = item.command == MenuCommand::Units     ? m_units
                               : item.command == MenuCommand::Drivers ? m_drivers
                                                                      : m_directions;
                book->Activate();
                book->exec();
            }
            break;
        case MenuCommand::OrgFilter:
            ShowSprOrg(true);
            break;
        case MenuCommand::Mx20a:
            if (m_state.warehouse) {
                // The outcome carries either a message to show or the document written; the
                // document is opened only when the message is empty.
                const Mx20aOutcome o = PrintMx20a(
                    m_state.db, m_state.warehouse, m_state.filter,
                    ReadPrintSettings(m_state.iniPath, QCoreApplication::applicationDirPath(), m_state.warehouse,
                                      m_state.warehouseName));
                if (!o.message.isEmpty())
                    Inform(o.message);
                else
                    tvrx::OpenDocumentOrComplain(o.written);
            }
            break;
        case MenuCommand::MarkWarehouse:
            if (m_state.warehouse)
                MarkWarehouse(m_state.db, m_state.warehouse);
            break;
        case MenuCommand::Report:
            RunStockReport(m_state, StockReportKind(item.arg));
            break;
        case MenuCommand::Service:
            RunService(item.arg);
            break;
        case MenuCommand::Cascade:
            m_mdi->cascadeSubWindows();
            break;
        case MenuCommand::Arrange:
            m_mdi->tileSubWindows();
            break;
        case MenuCommand::Exit:
            close();
            break;
        case MenuCommand::PeriodYear:
        case MenuCommand::PeriodQuarter:
        case MenuCommand::PeriodMonth:
        case MenuCommand::PeriodToday:
        case MenuCommand::PeriodRange:
        case MenuCommand::PeriodClear:
            ChoosePeriod(item.command, item.arg);
            break;
        case MenuCommand::OrgFilterClear:
            m_state.filter.organisation.clear();
            showFilter();
            break;
        case MenuCommand::Later:
            break;
        }
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
}

void TFmain::RunService(int which)
{
    // A service works on one warehouse of an open database, so without either it ends before any
    // question is asked.
    if (!m_state.connected() || !m_state.warehouse)
        return;
    if (which == 2) {
        if (!AskYesNo(EmptyLotsQuestion()))
            return;
        DeleteEmptyLots(m_state.db, m_state.warehouse);
        Inform(QStringLiteral("Удаление завершено!"));
        return;
    }
    // The value 2 has returned above, so 0 means the goods here and any other value the lots.
    const Recalculation kind = which == 0 ? Recalculation::Goods : Recalculation::Lots;
    if (!AskYesNo(RecalculationQuestion(kind)))
        return;
    Inform(RecalculationOutcome(RunRecalculation(m_state.db, kind, m_state.warehouse)));
}

// Runs the login and, once it succeeds, the warehouse choice. changeEvent may queue several calls,
// and the first check lets through just the one that is still needed.
void TFmain::OfferLogin()
{
    if (m_offering || m_closing || m_state.loggedIn || m_state.connected())
        return;
    // Closing a modal dialog can activate the main window again and queue another offer; the flag
    // keeps a second login from starting while this one is open.
    m_offering = true;
    m_login->Prepare();
    const bool connected = tvrx::ExecModal(*m_login) == QDialog::Accepted;
    // The zero makes the new login start without a warehouse, so that ChooseWarehouse can tell a
    // choice left empty and close the program.
    m_state.warehouse = 0;
    m_offering = false;
    // The window may have been closed while the login was open; then no warehouse is asked for.
    if (connected && !m_closing)
        ChooseWarehouse();
}

// Serves both the menu and the end of the login. What counts afterwards is m_state.warehouse and
// not the dialog's result: a value other than zero keeps the program running.
void TFmain::ChooseWarehouse()
{
    if (!m_state.connected())
        return;
    // A failed reading is shown here and does not end the method; the dialog still opens after it.
    try {
        m_warehouses->Reload();
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
    tvrx::ExecModal(*m_warehouses);
    showState();
    // An open directory follows the warehouse chosen.
    if (TFSprTov *goods = openChild<TFSprTov>(); goods && m_state.warehouse) {
        goods->ClearGroupFilter();
        goods->ZapGrTov();
    }
    // Without a warehouse since the login the program cannot go on.
    if (m_state.warehouse == 0 && !m_closing)
        QTimer::singleShot(0, this, &QWidget::close);
}

void TFmain::ChoosePeriod(MenuCommand command, int arg)
{
    PeriodFilter &f = m_state.filter;
    // The date is taken once, so the dialog's starting year and the quarter, month or day set
    // below rest on the same day.
    const QDate today = QDate::currentDate();
    switch (command) {
    case MenuCommand::PeriodYear:
        // An empty answer means the dialog gave no year, and the filter stays as it was; the date
        // range below works the same way.
        if (const std::optional<int> year = m_year->Ask(today))
            SetYear(f, *year);
        break;
    case MenuCommand::PeriodQuarter:
        SetQuarter(f, arg, today);
        break;
    case MenuCommand::PeriodMonth:
        SetMonth(f, arg, today);
        break;
    case MenuCommand::PeriodToday:
        SetToday(f, today);
        break;
    case MenuCommand::PeriodRange:
        if (const auto range = m_dates->Ask())
            SetRange(f, range->first, range->second);
        break;
    case MenuCommand::PeriodClear:
        ClearPeriod(f);
        break;
    default:
        break;
    }
    // This runs even when a dialog gave nothing. Qt has already toggled the checkable item on the
    // click, and showFilter sets the ticks back to what the filter holds.
    showFilter();
}

// Brings caption, tick marks and register into line with m_state.filter. It sets every mark anew
// instead of following changes, so it can be called at any time after the menu is built.
void TFmain::showFilter()
{
    const PeriodFilter &f = m_state.filter;
    setWindowTitle(MainCaption(f));
    const QString dates = QStringLiteral("Отбор/Диапазон дат");
    // The period items form no exclusive group, so all ticks are cleared first and then one is
    // set. The prefix also covers the items in the quarter and month submenus.
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        if (it.key().startsWith(dates + u'/'))
            it.value()->setChecked(false);
    // A path or caption without an action is passed over, so an item missing from the menu leaves
    // the period unticked.
    const auto tick = [&](const QString &path, const QString &caption) {
        if (QAction *a = m_actions.value(path + u'/' + caption))
            a->setChecked(true);
    };
    switch (f.kind) {
    case PeriodKind::Year:
        tick(dates, QStringLiteral("Год"));
        break;
    case PeriodKind::Quarter:
        // A quarter of 0 has no item of its own. With 3 the item ticked is "3-й квартал" under
        // "Отбор/Диапазон дат/Квартал".
        if (f.quarter)
            tick(dates + QStringLiteral("/Квартал"), QStringLiteral("%1-й квартал").arg(f.quarter));
        break;
    case PeriodKind::Month:
        // f.month counts from 1 and the list from 0: month 3 takes the entry at index 2.
        tick(dates + QStringLiteral("/Месяц"), MonthItems().value(f.month - 1));
        break;
    case PeriodKind::Today:
        tick(dates, QStringLiteral("Сегодняшний день"));
        break;
    case PeriodKind::Range:
        tick(dates, QStringLiteral("Произвольный диапазон"));
        break;
    case PeriodKind::None:
    case PeriodKind::Other:
        break;
    }
    // The submenu titles are ticked as well, so the kind of period shows before the submenu is
    // opened. These lookups and the two below are used unchecked: the menu table has to hold
    // exactly these paths and captions.
    m_menus.value(dates)->menuAction()->setChecked(f.hasPeriod());
    m_menus.value(dates + QStringLiteral("/Квартал"))->menuAction()->setChecked(f.kind == PeriodKind::Quarter);
    m_menus.value(dates + QStringLiteral("/Месяц"))->menuAction()->setChecked(f.kind == PeriodKind::Month);
    m_actions.value(dates + QStringLiteral("/Снять отбор по дате"))->setEnabled(f.hasPeriod());
    m_actions.value(QStringLiteral("Отбор/Организации"))->setChecked(!f.organisation.isEmpty());
    RefreshReestr();
}

void TFmain::SaveState()
{
    // An error is shown and goes no further, as closeEvent calls this midway and has to finish
    // closing even when the filter could not be written.
    try {
        SaveFilter(m_state.iniPath, m_state.filter);
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
}

template <class W>
W *TFmain::openChild() const
{
    // Gives the first child whose widget is a W, or null. Since raiseOrOpen makes a window only
    // when this finds none, there is at most one of each class opened that way.
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (auto *window = qobject_cast<W *>(sub->widget()))
            return window;
    return nullptr;
}

template <class W, class Make>
W *TFmain::raiseOrOpen(Make make)
{
    // Callers have to expect null: nothing is opened or brought forward without a connection and a
    // warehouse.
    if (!m_state.connected() || m_state.warehouse == 0)
        return nullptr;
    if (W *open = openChild<W>()) {
        // addSubWindow made the QMdiSubWindow the parent of the widget, which is why the cast of
        // parentWidget() finds the frame to activate.
        m_mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(open->parentWidget()));
        return open;
    }
    W *window = make();
    QMdiSubWindow *sub = m_mdi->addSubWindow(window);
    // Closing the frame deletes it together with the window inside. A pointer to a child therefore
    // can't be kept across events; look it up again with openChild or hold a QPointer.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
    return window;
}

void TFmain::ShowSprTov()
{
    raiseOrOpen<TFSprTov>([this] { return new TFSprTov(m_state); });
}

void TFmain::ShowSprPart()
{
    raiseOrOpen<TFSprPart>([this] { return new TFSprPart(m_state); });
}

void TFmain::ShowSprOrg(bool filterPick)
{
    TFSprOrg *window = raiseOrOpen<TFSprOrg>([this] {
        // The callback is set once, when the window is made; the mode and the reading below apply
        // to an open window too.
        auto *made = new TFSprOrg(m_state);
        made->onFilterChosen = [this] { showFilter(); };
        return made;
    });
    if (!window)
        return;
    // Set on every call, because an open directory may still be in the other mode from its last
    // use.
    window->filterPick = filterPick;
    window->Refresh();
}

void TFmain::ShowReestr(int registerKind)
{
    if (TFReestr *window = raiseOrOpen<TFReestr>([this] {
            auto *made = new TFReestr(m_state);
            // The register only hands over the document's number; whether it may be loaded is
            // decided in ShowSavedDocument.
            made->onLoad = [this](int unicum) { ShowSavedDocument(unicum); };
            return made;
        }))
        window->ShowKind(registerKind);
}

TFInpDoc *TFmain::entryWindow()
{
    // This has to be asked before raiseOrOpen, since afterwards an entry window exists in both
    // cases. Only a newly made one takes its size from the settings below.
    const bool opening = openChild<TFInpDoc>() == nullptr;
    TFInpDoc *entry = raiseOrOpen<TFInpDoc>([this] {
        auto *made = new TFInpDoc(m_state);
        // The organisations window can outlive the entry window that asked for it, so the callback
        // holds a QPointer and checks it before passing the choice on.
        made->pickOrganisation = [this, owner = QPointer<TFInpDoc>(made)](
                                     std::function<void(const QString &, const QString &)> picked) {
            ShowSprOrg(false);
            if (TFSprOrg *orgs = openChild<TFSprOrg>()) {
                // Replaces the callback of an earlier request, so a choice goes to the request
                // made last.
                orgs->onPicked = [owner, picked = std::move(picked)](const QString &code, const QString &name) {
                    if (owner)
                        picked(code, name);
                };
                orgs->Refresh();
            }
        };
        made->pickDriver = [this] { return m_drivers->Choose(); };
        made->pickDirection = [this] { return m_directions->Choose(); };
        made->pickContact = [this](const QString &mode, const QString &code, const QString &name,
                                   std::function<void(const OrgCardChoice &)> picked) {
            // The card lives only for this call. Choose() runs it modally, and picked is called
            // only for a valid choice, so leaving the card changes nothing in the document.
            TFInpOrg card(m_state, this);
            const OrgCardChoice chosen = card.Choose(OrgCardPickOf(mode), code, name);
            if (chosen.valid)
                picked(chosen);
        };
        // Opens the goods directory in picking mode. It hands SetPicking three things: what to do
        // with a chosen code, which goods and group to start with, and a test telling whether the
        // document already holds a code. When the entry window has gone, the next pick finds owner
        // null and takes the directory out of picking mode.
        made->pickArticle = [this, owner = QPointer<TFInpDoc>(made)](const QString &context, const QString &depositor,
                                                                   std::function<void(const QString &)> picked) {
            ShowSprTov();
            // The depositor's goods for goods lines, the services for services.
            const bool goodsLine = context == QStringLiteral("ПТ") || context == QStringLiteral("РТ");
            if (TFSprTov *goods = openChild<TFSprTov>())
                goods->SetPicking(
                    [this, owner, picked = std::move(picked)](const QString &code) {
                        // The directory stays to pick more, while its entry window is there.
                        if (owner)
                            picked(code);
                        else if (TFSprTov *g = openChild<TFSprTov>())
                            g->SetPicking({});
                    },
                    goodsLine ? GoodsKind::Goods : GoodsKind::Services,
                    goodsLine ? GroupPath{QStringLiteral("Товары"), depositor} : GroupPath{QStringLiteral("Услуги")},
                    [owner, context](const QString &code) {
                        // The context is turned into a page and a group of the entry window's
                        // model. A negative page means the context has no such place, and the
                        // answer is false, as it is once the entry window is gone.
                        const auto [page, group] = PickTarget(context);
                        return owner && page >= 0 && owner->Model().Holds(page, group, code);
                    });
        };
        return made;
    });
    // The entry window opens as it was left ("Sch"/"WindowState").
    if (entry && opening &&
        mrl::IniFile(m_state.iniPath).readString(QStringLiteral("Sch"), QStringLiteral("WindowState")) != QStringLiteral("wsmaximized"))
        entry->parentWidget()->showNormal();
    return entry;
}

void TFmain::ShowInpDoc(const QString &opening)
{
    if (TFInpDoc *entry = entryWindow())
        entry->OpenNew(opening);
}

void TFmain::ShowSavedDocument(int unicum)
{
    // The check comes before entryWindow(), which would bring the open window forward, and
    // LoadDocument would then run on the document being entered.
    if (openChild<TFInpDoc>()) {
        Inform(QStringLiteral("Уже есть загруженный документ!"));
        return;
    }
    if (TFInpDoc *entry = entryWindow())
        entry->LoadDocument(unicum);
}

void TFmain::RefreshReestr()
{
    // The filter's change itself always succeeds.
    if (TFReestr *reestr = openChild<TFReestr>()) {
        try {
            reestr->Refresh();
        } catch (const mrl::Error &) {
        }
    }
}

void TFmain::showState()
{
    statusBar()->showMessage(m_state.warehouse ? m_state.login.database + QStringLiteral(" — ") + m_state.warehouseName
                                               : QString());
}

void TFmain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The timer lets the activation event finish before the modal login opens. Each activation
    // before a successful login queues an offer, and OfferLogin drops the surplus ones.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_state.loggedIn)
        QTimer::singleShot(0, this, &TFmain::OfferLogin);
}

void TFmain::closeEvent(QCloseEvent *event)
{
    if (!AskYesNo(QStringLiteral("Выйти из программы?"))) {
        event->ignore();
        return;
    }
    // Set before the login is rejected below: OfferLogin then resumes after its modal call, sees
    // the flag and does not go on to the warehouse choice.
    m_closing = true;
    SaveState();
    event->accept();
    // A modal login or choice still open goes with the window.
    if (m_login->isVisible())
        m_login->reject();
    QCoreApplication::quit();
}

} // namespace stockmini
