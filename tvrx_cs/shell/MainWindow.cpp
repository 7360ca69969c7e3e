/*
 * Implements the main window, from its construction to the saving of its state at exit. The
 * constructor builds the widgets and a detached menu bar, starts the services and leaves the
 * session itself to a timer that fires from the event loop. Child windows live in the MDI area and
 * are found or created by class name; the list of desktop classes turns the open ones into numbers
 * that are saved and reopened later. Closing passes through a chain of questions and saves, and
 * m_sessionStarted decides whether these apply. An application-wide event filter handles the
 * wheel, menu keys and the command guard.
 */
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/printforms/designer/FormDesigner.h"

#include "platform/base/CommandLine.h"
#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/ui/WidgetServices.h"
#include "client/ConfigType.h"
#include "client/MarelIni.h"
#include "clientui/ChildWindowKeys.h"
#include "clientui/Routines.h"
#include "clientui/MessageDlg.h"
#include "client/SaveConfig.h"
#include "client/AddInTypes.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/ConnectModule.h"
#include "tvrx_cs/shell/ExceptionText.h"
#include "client/MailSlotThread.h"
#include "clientui/MarelChild.h"
#include "client/PendingChanges.h"
#include "client/Plugins.h"
#include "clientui/WindowFactory.h"
#include "tvrx_cs/shell/model/MenuNames.h"
#include "tvrx_cs/core/model/ProgramFlags.h"
#include "tvrx_cs/shell/StartupModule.h"
#include "tvrx_cs/shell/StartupSteps.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <optional>

namespace tvrx {

namespace {

// Set first in the constructor and cleared last in the destructor. MainForm() therefore gives null
// before and after the window's life, and callers have to allow for that.
TForm512 *g_mainForm = nullptr;
// While true, eventFilter() refuses the commands of the main menu. It is a plain switch and not a
// counter: one SetCommandGuard(false) ends the guard however often it was set.
bool g_commandGuard = false;

} // namespace

QString GetTempFolder()
{
    return IncludeBackslash(mrl::folders::tempFolder());
}

TForm512 *MainForm()
{
    return g_mainForm;
}

// The menu item decides when it exists; otherwise is asked only when there is no main window or no
// item of that name, and must then be callable.
bool MainItemEnabled(const QString &name, const std::function<bool(const QString &)> &otherwise)
{
    if (g_mainForm)
        if (const QAction *item = g_mainForm->menuItem(name))
            return item->isEnabled();
    return otherwise(name);
}

void SetCommandGuard(bool on)
{
    g_commandGuard = on;
}

bool CommandGuard()
{
    return g_commandGuard;
}

// ---- construction ------------------------------------------------------------------

TForm512::TForm512(QWidget *parent)
    : QMainWindow(parent)
{
    // Comes before the other steps so that code they call can already reach the window through
    // MainForm().
    g_mainForm = this;
    Config().LoadClientSettings();
    SessionStartup();

    // The start-up sequence runs on the first idle moment of the event loop.
    m_startTimer = new QTimer(this);
    m_startTimer->setSingleShot(true);
    m_startTimer->setInterval(0);
    // A timeout is delivered by a running event loop and not by start(), so buildForm(), Loaded(),
    // FormCreate() and InitServices() below go ahead although the timer is started before them.
    connect(m_startTimer, &QTimer::timeout, this, &TForm512::StartSession);
    m_startTimer->start();

    // The order matters: Loaded() appends the version to the title set in buildForm(), and the
    // callbacks made in InitServices() work on the MDI area created there.
    buildForm();
    Loaded();
    FormCreate();

    m_hiddenItems.clear();
    InitServices();
}

TForm512::~TForm512()
{
    // First of all, because the filter uses m_mainMenu, m_mdiArea and m_menus, and events still
    // arrive while the members are taken down.
    qApp->removeEventFilter(this);
    FreePlugins();
    // The installed handler captures this; an empty one replaces it before the window goes.
    SetBroadcastChangeHandler({});
    // The poll object refers to *m_mailSlot and its callback captures this, so it has to end
    // before either of them.
    m_poll.reset();
    // Child windows save their placements while the main window still answers.
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList())
        delete sub;
    SetAutoSaveOn(false);
    g_mainForm = nullptr;
}

