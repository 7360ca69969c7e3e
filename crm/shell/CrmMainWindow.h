#pragma once
// MarelCRM's main window "Марел CRM": the MDI frame whose menus follow the
// user's security items (CrmMainMenu.h), the status line with the server,
// the database and the user, the simple add-ins' menu and the commands this
// build carries.

#include "crm/shell/CrmWindows.h"
#include "crm/shell/model/CrmMainMenu.h"
#include "crm/shell/model/CrmSession.h"

#include "AddIn/AddInCollection.h"
#include "client/AddInTypes.h"
#include "client/MailSlot.h"

#include "crm/CallCenter/model/CallCentre.h"

#include <QHash>
#include <QMainWindow>

#include <memory>

class QAction;
class QLabel;
class QTimer;
class QMdiArea;
class QMenu;

namespace tvrx {
class TMailSlotThread;
} // namespace tvrx

namespace crm {

class TPhoneLissener;
class TAttachTableCRM;
class TAttachSaveManager;
class TAlarmClock;
class TOrganizPicker;

class TfMain : public QMainWindow {
    Q_OBJECT

public:
    explicit TfMain(TCrmSession &session, QWidget *parent = nullptr);
    ~TfMain() override;
    // Attachments edited in the desktop's programs: leftovers of a killed
    // run offered, then every saved change written back until the exit.
    void StartAttachments();

    // The action of a menu item (menu "" for the top-level "Выход").
    QAction *Action(const QString &menu, const QString &caption) const;
    QMenu *Menu(const QString &menu) const { return m_menus.value(menu); }
    QMdiArea *MdiArea() const { return m_mdi; }
    const tvrx::TAddInTypeRegistry &AddInTypes() const { return m_addInTypes; }
    TCrmWindowFactory &Factory() { return m_factory; }

    // "Модули расширения": one item per configured simple module; visible
    // only with the folder "exp" beside the program.
    void BuildAddInMenu();
    void RunAddIn(const tvrx::TAddInCollectionItem &item);
    void CloseAllChildren();
    // The organisations window, made when there is none; brought to the front.
    QWidget *ShowOrganizations();
    // "Этапы договора" of contract Id: the one such window, brought to the
    // front; null when it refuses to leave a row being edited.
    QWidget *ShowContract(int id);
    // The contract window on a stage of a contract (the session's jump).
    void GoToContractStage(const TContractStageRef &ref);
    // "Каталог товаров": the one catalogue window of the run, made or brought up.
    void ShowCatalog();
    // "Каталог товаров поставщиков": the suppliers' price lists, one window.
    void ShowSupplierCatalog();
    // The organisation of Code in the organisations window, its filters
    // set aside when they hide it.
    void JumpToOrganization(const QString &code);
    // Changes go to and come from the other workstations (tvrx_cs among
    // them) over Impl, by default the transport of variraze.ini's NotifySrv;
    // a transport that cannot start is logged and the program runs without.
    void StartChangeExchange(std::unique_ptr<tvrx::TAMailSlotImpl> impl = nullptr, const QByteArray &sender = {});
    // The alarm clock with the stored settings; Reminders: the birthdays
    // first, then one check.
    void StartAlarmClock(bool reminders);
    TAlarmClock *AlarmClock() const { return m_alarm.get(); }
    // The idle poll: change records of other workstations into the run's
    // table, then each child's RefreshChanges().
    void PollChanges();
    // "Отслеживание звонков": a listener made or freed; a failure is told
    // and the tick follows what is.
    void SetCallTracking(bool on);
    bool CallTracking() const { return bool(m_listener); }
    // The suite the listener and the campaigns talk to (tests put theirs).
    std::function<std::unique_ptr<ICallCentre>()> CallCentreFactory = &MakeCallCentre;
    // The listener's handler: the caller's card, or the question what to do
    // with a number withheld; a failure opening the card is told.
    void IncomingCall(const QString &digits);
    // The card of organisation Code without a phone.
    void ShowCallerCard(const QString &code, bool fromCall);
    // Without a question (tests, the end of a scripted run).
    bool m_askOnClose = true;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void run(const TCrmMenuItem &item, QAction *action);
    // One stored report of the menu "Отчёты", on the session's connection.
    void runReport(int reportId);
    // "Настройка импортов прайс листов ...".
    void showPriceImports();
    void tickSavePages(CrmCommand ticked);
    void startFtpCompanion();
    // A window of the factory as a child of the frame.
    void showChild(QWidget *child);
    void installCallerCardBills();
    // "Настройка модулей расширения ...", then the add-in menu again.
    void configureAddIns();
    void configureActions();

    TCrmSession &m_session;
    QMdiArea *m_mdi = nullptr;
    QHash<QString, QMenu *> m_menus;
    QHash<QString, QAction *> m_actions; // "menu\ncaption"
    QList<QLabel *> m_status;
    QMenu *m_addInMenu = nullptr;
    tvrx::TAddInTypeRegistry m_addInTypes;
    TCrmWindowFactory m_factory;
    std::unique_ptr<tvrx::TMailSlot> m_mailSlot;
    std::unique_ptr<tvrx::TMailSlotThread> m_poll;
    QTimer *m_idle = nullptr;
    std::unique_ptr<TAttachTableCRM> m_attachTable;
    std::unique_ptr<TOrganizPicker> m_chooser;
    std::unique_ptr<TAttachSaveManager> m_attachSaver;
    std::unique_ptr<TAlarmClock> m_alarm;
    std::unique_ptr<TPhoneLissener> m_listener;
};

} // namespace crm
