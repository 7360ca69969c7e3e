#pragma once
// MarelOrder's main window "Управление цепочками поставок": the MDI frame
// whose menus come from the menu table; each menu's items are shown and
// enabled as the user's rights and the switches say when it opens.

#include "orders/frame/model/OrderMainMenu.h"
#include "orders/frame/model/OrderSettings.h"

#include "client/ReportCatalogue.h"

#include <QHash>
#include <QMainWindow>

class QAction;
class QMdiArea;
class QMenu;

namespace orders {

class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    // Rights are read again through Rights at every menu opening.
    TMainForm(std::function<tvrx::TSecurityRights()> rights, bool adminSwitch, bool storedReports,
              QWidget *parent = nullptr);

    // The action of the item named Name ("N37").
    QAction *Action(const QString &name) const { return m_actions.value(name); }
    // Sets every item's state as the user's rights now say.
    void UpdateMenuStates();
    // Where the database holds the stored reports' table (known after the login).
    void SetStoredReports(bool storedReports) { m_storedReports = storedReports; }
    // scm_cfg.ini as read when the window was made; the settings dialog
    // changes it.
    const TScmSettings &Settings() const { return m_settings; }
    // What an item of Command does (the windows are made by the program).
    void SetCommandHandler(OrderCommand command, std::function<void()> handler) { m_handlers[command] = std::move(handler); }
    // The display name of a table ("su_orders"), read each time a menu opens
    // for the registers' items; an empty name keeps the caption.
    void SetTableCaptions(std::function<QString(const QString &)> displayName) { m_tableName = std::move(displayName); }
    // "Отчеты → Выполнение отчетов": the stored reports of call place
    // 1001, shown only when there are some; Run gets the chosen report.
    void SetRunReports(const QList<tvrx::TReportMenuEntry> &entries, std::function<void(int reportId)> run);
    // "Действия → Выполнение простых модулей": one entry per configured
    // module, in their order; the item is disabled while there is none.
    void SetSimpleModules(const QList<std::pair<QString, std::function<void()>>> &modules);
    // The windows that open by form number.
    TFormRegistry &Forms() { return m_forms; }
    // The open child window of the object name Name brought forward, or
    // else the one Make gives, shown as a child: one instance of each.
    QWidget *ShowSingleChild(const QString &name, const std::function<QWidget *()> &make);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QMenu *menuOf(const TOrderMenuItem &item);
    void addItem(const TOrderMenuItem &item, QAction *action);

    std::function<tvrx::TSecurityRights()> m_rights;
    bool m_admin;
    bool m_storedReports;
    TScmSettings m_settings;
    TFormRegistry m_forms;
    QMdiArea *m_mdi = nullptr;
    QHash<QString, QMenu *> m_menus; // by path, "Реестры/Доставка"
    QHash<QString, QAction *> m_actions;
    QHash<OrderCommand, std::function<void()>> m_handlers;
    std::function<QString(const QString &)> m_tableName;
    QMenu *m_runReports = nullptr, *m_simpleModules = nullptr;
    bool m_anyRunReport = false;
};

} // namespace orders