void TForm512::buildForm()
{
    setObjectName(QStringLiteral("Form512"));
    setWindowTitle(kApplicationTitle);

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("SplitterMain"));
    m_mdiArea = new QMdiArea(m_splitter);
    m_mdiArea->setObjectName(QStringLiteral("MDIClient"));
    m_splitter->addWidget(m_mdiArea);
    buildDebugWindow();
    setCentralWidget(m_splitter);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBarMain"));
    setStatusBar(m_statusBar);
    // The session text is a permanent part of the bar: menu hints do not wipe it.
    m_statusText = new QLabel(m_statusBar);
    m_statusText->setObjectName(QStringLiteral("StatusText"));
    m_statusBar->addWidget(m_statusText, 1);
    // Stays hidden until UpdateSessionInfo() finds the STATUS setting switched on.
    m_statusBar->hide();

    // A menu bar of its own, not yet the window's (see the header).
    m_detachedMenu = std::make_unique<QMenuBar>();
    // m_detachedMenu owns the bar and m_mainMenu only points to it. The pointer stays good after
    // attachMainMenu() hands the ownership to the window, so the rest of the code uses m_mainMenu
    // at any time.
    m_mainMenu = m_detachedMenu.get();
    m_mainMenu->setObjectName(QStringLiteral("MainMenu1"));
    m_menus.Build(m_mainMenu, this);
    FollowMenuChecks(*this);
    if (QAction *autoSave = menuItem(QStringLiteral("NAutoSave"))) {
        // toggled is sent on a change only, so the starting state has to be copied once by hand.
        // The menu table has NAutoSave checked, which makes auto-saving start switched on.
        SetAutoSaveOn(autoSave->isChecked());
        connect(autoSave, &QAction::toggled, this, [](bool on) { SetAutoSaveOn(on); });
    }

    if (QMenu *windows = menu(QStringLiteral("N64")))
        connect(windows, &QMenu::aboutToShow, this, &TForm512::fillWindowMenu);
    // The command guard and the mouse wheel are handled for the whole run.
    qApp->installEventFilter(this);
}

// Runs each time the windows menu is about to open and rebuilds its variable part. The fixed items
// stay, because only actions marked with the openWindowItem property are removed.
void TForm512::fillWindowMenu()
{
    QMenu *windows = menu(QStringLiteral("N64"));
    // actions() returns a list of its own, so removing entries from the menu does not disturb the
    // loop.
    for (QAction *action : windows->actions())
        if (action->property("openWindowItem").toBool())
            windows->removeAction(action), action->deleteLater();
    const QList<QMdiSubWindow *> subs = m_mdiArea->subWindowList();
    if (!subs.isEmpty()) {
        QAction *separator = windows->addSeparator();
        separator->setProperty("openWindowItem", true);
    }
    for (QMdiSubWindow *sub : subs) {
        QAction *action = windows->addAction(sub->windowTitle());
        action->setProperty("openWindowItem", true);
        action->setCheckable(true);
        action->setChecked(sub == m_mdiArea->activeSubWindow());
        // The window is the context object of the connection: when it is destroyed the connection
        // goes too, and an item left in the menu cannot use the dead pointer.
        connect(action, &QAction::triggered, sub, [this, sub] { m_mdiArea->setActiveSubWindow(sub); });
    }
}

void TForm512::SessionStartup()
{
    m_privateFolder = GetTempFolder();
    m_netFileFolder = m_privateFolder;
}

void TForm512::Loaded()
{
    // The main menu stays detached until the session is open.
    m_versionText = GetExeFileVersion().left(50);
    setWindowTitle(windowTitle() + QStringLiteral("   ") + m_versionText);
    // Until this becomes true, closing asks no question and FormClose() saves nothing, so an
    // aborted start does not overwrite stored settings.
    m_sessionStarted = false;
}

