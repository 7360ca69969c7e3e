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

#include "tvrx_cs/shell/MenuTree.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>

class QAction;
class QMdiArea;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTimer;

namespace tvrx {

// The temporary folder with a trailing separator.
QString GetTempFolder();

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
    bool debugMode() const { return m_debugMode; }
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

    // The application's exception handler: the silent cancel shows nothing;
    // in debug mode the debug handler may take the exception; otherwise its
    // message is shown in an error box. Never raises.
    void HandleException(const std::exception_ptr &error) noexcept;

private:
    void buildForm();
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
    QTimer *m_startTimer = nullptr;
    QTimer *m_idleTimer = nullptr;

    bool m_startupRan = false;
    bool m_sessionStarted = false;
    bool m_debugMode = false;
    QString m_versionText;
    QString m_privateFolder;
    QString m_netFileFolder;
    qint64 m_exchangeStartTime = 0;
    QStringList m_hiddenItems;
    QStringList *m_menuNames = nullptr; // only while "***SAVEMENU" is handled
    QStringList m_desktopClasses;
};

} // namespace tvrx
