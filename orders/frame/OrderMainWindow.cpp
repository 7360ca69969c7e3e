/*
 * Builds the menu bar of the MDI window from the OrderMainMenu() table and keeps the state of its
 * actions current. The constructor files menus by path in m_menus and actions by item name in
 * m_actions, and the later methods find them through these two hashes. Command handlers, run
 * reports, simple modules and table captions are attached after construction. UpdateMenuStates
 * recomputes visibility, enabling and captions; it runs at the end of construction, when a menu
 * from m_menus is about to show, and after the run reports or simple modules are replaced.
 */
#include "orders/frame/OrderMainWindow.h"

#include "orders/frame/FrameDialogs.h"

#include "clientui/MessageDlg.h"
#include "clientui/ReportMenu.h"
#include "platform/ui/WidgetServices.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include <utility>

namespace orders {

TMainForm::TMainForm(std::function<tvrx::TSecurityRights()> rights, bool adminSwitch, bool storedReports, QWidget *parent)
    : QMainWindow(parent), m_rights(std::move(rights)), m_admin(adminSwitch), m_storedReports(storedReports),
      m_settings(LoadProgramSettings())
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Управление цепочками поставок"));
    m_mdi = new QMdiArea(this);
    setCentralWidget(m_mdi);
    // Top-level entries ("Отборы", "Выход") stand among the menus in their order.
    for (const QString &top : OrderTopMenus()) {
        // A table row with an empty menu and this caption is itself an entry of the menu bar, so
        // it becomes a plain action instead of a drop-down.
        const auto own = std::find_if(OrderMainMenu().cbegin(), OrderMainMenu().cend(), [&](const TOrderMenuItem &i) {
            return i.menu.isEmpty() && i.caption == top;
        });
        if (own == OrderMainMenu().cend())
            m_menus.insert(top, menuBar()->addMenu(top));
        else
            addItem(*own, menuBar()->addAction(own->caption));
    }
    // Needs the top menus from the loop above: menuOf starts from them, so an item's menu has to
    // be one of the OrderTopMenus() captions.
    for (const TOrderMenuItem &item : OrderMainMenu())
        if (!item.menu.isEmpty())
            addItem(item, menuOf(item)->addAction(item.caption));
    // Comes after the item loop, when m_menus also holds the submenus, so opening a nested menu
    // refreshes the states too.
    for (QMenu *m : std::as_const(m_menus))
        connect(m, &QMenu::aboutToShow, this, &TMainForm::UpdateMenuStates);
    SetCommandHandler(OrderCommand::Setup, [this] { EditProgramSettings(m_settings, this); });
    UpdateMenuStates();
}

void TMainForm::addItem(const TOrderMenuItem &item, QAction *action)
{
    action->setObjectName(item.name);
    m_actions.insert(item.name, action);
    if (item.command == OrderCommand::Exit)
        connect(action, &QAction::triggered, this, &QWidget::close);
    else if (item.command != OrderCommand::Later)
        connect(action, &QAction::triggered, this, [this, command = item.command] {
            // The handler is looked up at the click, so it may be set or replaced after the menu
            // is built; a command without one does nothing.
            if (const auto h = m_handlers.value(command))
                h();
        });
}

void TMainForm::SetRunReports(const QList<tvrx::TReportMenuEntry> &entries, std::function<void(int)> run)
{
    QAction *item = m_actions.value(QStringLiteral("NRunFR"));
    if (!item)
        return;
    if (!m_runReports) {
        m_runReports = new QMenu(this);
        item->setMenu(m_runReports);
    }
    tvrx::BuildReportMenu(m_runReports, entries, true, std::move(run));
    m_anyRunReport = !entries.isEmpty();
    UpdateMenuStates();
}