// Does nothing in an ordinary start. When the command line asks for the menu names, it collects
// the captions from the menu table and writes them to a file.
void TForm512::FormCreate()
{
    if (!IsSaveMenuRequested(mrl::CommandLine::params()))
        return;
    QStringList names;
    // Points to a local list, and AddMenuCaption() writes only while it is set. It has to be null
    // again before names goes out of scope.
    m_menuNames = &names;
    WalkFormResourceCaptions([this](const QString &name, const QString &caption) { AddMenuCaption(name, caption); });
    m_menuNames = nullptr;
    try {
        SaveMenuNameFile(names, MenuNameFilePath());
    } catch (const mrl::Error &e) {
        // The dump is a by-product; the program starts all the same.
        StartupSteps().ShowError(e.message());
    }
}

void TForm512::InitServices()
{
    // The slot stays off until the program settings switch it on.
    m_mailSlot = std::make_unique<TMailSlot>();
    try {
        // A failure here is shown and start-up goes on; the slot object exists in either case,
        // which the poll object below depends on.
        m_mailSlot->SetImplementation(CreateNotifyImplementation(ReadNotifySettings()));
    } catch (const mrl::Error &e) {
        StartupSteps().ShowError(e.message());
    }
    m_poll = std::make_unique<TMailSlotThread>(*m_mailSlot, [this] { RefreshChildWindows(); });
    SetBroadcastChangeHandler([this](quint8 kind, const QList<int> &ids, qint16 subKind, double low, double high,
                                     quint32 flags) { BroadcastChange(kind, ids, subKind, low, high, flags); });
    // Emptied before the installed steps run, so that classes they add are numbered from 0.
    m_desktopClasses.clear();
    m_exchangeStartTime = QDateTime::currentMSecsSinceEpoch();
    // The global filter and what later parts add belong to the installed steps.
    StartupSteps().InitServices(*this);
    LoadPlugins();
}

// ---- menus ---------------------------------------------------------------------------

QAction *TForm512::menuItem(const QString &name) const
{
    return m_menus.item(name);
}

QMenu *TForm512::menu(const QString &name) const
{
    return m_menus.menu(name);
}

QMenuBar *TForm512::MainMenu1() const
{
    return m_mainMenu;
}

void TForm512::CollectHiddenMenuItems(QStringList &list) const
{
    m_menus.CollectHidden(list);
}

void TForm512::AddMenuCaption(const QString &name, const QString &caption)
{
    // Outside the dump made by FormCreate() there is no list, and the call is ignored.
    if (m_menuNames)
        SetNameValue(*m_menuNames, name, caption);
}

void TForm512::attachMainMenu()
{
    // setMenuBar() takes ownership, hence release(). Afterwards m_detachedMenu is empty and a
    // second call does nothing.
    if (m_detachedMenu)
        setMenuBar(m_detachedMenu.release());
}

// ---- desktop classes -----------------------------------------------------------------

void TForm512::AddDesktopClass(const QString &className)
{
    // The position in this list is the number stored for the saved desktop. A repeated class keeps
    // its first position: TForm100, TForm101, TForm100 gives indexes 0 and 1. Adding classes in
    // another order would make stored numbers mean other windows.
    if (!m_desktopClasses.contains(className))
        m_desktopClasses << className;
}

int TForm512::IndexOfDesktopClass(const QString &className) const
{
    // Gives -1 for a class that was not added; SaveDesktop() uses this to pass over such windows.
    return int(m_desktopClasses.indexOf(className));
}

// ---- exceptions ----------------------------------------------------------------------

void TForm512::HandleException(const std::exception_ptr &error) noexcept
{
    if (!error)
        return;
    // The method is noexcept, so an exception leaving it would end the program. Even a failure
    // while showing the message is caught and goes to the log instead.
    try {
        const std::optional<QString> text = exceptionText(error);
        // An error without a text is meant to stay silent and is dropped here.
        if (!text)
            return;
        // In debug mode database and assertion errors go to the message window.
        if (m_debugMode && (AppException(error) || StartupSteps().AppException(*this, error)))
            return;
        StartupSteps().ShowError(*text);
    } catch (...) {
        qWarning("tvrx_cs: an error could not be shown");
    }
}

// ---- window factory --------------------------------------------------------------------

