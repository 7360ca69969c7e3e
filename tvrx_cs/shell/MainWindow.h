#pragma once
// TForm512, the main window of tvrx_cs: the MDI frame that every working
// window of the program lives in. This module holds its construction and
// the start-up sequence that runs once, on the first idle moment of the
// event loop: it opens the session and brings the menus, the rights, the
// desktop and the idle polling into their working state.
//
// The main menu is built detached from the window and attached only once
// the session is open, so no command can be chosen while logging in. It is
// not hidden or disabled meanwhile: that would disable its top-level items,
// whose enabled state the start-up reads.

#include <functional>
#include "tvrx_cs/shell/MenuTree.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QTableView;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTimer;

namespace tvrx {

class TAPluginEntry;
class TMailSlot;
class TMailSlotThread;
class TMarelChild;

// The temporary folder with a trailing separator.
QString GetTempFolder();

class TForm512;
// The main window of the run; null before it is made and after it is gone.
TForm512 *MainForm();
// Whether the main window's item Name is enabled; Otherwise answers when
// there is no main window or no such item.
bool MainItemEnabled(const QString &name, const std::function<bool(const QString &)> &otherwise);

// While set, menu commands of the main window are refused ("Сначала
// закончите работу с документом"); cleared at every menu set-up.
void SetCommandGuard(bool on);
bool CommandGuard();

// Fits a child just shown in Area (in State) onto its desktop: one smaller
// than its fields need grows to what they need, one larger shrinks and is
// moved back where it reaches past an edge.
void FitIntoDesktop(QMdiArea *area, QMdiSubWindow *child, Qt::WindowStates state);

// The windows of the fixed table 1..7: goods-document registers, payment
// registers, movement journal, goods report, document entry, goods list,
// payment entry.
TMarelChild *ShowStdChildForm(int index);

class TForm512 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm512(QWidget *parent = nullptr);
    ~TForm512() override;

    // --- start-up --------------------------------------------------------------
    // The first-idle handler: runs the start-up sequence once; later calls
    // do nothing.
    void StartSession();
    // The session's folders: the private folder and the network file folder
    // of the local tables, both the temporary folder.
    void SessionStartup();
    // Detaches the main menu, appends three blanks and the program version
    // to the caption and marks the session as not started.
    void Loaded();
    // Handles "***SAVEMENU".
    void FormCreate();
    // The frame's services (desktop class list, exchange start time, and
    // those of the installed start-up steps).
    void InitServices();

    bool sessionStarted() const { return m_sessionStarted; }
    // The start failed and closed the window: the program ends with an error code.
    bool startRefused() const { return m_startRefused; }
    bool debugMode() const { return m_debugMode; }
    // Ends debug mode for the rest of the run: errors are shown again as
    // usual and the message window's items are hidden.
    void EndDebugMode();
    // True once the permanent idle handler runs (the end of the start-up).
    bool idleHandlerInstalled() const { return m_idleTimer != nullptr; }
    const QString &versionText() const { return m_versionText; }
    const QString &privateFolder() const { return m_privateFolder; }
    const QString &netFileFolder() const { return m_netFileFolder; }
    // Milliseconds since the epoch of the last periodic offline exchange,
    // or of the window's construction.
    qint64 exchangeStartTime() const { return m_exchangeStartTime; }
    void setExchangeStartTime(qint64 msecs) { m_exchangeStartTime = msecs; }

    // --- menus -------------------------------------------------------------------
    // The menu item whose name is Name (letters in any case); null when none.
    QAction *menuItem(const QString &name) const;
    // The menu of a submenu item or popup menu; null when none.
    QMenu *menu(const QString &name) const;
    QMenuBar *MainMenu1() const;
    bool isMainMenuAttached() const { return !m_detachedMenu; }
    const TMenuTree &menuTree() const { return m_menus; }

    // Clears List and adds the names of the hidden items of the main menu.
    void CollectHiddenMenuItems(QStringList &list) const;
    // The names of the items that were hidden just before the rights were
    // applied; the rights never change their visibility.
    const QStringList &hiddenItems() const { return m_hiddenItems; }
    // Sets Name=Caption in the menu-name list while "***SAVEMENU" is handled.
    void AddMenuCaption(const QString &name, const QString &caption);

    // --- desktop classes -------------------------------------------------------
    // The windows that the desktop list may reopen, by class name; a class's
    // position is its desktop index.
    void AddDesktopClass(const QString &className);
    int IndexOfDesktopClass(const QString &className) const;
    const QStringList &desktopClasses() const { return m_desktopClasses; }

    QMdiArea *mdiArea() const { return m_mdiArea; }
    QStatusBar *StatusBarMain() const { return m_statusBar; }
    // The session's text in the status bar.
    QString statusText() const;

    // --- window factory --------------------------------------------------------
    // The first child window of that class (or of a class derived from it)
    // brought forward, restored when minimised; else a new one of the class
    // (WindowFactory.h), loaded and shown. Raises mrl::Error when the class
    // cannot be opened.
    TMarelChild *ShowChildForm(const QString &className);
    // The MDI children in the frame's order.
    QList<TMarelChild *> childWindows() const;