void TMainForm::SetSimpleModules(const QList<std::pair<QString, std::function<void()>>> &modules)
{
    QAction *item = m_actions.value(QStringLiteral("N43"));
    if (!item)
        return;
    if (!m_simpleModules) {
        m_simpleModules = new QMenu(this);
        item->setMenu(m_simpleModules);
    }
    // Clearing deletes the old entries together with their connections, so a repeated call
    // replaces the list.
    m_simpleModules->clear();
    for (const auto &[caption, run] : modules)
        connect(m_simpleModules->addAction(caption), &QAction::triggered, this, run);
    UpdateMenuStates();
}

QWidget *TMainForm::ShowSingleChild(const QString &name, const std::function<QWidget *()> &make)
{
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == name) {
            m_mdi->setActiveSubWindow(sub);
            return sub->widget();
        }
    QWidget *child = make();
    // Set after make(), over whatever name the child came with, because the search above finds it
    // by this name next time.
    child->setObjectName(name);
    mrl::ui::AddDocumentFrame(m_mdi, child);
    child->show();
    return child;
}

QMenu *TMainForm::menuOf(const TOrderMenuItem &item)
{
    QString path = item.menu;
    QMenu *menu = m_menus.value(path);
    // For menu "M" and submenu "A/B" this looks up or creates "M/A", then "M/A/B", and returns the
    // last; an empty submenu returns the top menu itself.
    for (const QString &level : item.submenu.split(u'/', Qt::SkipEmptyParts)) {
        path += u'/' + level;
        QMenu *sub = m_menus.value(path);
        if (!sub) {
            sub = menu->addMenu(level);
            m_menus.insert(path, sub);
        }
        menu = sub;
    }
    return menu;
}

void TMainForm::UpdateMenuStates()
{
    const tvrx::TSecurityRights rights = m_rights ? m_rights() : tvrx::TSecurityRights();
    for (const TOrderMenuItem &item : OrderMainMenu()) {
        const TOrderMenuState s = OrderMenuItemState(item, rights, m_admin, m_storedReports);
        QAction *a = m_actions.value(item.name);
        a->setVisible(s.visible);
        a->setEnabled(s.enabled);
    }
    // Hidden by design, it shows once place 1001 has reports.
    if (m_anyRunReport)
        if (QAction *a = m_actions.value(QStringLiteral("NRunFR"))) {
            // Has to follow the table loop, which sets this action from its table state on each
            // run, and precede the submenu pass below, which reads its visibility.
            a->setVisible(true);
            a->setEnabled(true);
        }
    if (QAction *a = m_actions.value(QStringLiteral("N43")); a && (!m_simpleModules || m_simpleModules->isEmpty()))
        a->setEnabled(false);
    if (m_tableName) {
        static const std::pair<const char *, const char *> named[] = {
            {"N9", "bof_headers"}, {"N10", "su_orders"}, {"N26", "acceptedOrders"}, {"N14", "scm_waybill"}};
        // An empty name leaves the text the action has now, which may be a name from an earlier
        // refresh.
        for (const auto &[item, table] : named)
            if (const QString caption = m_tableName(QString::fromLatin1(table)); !caption.isEmpty())
                m_actions.value(QString::fromLatin1(item))->setText(caption);
    }
    // A submenu or top menu shows while one of its items does.
    for (auto it = m_menus.cbegin(); it != m_menus.cend(); ++it) {
        const QString path = it.key();
        const bool any = std::any_of(OrderMainMenu().cbegin(), OrderMainMenu().cend(), [&](const TOrderMenuItem &i) {
            const QString itemPath = i.submenu.isEmpty() ? i.menu : i.menu + u'/' + i.submenu;
            // The slash after the path keeps "M/A" from also claiming the items of "M/AB".
            return (itemPath == path || itemPath.startsWith(path + u'/')) && m_actions.value(i.name)->isVisible();
        });
        it.value()->menuAction()->setVisible(any);
    }
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // The Exit item calls close(), so it passes through this question just as the window's close
    // button does.
    if (tvrx::MessageDlg(QStringLiteral("Вы хотите выйти из программы ?"), tvrx::TMsgKind::Confirmation,
                         QMessageBox::Ok | QMessageBox::Cancel)
        == QMessageBox::Ok)
        event->accept();
    else
        event->ignore();
}

} // namespace orders