QList<TMarelChild *> TForm512::childWindows() const
{
    QList<TMarelChild *> windows;
    // Creation order, and not stacking order, keeps the result independent of which window is
    // active. Subwindows of other types are left out.
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (auto *child = qobject_cast<TMarelChild *>(sub))
            windows << child;
    return windows;
}

TMarelChild *TForm512::ShowChildForm(const QString &className)
{
    // For a registered class, an open window of that class or of one derived from it counts as a
    // match. Without registration only the exact class name does.
    const QMetaObject *meta = RegisteredChildClass(className);
    for (TMarelChild *child : childWindows()) {
        const bool matches = meta ? child->metaObject()->inherits(meta) : WindowClassName(child) == className;
        if (!matches)
            continue;
        // showNormal() would also undo a maximised state, so it is kept for minimised windows.
        if (child->isMinimized())
            child->showNormal();
        else
            child->show();
        m_mdiArea->setActiveSubWindow(child);
        child->raise();
        return child;
    }
    TMarelChild *child = CreateChildWindow(className);
    // Closing destroys the window, so a later call creates a new one and callers must not keep the
    // returned pointer beyond that.
    child->setAttribute(Qt::WA_DeleteOnClose);
    m_mdiArea->addSubWindow(child);
    if (auto *save = qobject_cast<TMarelSave *>(child))
        save->Loaded();
    // Read after Loaded(), so that a maximised or minimised state set there decides how the window
    // is first shown.
    const Qt::WindowStates state = child->windowState();
    if (state & Qt::WindowMaximized)
        child->showMaximized();
    else if (state & Qt::WindowMinimized)
        child->showMinimized();
    else
        child->show();
    // Done after showing; the state passed on is the one read before, which tells whether the size
    // may be changed.
    FitIntoDesktop(m_mdiArea, child, state);
    m_mdiArea->setActiveSubWindow(child);
    return child;
}

void FitIntoDesktop(QMdiArea *area, QMdiSubWindow *child, Qt::WindowStates state)
{
    // A window larger than the desktop is made as small as its fields allow,
    // so that it shows whole where it can. It was centred off the left or
    // top edge, its title bar out of reach: it is moved onto the desktop,
    // its corner kept on it when it is still larger. (A smaller window the
    // user moved partly off the edge keeps its place.)
    const QSize desktop = area->viewport()->size();
    // One made smaller than its fields need opens at what they need, within
    // the desktop: a row of a filter panel squeezed its labels to a stump.
    if (state == Qt::WindowNoState) {
        // The needed size is cut to the desktop first. With a desktop of 800x600 and a hint of
        // 500x700, least is 500x600, and a window of 300x200 grows to 500x600.
        const QSize least = child->minimumSizeHint().boundedTo(desktop);
        if (child->width() < least.width() || child->height() < least.height())
            child->resize(child->size().expandedTo(least));
    }
    // Tests the size left by the step above. On 800x600, a window of 1000x500 with a hint of
    // 400x300 becomes 800x500; with a hint of 900x300 it becomes 900x500 and remains wider than
    // the desktop.
    if (child->width() > desktop.width() || child->height() > desktop.height()) {
        if (state == Qt::WindowNoState)
            child->resize(child->size().boundedTo(desktop).expandedTo(child->minimumSizeHint()));
        mrl::ui::MoveIntoArea(child, desktop);
    }
}

TMarelChild *ShowStdChildForm(int index)
{
    // Indexed from 1: numbers 1 to 4 give TForm100 to TForm103, and 5 to 7 give TForm201 to
    // TForm203. The range test below has to follow any change of this list.
    static const char *const classes[] = {"TForm100", "TForm101", "TForm102", "TForm103",
                                          "TForm201", "TForm202", "TForm203"};
    if (index < 1 || index > 7 || !MainForm())
        throw mrl::InternalError(QStringLiteral("Нет окна с номером %1").arg(index));
    return MainForm()->ShowChildForm(QString::fromLatin1(classes[index - 1]));
}

// ---- desktop list ---------------------------------------------------------------------