    // --- desktop list ----------------------------------------------------------
    // The window of desktop index Index: an open one of its class or a new
    // one; null when Index is not below the number of desktop classes.
    TMarelChild *OpenDesktopWindow(int index);
    // Key WINDOWS of section DESKTOP of variraze.ini: " i j ..." for the
    // open windows of desktop classes, the placements saved with it.
    void SaveDesktop();
    // Reopens the windows of key WINDOWS; a failure ends the restoring.
    void RestoreDesktop();

    // --- session information ------------------------------------------------------
    // "Cерв-%s\Ид-%s\Имя-%s\База-%s\Скл.%s"; keeps the login in TConfigType.
    QString GetConnectionText();
    // After login and after a change of database or user.
    void UpdateSessionInfo();

    // --- message window and debug log ------------------------------------------
    void ShowDebugWindow(bool show);
    bool isDebugWindowVisible() const;
    // In debug mode with "Включить трассировку" on: appends "dd hh:nn:ss<TAB>Text".
    void LogDebug(const QString &text);
    QString debugLogText() const;
    // The debug-mode exception handler: database and assertion errors go to
    // the log; true when it took the exception.
    bool AppException(const std::exception_ptr &error);

    // --- menus ------------------------------------------------------------------
    // Sets the check mark; an item of the main menu also passes its enabled
    // state to the quick-access button of the same name.
    void SetMenuItemChecked(QAction *item, bool checked);
    // True when Ancestor is one of Item's parent menus, at any depth.
    static bool IsMenuItemUnder(const QAction *item, const QMenu *ancestor);
    // The menu item Name takes Caption; raises mrl::InternalError when
    // there is no such item.
    void SetMenuCaption(const QString &name, const QString &caption);

    // --- plug-ins ------------------------------------------------------------------
    void LoadPlugins();
    void FreePlugins();
    int pluginCount() const { return int(m_plugins.size()); }

    // --- change notifications ---------------------------------------------------
    // The carrier of change records: datagrams, or the relay when section
    // NotifySrv of variraze.ini names one.
    TMailSlot &MailSlot() const { return *m_mailSlot; }
    TMailSlotThread &PollObject() const { return *m_poll; }
    // Sends a change of this workstation (nothing while the slot is off).
    void BroadcastChange(quint8 kind, const QList<int> &ids, qint16 subKind, double lowDate, double highDate,
                         quint32 flags);
    // RefreshChanges of every child window, in the frame's order.
    void RefreshChildWindows();

    // --- idle work --------------------------------------------------------------
    // One pass of the permanent idle work: notifications, then the periodic
    // offline cash exchange when it is due.
    void AppIdle();
    // The periodic offline cash exchange: on/off and its period in minutes.
    void SetAutoExchange(bool on, int minutes);
    bool autoExchange() const { return m_autoExchange; }

    // --- closing ------------------------------------------------------------------
    // The print-form designer's mode: while on, closing only leaves it.
    void SetDesignerMode(bool on) { m_designerMode = on; }
    bool designerMode() const;
    bool CloseQueryGuard();
    bool FormCloseQuery();
    void FormClose();
    void AutoSaveSettings();

    // The application's exception handler: the silent cancel shows nothing;
    // in debug mode the debug handler may take the exception; otherwise its
    // message is shown in an error box. Never raises.
    void HandleException(const std::exception_ptr &error) noexcept;

    // The rights applied to the main menu, with the items that follow them
    // (the date filter's "Снять отбор по дате" among them); each part's
    // failure is shown and the next part still runs. At start-up and after
    // a switch of database or user.
    void ApplyRightsAndDateItem() { applyRightsAndDateItem(); }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void buildDebugWindow();
    void fillWindowMenu();
    void attachMainMenu();
    void runStartupSteps();
    void readProgramFlags();
    void addDesktopClasses();
    void applyStartupVisibility();
    void applyAddInMenus();
    void applyRightsAndDateItem();
    void finishStartup();
    void appIdle();

    TMenuTree m_menus;
    QMenuBar *m_mainMenu = nullptr;
    std::unique_ptr<QMenuBar> m_detachedMenu; // owned here until attached
    QMdiArea *m_mdiArea = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QLabel *m_statusText = nullptr;
    QTimer *m_startTimer = nullptr;
    QTimer *m_idleTimer = nullptr;

    bool m_startupRan = false;
    bool m_sessionStarted = false;
    bool m_startRefused = false;
    bool m_debugMode = false;
    QString m_versionText;
    QString m_privateFolder;
    QString m_netFileFolder;
    qint64 m_exchangeStartTime = 0;
    QStringList m_hiddenItems;
    QStringList *m_menuNames = nullptr; // only while "***SAVEMENU" is handled
    QStringList m_desktopClasses;

    QSplitter *m_splitter = nullptr;
    QGroupBox *m_debugBox = nullptr;
    QTabWidget *m_debugPages = nullptr;
    QPlainTextEdit *m_memoDebug = nullptr;
    QPlainTextEdit *m_sqlText = nullptr;
    QTableView *m_gridSql = nullptr;

    std::vector<std::unique_ptr<TAPluginEntry>> m_plugins;
    std::unique_ptr<TMailSlot> m_mailSlot;
    std::unique_ptr<TMailSlotThread> m_poll;
    bool m_autoExchange = false;
    int m_exchangeMinutes = 0;
    bool m_designerMode = false;
    bool m_closing = false;
};

} // namespace tvrx
