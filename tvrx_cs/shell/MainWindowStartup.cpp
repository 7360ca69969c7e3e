/*
 * Takes the main window from its first idle moment to a working session. StartSession lets
 * runStartupSteps through once; that opens the session, loads the settings into the still detached
 * menu, restores the desktop and only then attaches the menu. An exception on the way closes the
 * window, while one from the later rights or from the reports menu is only shown. finishStartup
 * then starts the timer whose appIdle drives AppIdle for the rest of the run.
 */
#include "tvrx_cs/shell/MainWindow.h"

#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "client/ConfigType.h"
#include "client/MarelIni.h"
#include "client/AddInTypes.h"
#include "tvrx_cs/shell/ExceptionText.h"
#include "tvrx_cs/core/model/ProgramFlags.h"
#include "tvrx_cs/shell/StartupModule.h"
#include "tvrx_cs/shell/StartupSteps.h"

#include <QAction>
#include <QFileInfo>
#include <QStatusBar>
#include <QTimer>

namespace tvrx {

namespace {

// Milliseconds between two runs of the permanent idle work.
constexpr int kIdleIntervalMs = 100;

} // namespace

// ---- start-up sequence ---------------------------------------------------------------

namespace {

// Throws on a missing name instead of returning null: inside the try of runStartupSteps that
// refuses the start, inside a guarded part it is only shown.
QAction *requireItem(const TForm512 &form, const char *name)
{
    QAction *item = form.menuItem(QString::fromLatin1(name));
    if (!item)
        throw mrl::InternalError(QStringLiteral("Нет пункта меню %1").arg(QString::fromLatin1(name)));
    return item;
}

} // namespace

void TForm512::StartSession()
{
    if (m_startupRan)
        return;
    // Set before the steps run, so an event loop opened by one of them cannot start the sequence
    // again.
    m_startupRan = true;
    m_startTimer->stop();
    runStartupSteps();
}

void TForm512::runStartupSteps()
{
    IStartupSteps &steps = StartupSteps();
    m_debugMode = ReadMainIniBool(QStringLiteral("Server"), QStringLiteral("PROF"));

    try {
        if (!steps.OpenSession(*this)) {
            steps.ShowError(QStringLiteral("Ошибка входа в склад "));
            m_startRefused = true;
            // Unlike the catch below, this path returns without finishStartup, so no idle timer is
            // started.
            close();
            return;
        }
        if (ReadMainIniBool(QStringLiteral("CLIENT"), QStringLiteral("KASSA")))
            steps.ChooseDeskKassa(*this);

        requireItem(*this, "NLog")->setVisible(m_debugMode);
        requireItem(*this, "NDebug")->setVisible(m_debugMode);

        readProgramFlags();

        // Without a chosen warehouse the caption keeps the title and version.
        const QString warehouses = Config().GetWarehouseNames();
        if (!warehouses.trimmed().isEmpty())
            setWindowTitle(warehouses);
        m_statusBar->setVisible(Config().statusLine);

        steps.ApplyDatabaseSettings(*this);
        // Needed before RestoreDesktop, because the saved desktop refers to windows by their
        // position in this list.
        addDesktopClasses();

        steps.LoadSettingsAndMenus(*this);
        steps.ApplyInfoSourceLock(*this);
        steps.ShowSpeedPanelAtStart(*this);
        steps.ApplyInfoSourceLock(*this);
        steps.UpdateFilterCaption(*this);
        steps.RestoreDesktop(*this);
        steps.InstallReportPreview(*this);

        m_sessionStarted = true;

        applyStartupVisibility();
        attachMainMenu();
        applyAddInMenus();
        // Taken last, once the settings above have shown or hidden their items, so that
        // hide-denied rights leave the visibility of these items alone.
        CollectHiddenMenuItems(m_hiddenItems);
    } catch (...) {
        // Shown once, here; the window closes, which ends the program.
        if (const std::optional<QString> text = exceptionText(std::current_exception()))
            steps.ShowMessage(*text);
        m_startRefused = true;
        close();
        finishStartup();
        return;
    }

    // Outside the try: a failure in the rights no longer refuses the start.
    applyRightsAndDateItem();
    finishStartup();
}

void TForm512::readProgramFlags()
{
    IStartupSteps &steps = StartupSteps();
    TProgramFlags &flags = ProgramFlags();
    // Without the table the flag keeps its value; the two date flags below also pass their current
    // value as the default.
    if (steps.TableExists(QStringLiteral("scl_link")))
        flags.additionalCosts = steps.ReadDbConfigBool(QStringLiteral("DOP_RASH"), QStringLiteral("DOP_RASH_NEW"), true);
    if (steps.TableExists(QStringLiteral("scl_config"))) {
        const QString section = QStringLiteral("ModifDateReest");
        flags.modifyDateRegister = steps.ReadDbConfigBool(section, QStringLiteral("ModifDateReest"), flags.modifyDateRegister);
        flags.modifyDateAdditional = steps.ReadDbConfigBool(section, QStringLiteral("ModifDateDop"), flags.modifyDateAdditional);
    }
}

void TForm512::addDesktopClasses()
{
    const auto enabled = [this](const char *name) { return requireItem(*this, name)->isEnabled(); };
    const auto anyEnabled = [&enabled](std::initializer_list<const char *> names) {
        // Stops at the first enabled item, so the names after it are not looked up.
        for (const char *name : names)
            if (enabled(name))
                return true;
        return false;
    };

    // The order of the calls matters: a class's position is its desktop index, so when N24 is
    // disabled the classes after it move up by one.
    if (enabled("N24"))
        AddDesktopClass(QStringLiteral("TForm202"));
    if (enabled("N1")) {
        if (enabled("Nplat") && anyEnabled({"N20", "N21", "N97"}))
            AddDesktopClass(QStringLiteral("TForm101"));
        if (enabled("Nreestr") && anyEnabled({"N14", "N18", "N22", "N104"}))
            AddDesktopClass(QStringLiteral("TForm100"));
    }
    if (enabled("N4") && StartupSteps().IsFunctionAllowed(QStringLiteral("N4"))) {
        if (enabled("Nvvod") && anyEnabled({"N7", "N8", "N9", "N120"}))
            AddDesktopClass(QStringLiteral("TForm201"));
        if (enabled("N116") && anyEnabled({"N11", "N115", "N12", "N102"}))
            AddDesktopClass(QStringLiteral("TForm203"));
    }
}

void TForm512::applyStartupVisibility()
{
    IStartupSteps &steps = StartupSteps();

    requireItem(*this, "NCalcFields")
        ->setVisible(steps.ReadWorkstationBool(QStringLiteral("CalcDesigner"), QStringLiteral("visible"), false));
    if (steps.ReadWorkstationBool(QStringLiteral("PB"), QStringLiteral("NeedDopMenu"), false)) {
        QAction *pb1 = requireItem(*this, "pb1");
        pb1->setVisible(true);
        pb1->setStatusTip(steps.ReadWorkstationString(QStringLiteral("PB"), QStringLiteral("DopMenu"),
                                                      QStringLiteral("W:\\test.ini")));
        steps.BuildAdditionalMenu(*this, menu(QStringLiteral("pb1")));
    }
}

void TForm512::applyAddInMenus()
{
    IStartupSteps &steps = StartupSteps();

    for (const char *name : {"NVeronda_All", "NVrd_otch", "N151", "NTmpConstruct"})
        requireItem(*this, name)->setVisible(false);
    // Hidden with the others above, this one comes back only when there are document templates.
    requireItem(*this, "NTmpConstruct")->setVisible(HasDocumentTemplates());

    // The folder and the name are joined as they are, so programFolder has to end in a separator.
    const bool scripts = QFileInfo(mrl::folders::programFolder() + QStringLiteral("scripts")).isDir();
    for (const char *name : {"NaddIn", "NAddInSimple", "MClientBank"})
        requireItem(*this, name)->setVisible(scripts);
    if (scripts) {
        steps.FillAddInMenu(*this, menu(QStringLiteral("NAddInSimple")), kSimpleAddInType);
        QAction *clientBank = requireItem(*this, "MClientBank");
        // The loop above showed this item for the folder alone; without an add-in of its type it
        // is hidden again.
        if (steps.AddInCount(kClientBankAddInType) == 0) {
            clientBank->setVisible(false);
        } else {
            clientBank->setVisible(true);
            steps.FillAddInMenu(*this, menu(QStringLiteral("MClientBank")), kClientBankAddInType);
        }
    }

    requireItem(*this, "NRazm")->setVisible(false);
    QAction *attributes = requireItem(*this, "NTovAttrib");
    QAction *groups = requireItem(*this, "NGroup");
    QAction *separator = requireItem(*this, "N131");
    attributes->setVisible(steps.TableExists(QStringLiteral("ART_ATTRLIST")));
    if (!groups->isVisible() && steps.TableExists(QStringLiteral("msc_grouptvr")))
        groups->setVisible(true);
    // The separator is needed as soon as one of the two items is visible; nothing here hides it
    // again.
    if (!separator->isVisible() && (attributes->isVisible() || groups->isVisible()))
        separator->setVisible(true);
}

void TForm512::applyRightsAndDateItem()
{
    IStartupSteps &steps = StartupSteps();
    // Each part on its own: a failure is shown and the next part still runs.
    const auto guarded = [this](auto &&part) {
        try {
            part();
        } catch (...) {
            HandleException(std::current_exception());
        }
    };

    // Goes first, because TRightsModel::ApplyMenuRights enables the whole tree before denying
    // items, which would undo the lock and the SaveItem state set below.
    guarded([&] { steps.ApplyMenuRights(*this, MainMenu1(), m_hiddenItems); });
    guarded([&] { steps.ApplyInfoSourceLock(*this); });
    guarded([&] { requireItem(*this, "SaveItem")->setEnabled(steps.IsFunctionAllowed(QStringLiteral("ExpExcel"))); });
    guarded([&] {
        const auto item = [this](const char *name) { return requireItem(*this, name); };
        EnableIfAnyChecked(item("N66"),
                           {item("N17"), item("N210"), item("N310"), item("N410"), item("N67"), item("N55"),
                            item("N56"), item("N68"), item("N69"), item("N70"), item("N71"), item("N72"),
                            item("N73"), item("N74"), item("N75"), item("N76"), item("N77"), item("N78")});
    });
}

void TForm512::finishStartup()
{
    // idleHandlerInstalled reports this pointer, and the test keeps a second call from making
    // another timer.
    if (!m_idleTimer) {
        m_idleTimer = new QTimer(this);
        m_idleTimer->setInterval(kIdleIntervalMs);
        connect(m_idleTimer, &QTimer::timeout, this, &TForm512::appIdle);
        m_idleTimer->start();
    }
    try {
        StartupSteps().RebuildMyReportsMenu(*this);
    } catch (...) {
        HandleException(std::current_exception());
    }
}

void TForm512::appIdle()
{
    // An exception must not leave a slot into Qt's event loop, so it ends here in HandleException.
    try {
        AppIdle();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

} // namespace tvrx