TMarelChild *TForm512::OpenDesktopWindow(int index)
{
    // A number outside the list opens nothing and gives null, which suits numbers read from stored
    // text.
    if (index < 0 || index >= m_desktopClasses.size())
        return nullptr;
    const QString className = m_desktopClasses.at(index);
    // A window already open is returned as it is, neither restored nor activated, unlike in
    // ShowChildForm().
    for (TMarelChild *child : childWindows())
        if (WindowClassName(child) == className)
            return child;
    return ShowChildForm(className);
}

void TForm512::SaveDesktop()
{
    QString text;
    const QList<TMarelChild *> windows = childWindows();
    // Last first, as the screen's list of forms runs from the newest.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        const int index = IndexOfDesktopClass(WindowClassName(*it));
        if (index < 0)
            continue;
        // Each number is preceded by a blank. If class 0 was opened first and class 3 after it,
        // the text is " 3 0"; with no listed window it is empty, and writing it clears the former
        // list.
        text += QStringLiteral(" %1").arg(index);
        if (auto *save = qobject_cast<TMarelSave *>(*it))
            save->SaveSettings();
    }
    TSaveConfig::Create(1, QStringLiteral("DESKTOP")).WriteString(QStringLiteral("WINDOWS"), text);
}

void TForm512::RestoreDesktop()
{
    // Without registered classes no stored number could be resolved, so the setting is not even
    // read.
    if (m_desktopClasses.isEmpty())
        return;
    const QString text = TSaveConfig::Create(1, QStringLiteral("DESKTOP")).ReadString(QStringLiteral("WINDOWS"), QString());
    std::vector<int> indexes;
    const int count = ParseIntList(text, indexes, int(m_desktopClasses.size()));
    // The try surrounds the whole loop: an error in one window is reported and the remaining ones
    // are not opened, but start-up continues.
    try {
        for (int i = 0; i < count; ++i)
            OpenDesktopWindow(indexes[size_t(i)]);
    } catch (...) {
        HandleException(std::current_exception());
    }
}

// ---- session information ----------------------------------------------------------------

QString TForm512::GetConnectionText()
{
    TConfigType &config = Config();
    const TDbLoginParams main = MainDatabaseParams();
    // A side effect besides building the text: the login name, cut to 255 characters, is put into
    // the shared configuration.
    config.loginName = main.user.left(255);
    // All values go in through one arg() call, so a % sequence inside a server or database name is
    // not taken for a placeholder.
    return QStringLiteral("Cерв-%1\\Ид-%2\\Имя-%3\\База-%4\\Скл.%5")
        .arg(main.server, main.user, DbUserNameOrEmpty(), main.database, config.GetWarehouseIdList());
}

void TForm512::UpdateSessionInfo()
{
    const TDbLoginParams main = MainDatabaseParams();
    Config().serverName = main.server;
    Config().databaseName = main.database;
    if (ReadMainIniBool(QStringLiteral("CLIENT"), QStringLiteral("STATUS"))) {
        m_statusBar->show();
        m_statusText->setText(GetConnectionText());
    }
    StartupSteps().FillTemplateMenus(*this);
    if (ReadMainIniBool(QStringLiteral("CLIENT"), QStringLiteral("RshOnlySbl"))) {
        // Turns the item into a separator line. It remains in the menu and can still be found by
        // name.
        if (QAction *n7 = menuItem(QStringLiteral("N7")))
            n7->setSeparator(true);
    }
    // HandleException() reads this flag too, so the setting changes where errors are shown as well
    // as which items are visible.
    m_debugMode = ReadMainIniBool(QStringLiteral("Server"), QStringLiteral("prof"));
    for (const char *name : {"NLog", "NDebug"})
        if (QAction *item = menuItem(QString::fromLatin1(name)))
            item->setVisible(m_debugMode);
}

// ---- menus ------------------------------------------------------------------------------------

