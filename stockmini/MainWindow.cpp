#include "stockmini/MainWindow.h"

#include "stockmini/LoginDialog.h"
#include "stockmini/StockminiMessages.h"
#include "stockmini/WarehouseDialog.h"
#include "stockmini/model/Warehouses.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

#include <QCloseEvent>
#include <QMdiArea>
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
    QHash<QString, QMenu *> menus;
    for (const QString &top : TopMenus())
        if (top != QStringLiteral("Выход"))
            menus.insert(top, menuBar()->addMenu(top));
    for (const MenuItem &item : MainMenu()) {
        QAction *action = nullptr;
        if (item.command == MenuCommand::Exit) {
            action = menuBar()->addAction(item.caption);
        } else {
            QMenu *menu = menus.value(item.menu);
            if (!item.submenu.isEmpty()) {
                const QString path = item.menu + u'/' + item.submenu;
                if (!menus.contains(path))
                    menus.insert(path, menu->addMenu(item.submenu));
                menu = menus.value(path);
            }
            action = menu->addAction(item.caption);
        }
        action->setVisible(!item.hidden);
        // The windows of later parts of the program are not in this build.
        action->setEnabled(item.command != MenuCommand::Later);
        const MenuCommand command = item.command;
        connect(action, &QAction::triggered, this, [this, command] { run(command); });
        m_actions.insert(item.menu + u'/' + item.caption, action);
    }
    m_login = new TFLogin(m_state, this);
    m_login->onGiveUp = [this] {
        close();
        return m_closing;
    };
    m_warehouses = new TFSclad(m_state, this);
    m_warehouses->onLostDatabase = [this] { QTimer::singleShot(0, this, &QWidget::close); };
    showState();
}

QAction *TFmain::Action(const QString &menu, const QString &caption) const
{
    return m_actions.value(menu + u'/' + caption);
}

void TFmain::run(MenuCommand command)
{
    try {
        switch (command) {
        case MenuCommand::Warehouses:
            ChooseWarehouse();
            break;
        case MenuCommand::MarkWarehouse:
            if (m_state.warehouse)
                MarkWarehouse(m_state.db, m_state.warehouse);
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
        case MenuCommand::Later:
            break;
        }
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
}

void TFmain::OfferLogin()
{
    if (m_offering || m_closing || m_state.loggedIn || m_state.connected())
        return;
    m_offering = true;
    m_login->Prepare();
    const bool connected = tvrx::ExecModal(*m_login) == QDialog::Accepted;
    m_state.warehouse = 0;
    m_offering = false;
    if (connected && !m_closing)
        ChooseWarehouse();
}

void TFmain::ChooseWarehouse()
{
    if (!m_state.connected())
        return;
    try {
        m_warehouses->Reload();
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
    tvrx::ExecModal(*m_warehouses);
    showState();
    // Without a warehouse since the login the program cannot go on.
    if (m_state.warehouse == 0 && !m_closing)
        QTimer::singleShot(0, this, &QWidget::close);
}

void TFmain::showState()
{
    statusBar()->showMessage(m_state.warehouse ? m_state.login.database + QStringLiteral(" — ") + m_state.warehouseName
                                               : QString());
}

void TFmain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_state.loggedIn)
        QTimer::singleShot(0, this, &TFmain::OfferLogin);
}

void TFmain::closeEvent(QCloseEvent *event)
{
    if (!AskYesNo(QStringLiteral("Выйти из программы?"))) {
        event->ignore();
        return;
    }
    m_closing = true;
    event->accept();
    // A modal login or choice still open goes with the window.
    if (m_login->isVisible())
        m_login->reject();
    QCoreApplication::quit();
}

} // namespace stockmini
