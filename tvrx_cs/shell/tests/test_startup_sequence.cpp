// The main window's start-up: the order of its steps, what a failed login
// or a failing step does, and the menu states it leaves behind.

#include "ShellTestSupport.h"

#include "platform/base/Folders.h"
#include "tvrx_cs/shell/StartupModule.h"

#include <QCoreApplication>
#include <QMenuBar>
#include <QStatusBar>

namespace tvrx::test {
namespace {

// Drives the main window's start-up through steps(), which logs each step by name and lets a test
// set its result, make it throw or run a hook on the window inside it. This list is the log of a
// plain start-up; tests compare with it whole, cut at a failing step, or with optional steps
// inserted. Constructing the window logs InitServices, and the rest comes from StartSession,
// called directly or at first idle. Settings, tables, rights and hooks therefore have to be in
// place before startedForm(), and most tests with several cases call freshRun() before preparing
// each one.
const QStringList kFullSequence = {
    "InitServices",         "OpenSession",      "ApplyDatabaseSettings", "LoadSettingsAndMenus",
    "ApplyInfoSourceLock",  "ShowSpeedPanelAtStart", "ApplyInfoSourceLock", "UpdateFilterCaption",
    "RestoreDesktop",       "InstallReportPreview", "ApplyMenuRights",   "ApplyInfoSourceLock",
    "RebuildMyReportsMenu",
};

using StartupSequence = ShellTest;

TEST_F(StartupSequence, RunsTheStepsInOrderAndLeavesTheWindowWorking)
{
    auto form = std::make_unique<TForm512>();
    // Construction alone leaves the menu off the window and the session closed; both change only
    // in StartSession below.
    EXPECT_FALSE(form->isMainMenuAttached());
    EXPECT_FALSE(form->sessionStarted());
    // Detached, yet the top-level items keep their enabled state.
    EXPECT_TRUE(form->menuItem("N4")->isEnabled());

    form->show();
    form->StartSession();

    EXPECT_EQ(steps().calls, kFullSequence);
    EXPECT_TRUE(steps().messages.isEmpty());
    EXPECT_TRUE(steps().errors.isEmpty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->sessionStarted());
    EXPECT_TRUE(form->isMainMenuAttached());
    // Attaching makes MainMenu1 the window's real menu bar, not a copy of it, so items looked up
    // before and after are the same ones.
    EXPECT_EQ(form->menuBar(), form->MainMenu1());
    EXPECT_TRUE(form->idleHandlerInstalled());
}

TEST_F(StartupSequence, OptionalStepsRunInTheirPlaces)
{
    // Written before the form exists, like the other switches here: each one adds a step to the
    // sequence or shows an item.
    writeMarelIni("CLIENT", "KASSA", "1");
    steps().workstationBools.insert("PB/NeedDopMenu", true);
    steps().workstationBools.insert("CalcDesigner/visible", true);
    steps().workstationStrings.insert("PB/DopMenu", "/srv/menu.ini");
    steps().addInCounts.insert(kClientBankAddInTypeName, 2);
    makeFolder(mrl::folders::programFolder() + "scripts");

    auto form = startedForm();

    QStringList expected = kFullSequence;
    // Index 2 is right after OpenSession: the cash desk is chosen once the session is open and
    // before the database settings are applied.
    expected.insert(2, "ChooseDeskKassa");
    expected.insert(expected.indexOf("InstallReportPreview") + 1, "BuildAdditionalMenu:pb1");
    // Looked up only now, since the two insertions above have moved ApplyMenuRights from index 10
    // to 12.
    const qsizetype rights = expected.indexOf("ApplyMenuRights");
    expected.insert(rights, "FillAddInMenu:MClientBank:" + kClientBankAddInTypeName);
    // Inserted at the same index as the line before, so it ends up ahead of it: NAddInSimple is
    // filled first, then MClientBank, then the rights are applied.
    expected.insert(rights, "FillAddInMenu:NAddInSimple:" + kSimpleAddInTypeName);
    EXPECT_EQ(steps().calls, expected);

    EXPECT_TRUE(visible(*form, "pb1"));
    // The path from the PB/DopMenu setting is kept as the status tip of the item.
    EXPECT_EQ(form->menuItem("pb1")->statusTip(), "/srv/menu.ini");
    EXPECT_TRUE(visible(*form, "NCalcFields"));
    for (const char *name : {"NaddIn", "NAddInSimple", "MClientBank"})
        EXPECT_TRUE(visible(*form, name)) << name;
}

TEST_F(StartupSequence, FirstIdleRunsTheSequenceOnce)
{
    TForm512 form;
    EXPECT_EQ(steps().calls, QStringList{"InitServices"});
    // The sequence starts from the event loop once the window is idle. The bound of 100 rounds
    // turns a start that never comes into a failed assertion instead of a hang.
    for (int i = 0; i < 100 && !steps().calls.contains("OpenSession"); ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(steps().calls.contains("OpenSession"));

    // The idle start has already run the sequence, so a direct call must do nothing; a second
    // OpenSession would mean a second login.
    form.StartSession();
    EXPECT_EQ(steps().calls.count("OpenSession"), 1);
}

TEST_F(StartupSequence, FailedLoginClosesTheWindowAndStops)
{
    steps().openSessionResult = false;
    auto form = startedForm();

    // A refused login is no exception: nothing follows it, not even RebuildMyReportsMenu, which
    // still runs after a step that throws.
    EXPECT_EQ(steps().calls, (QStringList{"InitServices", "OpenSession"}));
    EXPECT_EQ(steps().errors, QStringList{"Ошибка входа в склад "});
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->sessionStarted());
    EXPECT_FALSE(form->isMainMenuAttached());
    EXPECT_FALSE(form->idleHandlerInstalled());
}

TEST_F(StartupSequence, FailingStepShowsItsMessageOnceAndClosesTheWindow)
{
    struct Case {
        const char *step;
        std::function<void()> raise;
        QStringList messages;
    };
    // One case for each kind of exception: the program's own error and a standard one show their
    // text, while Abort is the silent cancel and shows none, yet still closes the window.
    const Case cases[] = {
        {"ApplyDatabaseSettings", [] { throw mrl::Error("Нет связи с сервером"); }, {"Нет связи с сервером"}},
        {"LoadSettingsAndMenus", [] { throw std::runtime_error("bad settings"); }, {"bad settings"}},
        {"RestoreDesktop", [] { throw mrl::Abort(); }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        // Clears what the case before has logged; the comparison below takes the whole log.
        freshRun();
        steps().throwIn = c.step;
        steps().raise = c.raise;

        auto form = startedForm();

        // Everything up to the failing step, then only the report menu.
        QStringList expected = kFullSequence.mid(0, kFullSequence.indexOf(c.step) + 1);
        // A step is logged before it throws, hence the + 1 above. For ApplyDatabaseSettings at
        // index 2 the log is the first three names and then the report menu.
        expected << "RebuildMyReportsMenu";
        EXPECT_EQ(steps().calls, expected);
        // Failures of a step arrive in messages, while a refused login and a failed rights step
        // arrive in errors.
        EXPECT_EQ(steps().messages, c.messages);
        EXPECT_TRUE(steps().errors.isEmpty());
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(form->isMainMenuAttached());
    }
}

TEST_F(StartupSequence, FailureInTheRightsStepIsShownAndTheRestGoesOn)
{
    steps().throwIn = "ApplyMenuRights";
    // With N69 checked, N66 has to come out enabled, which shows that the failed rights step does
    // not spoil the state of the date filter item.
    steps().onLoadSettingsAndMenus = [](TForm512 &form) { form.menuItem("N69")->setChecked(true); };

    auto form = startedForm();

    // Unlike the steps in the test above, this one does not cut the sequence: the last lock and
    // the report menu still follow it, and the window stays open.
    EXPECT_EQ(steps().calls, kFullSequence);
    EXPECT_EQ(steps().errors, QStringList{"сбой шага"});
    EXPECT_TRUE(steps().messages.isEmpty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->sessionStarted());
    EXPECT_TRUE(form->idleHandlerInstalled());
    EXPECT_TRUE(form->menuItem("N66")->isEnabled());
}

TEST_F(StartupSequence, DateFilterItemIsEnabledByACheckedDateKind)
{
    struct Case {
        const char *checked;
        bool enabled;
    };
    // Any one of N69, N17 and N56 is enough to enable N66; N52 checked, or nothing checked, leaves
    // it disabled.
    const Case cases[] = {{"N69", true}, {"N17", true}, {"N56", true}, {"N52", false}, {"", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.checked);
        freshRun();
        const QString checked = QString::fromLatin1(c.checked);
        // The check is set inside the settings step, where a saved choice would be restored, so
        // that the window works out N66 from it afterwards.
        steps().onLoadSettingsAndMenus = [checked](TForm512 &form) {
            if (!checked.isEmpty())
                form.menuItem(checked)->setChecked(true);
        };
        auto form = startedForm();
        EXPECT_EQ(form->menuItem("N66")->isEnabled(), c.enabled);
    }
}

TEST_F(StartupSequence, CaptionShowsVersionUntilWarehousesAreChosen)
{
    {
        auto form = startedForm();
        EXPECT_EQ(form->windowTitle(), QString("Марел - клиент сервер   ") + kVersion);
        EXPECT_EQ(form->versionText(), kVersion);
    }
    // The warehouses are chosen while the session opens, earlier than UpdateFilterCaption, which
    // therefore already finds them.
    steps().onOpenSession = [](TForm512 &) {
        Config().warehouseIds = QStringList{"1", "2"};
        Config().warehouseNames = QStringList{"Склад 1 ", "Склад 2"};
    };
    auto form = startedForm();
    // Each name is trimmed before joining: "Склад 1 " and "Склад 2" give one comma and one space
    // between them.
    EXPECT_EQ(form->windowTitle(), "Склад 1, Склад 2");
}

TEST_F(StartupSequence, StatusBarFollowsTheClientSetting)
{
    for (const bool status : {false, true}) {
        SCOPED_TRACE(status);
        // The setting is read as the window is made, so each round writes it first and builds a
        // new window.
        writeMarelIni("CLIENT", "STATUS", status ? "1" : "0");
        auto form = startedForm();
        EXPECT_EQ(form->StatusBarMain()->isVisible(), status);
    }
}

TEST_F(StartupSequence, DebugModeShowsTheMessageItemsAndTakesExceptions)
{
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        freshRun();
        if (debug)
            writeMarelIni("Server", "PROF", "1");
        // AppException would accept the exception in both rounds; that it is not called without
        // debug mode shows that the mode decides, not the answer.
        steps().appExceptionHandles = true;
        auto form = startedForm();
        EXPECT_EQ(form->debugMode(), debug);
        EXPECT_EQ(visible(*form, "NLog"), debug);
        EXPECT_EQ(visible(*form, "NDebug"), debug);

        // Drops the start-up's own entries, so that the check below sees just what HandleException
        // called.
        steps().calls.clear();
        form->HandleException(std::make_exception_ptr(mrl::Error("ошибка базы")));
        EXPECT_EQ(steps().calls.contains("AppException"), debug);
        // An exception goes one way or the other: taken by AppException it is not shown again,
        // otherwise its text appears once as an error.
        EXPECT_EQ(steps().errors, debug ? QStringList() : QStringList{"ошибка базы"});
    }
}

TEST_F(StartupSequence, HandlerShowsNothingForTheSilentCancel)
{
    auto form = startedForm();
    form->HandleException(std::make_exception_ptr(mrl::Abort()));
    form->HandleException(std::make_exception_ptr(std::runtime_error("disk full")));
    // Two exceptions went in and one text came out: Abort leaves no entry, not even an empty one.
    EXPECT_EQ(steps().errors, QStringList{"disk full"});
}

TEST_F(StartupSequence, DesktopClassesFollowTheMenuState)
{
    struct Case {
        const char *what;
        QStringList disabled;
        bool entryDenied;
        QStringList classes;
    };
    // The classes keep one fixed order and a case only takes some out. Disabling N1 removes both
    // TForm101 and TForm100, whereas N20, N21 and N97 are disabled together to remove TForm101
    // alone. The denied case goes through the right N4 instead of a disabled item and removes
    // TForm201 and TForm203.
    const Case cases[] = {
        {"all enabled", {}, false, {"TForm202", "TForm101", "TForm100", "TForm201", "TForm203"}},
        {"no goods", {"N24"}, false, {"TForm101", "TForm100", "TForm201", "TForm203"}},
        {"no registers menu", {"N1"}, false, {"TForm202", "TForm201", "TForm203"}},
        {"no payment registers", {"N20", "N21", "N97"}, false, {"TForm202", "TForm100", "TForm201", "TForm203"}},
        {"no document register window", {"Nreestr"}, false, {"TForm202", "TForm101", "TForm201", "TForm203"}},
        {"entry denied", {}, true, {"TForm202", "TForm101", "TForm100"}},
        {"no document items", {"N7", "N8", "N9", "N120"}, false, {"TForm202", "TForm101", "TForm100", "TForm203"}},
        {"no payment entry window", {"N116"}, false, {"TForm202", "TForm101", "TForm100", "TForm201"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        freshRun();
        if (c.entryDenied)
            steps().deniedFunctions.insert("N4");
        const QStringList disabled = c.disabled;
        // The items are disabled while the session opens, so their state is already there when the
        // later steps work out which windows may be restored.
        steps().onOpenSession = [disabled](TForm512 &form) {
            for (const QString &name : disabled)
                form.menuItem(name)->setEnabled(false);
        };
        auto form = startedForm();
        EXPECT_EQ(form->desktopClasses(), c.classes);
    }
}

TEST_F(StartupSequence, ItemsAreShownByTheTablesOfTheDatabase)
{
    struct Case {
        QSet<QString> tables;
        bool attributes, groups, separator, templates;
    };
    // The separator N131 goes with its neighbours: either the attributes or the groups bring it
    // up, while the templates item alone does not.
    const Case cases[] = {
        {{}, false, false, false, false},
        {{"ART_ATTRLIST"}, true, false, true, false},
        {{"MSC_GROUPTVR"}, false, true, true, false},
        {{"INN_TEMPL"}, false, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringList(c.tables.values()).join(',').toStdString());
        freshRun();
        steps().tables = c.tables;
        auto form = startedForm();
        EXPECT_EQ(visible(*form, "NTovAttrib"), c.attributes);
        EXPECT_EQ(visible(*form, "NGroup"), c.groups);
        EXPECT_EQ(visible(*form, "N131"), c.separator);
        EXPECT_EQ(visible(*form, "NTmpConstruct"), c.templates);
        // These items stay hidden in all four cases, as none of the tables listed above brings
        // them up.
        for (const char *name : {"NRazm", "NVeronda_All", "NVrd_otch", "N151"})
            EXPECT_FALSE(visible(*form, name)) << name;
        // What was hidden just before the rights keeps its visibility.
        EXPECT_TRUE(form->hiddenItems().contains("NRazm"));
        // The list is the counterpart of visibility: with ART_ATTRLIST present NTovAttrib is shown
        // and absent from it, in the other cases it is hidden and listed.
        EXPECT_EQ(form->hiddenItems().contains("NTovAttrib"), !c.attributes);
    }
}

TEST_F(StartupSequence, AddInMenusNeedTheScriptsFolder)
{
    struct Case {
        bool scripts;
        int clientBankAddIns;
        bool clientBankShown;
    };
    // The folder comes first: three add-ins without it show nothing. With it the simple menu
    // appears in any case, but MClientBank needs at least one add-in of its type.
    const Case cases[] = {{false, 3, false}, {true, 0, false}, {true, 1, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.scripts << " " << c.clientBankAddIns);
        freshRun();
        if (c.scripts)
            makeFolder(mrl::folders::programFolder() + "scripts");
        steps().addInCounts.insert(kClientBankAddInTypeName, c.clientBankAddIns);
        auto form = startedForm();
        EXPECT_EQ(visible(*form, "NaddIn"), c.scripts);
        EXPECT_EQ(visible(*form, "NAddInSimple"), c.scripts);
        EXPECT_EQ(visible(*form, "MClientBank"), c.clientBankShown);
        // The log entry also carries the add-in type after the menu name, so entries are found by
        // part of their text. A menu that is not shown must not be filled either.
        EXPECT_EQ(steps().calls.filter("FillAddInMenu:NAddInSimple").size(), c.scripts ? 1 : 0);
        EXPECT_EQ(steps().calls.filter("FillAddInMenu:MClientBank").size(), c.clientBankShown ? 1 : 0);
    }
}

TEST_F(StartupSequence, ProgramFlagsAreReadOnlyWithTheirTables)
{
    struct Case {
        const char *what;
        QSet<QString> tables;
        QHash<QString, bool> values;
        TProgramFlags before;
        bool additionalCosts, modifyRegister, modifyAdditional;
    };
    // Without its table a flag keeps the value it had, even if the database holds another. With
    // SCL_LINK an absent key counts as on, so additionalCosts turns true, and a stored false turns
    // it off. SCL_CONFIG governs the register flag: here it goes from false to true.
    const Case cases[] = {
        {"no tables keep the flags", {}, {{"DOP_RASH/DOP_RASH_NEW", true}, {"ModifDateReest/ModifDateReest", true}},
         {false, false, true}, false, false, true},
        {"scl_link, key absent", {"SCL_LINK"}, {}, {}, true, false, false},
        {"scl_link, key off", {"SCL_LINK"}, {{"DOP_RASH/DOP_RASH_NEW", false}}, {}, false, false, false},
        {"scl_config", {"SCL_CONFIG"}, {{"ModifDateReest/ModifDateReest", true}}, {false, false, true},
         false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        freshRun();
        steps().tables = c.tables;
        steps().dbBools = c.values;
        // The flags live outside the window and survive it, so every case sets its own starting
        // values before the start-up reads over them.
        ProgramFlags() = c.before;
        auto form = startedForm();
        EXPECT_EQ(ProgramFlags().additionalCosts, c.additionalCosts);
        EXPECT_EQ(ProgramFlags().modifyDateRegister, c.modifyRegister);
        EXPECT_EQ(ProgramFlags().modifyDateAdditional, c.modifyAdditional);
    }
}

TEST_F(StartupSequence, ExportItemFollowsItsRight)
{
    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed);
        freshRun();
        // The right is named ExpExcel while the item it governs is SaveItem, so the item is not
        // found by the name of the right.
        if (!allowed)
            steps().deniedFunctions.insert("ExpExcel");
        auto form = startedForm();
        EXPECT_EQ(form->menuItem("SaveItem")->isEnabled(), allowed);
    }
}

TEST_F(StartupSequence, SessionFoldersAreTheTemporaryFolder)
{
    // The session is never started here: both folders are already set by the constructor.
    TForm512 form;
    EXPECT_EQ(form.privateFolder(), mrl::folders::tempFolder());
    EXPECT_EQ(form.netFileFolder(), mrl::folders::tempFolder());
    // The closing slash lets a caller append a file name directly.
    EXPECT_TRUE(GetTempFolder().endsWith('/'));
}

} // namespace
} // namespace tvrx::test