bool TForm512::IsMenuItemUnder(const QAction *item, const QMenu *ancestor)
{
    // Answers by climbing from the item to the menus that hold it. For N67 and the menu N13, the
    // holders visited are the menus of N54, N36 and N13, where the search ends with true.
    if (!item || !ancestor)
        return false;
    // A menu's item lives in the widgets it is added to; walk up through the
    // menus that hold it.
    QList<const QWidget *> pending;
    for (const QObject *w : item->associatedObjects())
        if (auto *widget = qobject_cast<const QWidget *>(w))
            pending << widget;
    // A menu can be reached by more than one way; remembering the visited holders avoids repeated
    // work and ends the search even if menus held each other.
    QSet<const QWidget *> seen;
    while (!pending.isEmpty()) {
        const QWidget *holder = pending.takeFirst();
        if (holder == ancestor)
            return true;
        if (seen.contains(holder))
            continue;
        seen.insert(holder);
        // A submenu is itself represented by an action, and the widgets holding that action are
        // the next level up.
        if (auto *m = qobject_cast<const QMenu *>(holder))
            for (const QObject *w : m->menuAction()->associatedObjects())
                if (auto *widget = qobject_cast<const QWidget *>(w))
                    pending << widget;
    }
    return false;
}

void TForm512::SetMenuItemChecked(QAction *item, bool checked)
{
    if (!item)
        return;
    // The check mark is set for an item of any menu; what follows only decides whether a speed
    // button is told.
    item->setChecked(checked);
    bool underMain = false;
    for (const QObject *w : item->associatedObjects())
        if (w == m_mainMenu)
            underMain = true;
    // findChildren() also returns nested menus, so a menu counts only when its own action sits
    // directly on the bar. An item held solely by a free popup fails both tests.
    if (!underMain)
        for (QMenu *top : m_mainMenu->findChildren<QMenu *>())
            if (IsMenuItemUnder(item, top) && top->menuAction()->associatedObjects().contains(m_mainMenu))
                underMain = true;
    // The button is given the item's enabled state, not its check mark.
    if (underMain)
        StartupSteps().UpdateSpeedButton(*this, item->objectName(), item->isEnabled());
}

void TForm512::SetMenuCaption(const QString &name, const QString &caption)
{
    QAction *item = menuItem(name);
    // An unknown name is an error here, whereas SetMenuItemChecked() ignores a null item.
    if (!item)
        throw mrl::InternalError(QStringLiteral("Нет пункта меню %1").arg(name));
    item->setText(caption);
}

// ---- plug-ins ---------------------------------------------------------------------------------

void TForm512::LoadPlugins()
{
    std::vector<std::unique_ptr<TAPluginEntry>> loaded =
        LoadPluginList([](const QString &message) { StartupSteps().ShowError(message); });
    for (auto &plugin : loaded)
        m_plugins.push_back(std::move(plugin));
}

void TForm512::FreePlugins()
{
    m_plugins.clear();
}

// ---- closing --------------------------------------------------------------------------------------

bool TForm512::designerMode() const { return m_designerMode || IsDesignerActive(); }

// In designer mode the first attempt to close only leaves that mode and returns false, so the
// program stays open. A further attempt reaches the question, provided that no form kept the
// designer active.
bool TForm512::CloseQueryGuard()
{
    if (m_designerMode || IsDesignerActive()) {
        m_designerMode = false;
        // each modified form asks to be saved; one that refuses keeps the mode on
        SetDesignerActive(false);
        return false;
    }
    return FormCloseQuery();
}

bool TForm512::FormCloseQuery()
{
    try {
        StartupSteps().CloseFiscalSessionAtExit(*this);
    } catch (...) {
        // The program closes even when the printer does not answer.
    }
    // Before the session has started there is no work to lose, and the window closes unasked.
    if (!m_sessionStarted)
        return true;
    const bool shortQuestion = StartupSteps().ReadWorkstationBool(QStringLiteral("common"),
                                                                  QStringLiteral("EXIT_NO_WARNING"), false);
    const QString text = shortQuestion
        ? QStringLiteral("Вы хотите завершить работу?")
        : QString(25, u' ')
              + QStringLiteral("ВЫ ХОТИТЕ ЗАВЕРШИТЬ РАБОТУ?\r\n\r\nВНИМАНИЕ! Не забудьте СЕГОДНЯ, после окончания всех "
                               "работ сделать страховочную копию. При отсутствии страховочной копии все Ваши "
                               "данные могут быть утеряны без возможности восстановления. Как сделать копию - "
                               "см.Помощь");
    const int help = StartupSteps().ServerNewerThan6x() ? 100030 : 100020;
    // Only Yes lets the program close; any other result keeps it open.
    return MessageDlg(text, TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No | QMessageBox::Help, help)
        == QMessageBox::Yes;
}

void TForm512::AutoSaveSettings()
{
    const QAction *autoSave = menuItem(QStringLiteral("NAutoSave"));
    if (!autoSave || !autoSave->isChecked())
        return;
    StartupSteps().SaveDateFilter(*this);
    StartupSteps().SaveProgramSettings(*this);
}

void TForm512::FormClose()
{
    if (!m_sessionStarted)
        return;
    AutoSaveSettings();
    const QAction *autoSave = menuItem(QStringLiteral("NAutoSave"));
    // The list of open windows depends on auto-saving, while the speed panel below is stored in
    // any case.
    if (autoSave && autoSave->isChecked())
        SaveDesktop();
    StartupSteps().SaveSpeedPanel(*this);
}

void TForm512::closeEvent(QCloseEvent *event)
{
    // Once closing has been agreed to, a further close event is accepted without asking or saving
    // again.
    if (m_closing) {
        event->accept();
        return;
    }
    if (!CloseQueryGuard()) {
        event->ignore();
        return;
    }
    // Set before the saving starts, so that a close event arriving during FormClose() does not
    // begin the sequence anew.
    m_closing = true;
    // An error while saving is reported, and the window closes all the same.
    try {
        FormClose();
    } catch (...) {
        HandleException(std::current_exception());
    }
    event->accept();
}

// Installed on the application, so it sees the events of every object in it, including dialogs.
// Returning true stops an event, false lets it go its normal way.
bool TForm512::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Wheel: {
        // The wheel moves the current row of a grid as the arrow keys do.
        auto *wheel = static_cast<QWheelEvent *>(event);
        QWidget *target = QApplication::focusWidget();
        // With the focus in another window, such as a dialog, or nowhere, the wheel keeps its
        // usual effect.
        if (!target || !qobject_cast<QWidget *>(watched) || target->window() != this)
            return false;
        const int key = wheel->angleDelta().y() > 0 ? Qt::Key_Up : Qt::Key_Down;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // sendEvent() delivers at once, so the key event may live on the stack. One wheel event
        // makes one key press, whatever the size of the turn.
        QApplication::sendEvent(target, &press);
        return true;
    }
    case QEvent::ShortcutOverride: {
        // Once per key, at the widget that has it first.
        QWidget *focus = QApplication::focusWidget();
        // Qt offers this event to the parents in turn when a widget does not accept it, so without
        // this comparison the keys would be handled again at each level.
        if (watched == (focus ? static_cast<QObject *>(focus) : this) && (!focus || focus->window() == this))
            mrl::ui::YieldMenuKeys(*m_mainMenu, *m_mdiArea, *static_cast<QKeyEvent *>(event));
        return false;
    }
    case QEvent::Shortcut:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress: {
        if (!g_commandGuard)
            return false;
        QAction *action = nullptr;
        // A shortcut arrives at the action itself, a click or key press at the menu that shows it,
        // so the action is found in different ways. Among keys only Return and Enter count, as the
        // others merely move through the menu.
        if (event->type() == QEvent::Shortcut) {
            action = qobject_cast<QAction *>(watched);
        } else if (auto *m = qobject_cast<QMenu *>(watched)) {
            if (event->type() == QEvent::KeyPress) {
                const int key = static_cast<QKeyEvent *>(event)->key();
                if (key == Qt::Key_Return || key == Qt::Key_Enter)
                    action = m->activeAction();
            } else {
                action = m->actionAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            }
        }
        // Items that open a submenu pass, so the menus can still be browsed, and so do actions
        // that m_menus does not know, such as those of other windows.
        if (!action || action->menu() || !m_menus.item(action->objectName()))
            return false;
        BeepAlarm();
        ShowInfo(QStringLiteral("Сначала закончите работу с документом"));
        // Swallowing the event here, before the menu or action receives it, is what keeps the
        // command from running.
        return true;
    }
    default:
        return false;
    }
}

} // namespace tvrx
