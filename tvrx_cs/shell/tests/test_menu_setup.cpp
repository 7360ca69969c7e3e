// The menu set-up from settings after the login: optional tables and fiscal
// drivers, check marks and captions from the settings, organisation types,
// the accounting link and the saved filter, and the saving at exit.

#include "SettingsTestSupport.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "platform/print/Report.h"
#include "client/ModuleServices.h"

#include <QMenu>

namespace tvrx::test {
namespace {

using MenuSetup = SettingsTest;

// Records the switching of the reservation service.
class SwitchRecorder : public IGetTvrOstatok {
public:
    // The service is handed over as a unique_ptr, so the test cannot look into it later. It writes
    // into a list the test owns, which must live until the service is removed.
    explicit SwitchRecorder(QList<bool> &switches) : m_switches(switches) {}
    bool SetActive(bool value) override
    {
        m_switches << value;
        return value;
    }

private:
    QList<bool> &m_switches;
};

TEST_F(MenuSetup, TablesAndFiscalDriversShapeTheMenu)
{
    struct Case {
        const char *name;
        QSet<QString> tables;
        bool ready;
        int drivers;
        // The first two flags follow the tables FR_MENU and SCM_TOMOVE. The fiscal menu and its
        // set-up item need a ready printer or at least one driver. The start flag needs a ready
        // printer or exactly one driver: with two and none ready, the menu shows but only set-up
        // can be used.
        bool fastReports, invoices, fiscal, start, setup;
    } cases[] = {
        {"no tables, no driver", {}, false, 0, false, false, false, false, false},
        {"both tables", {"FR_MENU", "SCM_TOMOVE"}, false, 0, true, true, false, false, false},
        {"printer ready", {"FR_MENU"}, true, 0, true, false, true, true, true},
        {"one driver, not ready", {}, false, 1, false, false, true, true, true},
        {"two drivers, not ready", {}, false, 2, false, false, true, false, true},
    };
    for (const Case &c : cases) {
        freshRun();
        steps().tables = c.tables;
        // Both callbacks capture the case by reference, so they are valid for this pass only and
        // are replaced in the next.
        MenuSetupServices().isFiscalRegistrReady = [&c] { return c.ready; };
        // Builds a list of c.drivers equal names; only its length matters here.
        MenuSetupServices().fiscalRegistrList = [&c] { return QStringList(c.drivers, "drv"); };
        LoadSettingsIntoMenus(form->menuTree());

        EXPECT_EQ(visible(*form, "NFastRepSet"), c.fastReports) << c.name;
        EXPECT_EQ(visible(*form, "NReestrInv"), c.invoices) << c.name;
        EXPECT_EQ(visible(*form, "NFiscal"), c.fiscal) << c.name;
        EXPECT_EQ(item("NFrInit")->isEnabled(), c.start) << c.name;
        for (const char *name : {"NFrCloseSession", "NFrXreport", "NFrBox"})
            EXPECT_EQ(item(name)->isEnabled(), c.start) << c.name << " " << name;
        EXPECT_EQ(item("NFrSetup")->isEnabled(), c.setup) << c.name;
        EXPECT_TRUE(item("NFrCancel")->isEnabled()) << c.name; // keeps its state
        for (const char *name : {"NPlaceOrders", "NPackOrders", "NCheckOrders", "NInventOrders", "NAlco"})
            EXPECT_FALSE(visible(*form, name)) << c.name << " " << name;
        EXPECT_TRUE(visible(*form, "NExtArtEdit")) << c.name;
        EXPECT_TRUE(visible(*form, "nexport")) << c.name;
    }
}

TEST_F(MenuSetup, SettingsSetCheckMarksCaptionsAndTheWindowsServices)
{
    put("Common", "vistex", "1");
    put("Common", "NFkeyVisible", "0");
    put("Common", "NAutoSave", "0");
    put("Common", "Xpmenu1_Active", "1");
    put("Common", "Send_Auto", "0");
    put("Common", "IntervalChange_Auto", "30");
    put("Common", "Lang", "1");
    put("Common", "Tools_printing", "1");
    put("Common", "LeftMargin", "12");
    put("Printer", "Printer_SIZE", "5");
    put("Printer", "Printer_Portret", "0");
    put("Common", "SLCTSPRKTK", "1");
    put("Common", "CheckBoxOtpuskNet", "1");
    put("TORGZAL", "CheckBoxAuto", "1", DestShared);
    put("TORGZAL", "SpinEditInterval", "7", DestShared);
    QList<int> languages;
    MenuSetupServices().setMenuLanguage = [&languages](int language) { languages << language; };
    // The item starts disabled and must end up hidden, see the check on NPartia below.
    item("NPartia")->setEnabled(false);
    // Switched on beforehand so that the check below proves that the set-up turns it off.
    SetCommandGuard(true);
    Config().userName = "кассир";
    QStringList askedUsers;
    // The user's name is noted to show that it is asked for once. As the answer is true, that same
    // name becomes ownContactType.
    MenuSetupServices().hasOwnContactType = [&askedUsers](const QString &user) {
        askedUsers << user;
        return true;
    };
    QList<bool> switches;
    SetReservationService(std::make_unique<SwitchRecorder>(switches));

    LoadSettingsAndMenus(*form);
    // The recorder refers to the local list, so it is taken out before that list goes away.
    SetReservationService(nullptr);

    EXPECT_TRUE(steps().calls.contains("RebuildMyReportsMenu"));
    EXPECT_EQ(item("NDOPINF")->text(), "Тип оборудования");
    EXPECT_EQ(item("N134")->text(), "Тип оборудования");
    EXPECT_FALSE(checked("NFKEYVISIBLE"));
    EXPECT_FALSE(checked("NAutoSave"));
    EXPECT_TRUE(checked("N32"));
    EXPECT_TRUE(checked("NXpMenu"));
    EXPECT_EQ(languages, QList<int>{1});
    EXPECT_FALSE(form->MailSlot().Active());
    EXPECT_EQ(form->PollObject().GetInterval(), 30);
    EXPECT_TRUE(form->autoExchange());
    EXPECT_EQ(switches, QList<bool>{true});
    EXPECT_EQ(askedUsers, QStringList{"кассир"});
    EXPECT_EQ(ProgramSettings().ownContactType, "кассир");
    EXPECT_FALSE(CommandGuard());
    EXPECT_FALSE(visible(*form, "NPartia"));
    // Grid printing takes its method and page from the settings.
    EXPECT_EQ(GridPrintMethod, 1);
    ASSERT_TRUE(GridPrintServices().applyReportPageSettings);
    mrl::print::PageSetup page;
    // The page starts with its defaults and is filled by the installed callback: size 5 gives A5,
    // portrait 0 gives landscape, and the margin of 12 goes to the left side, the first value of
    // QMarginsF.
    GridPrintServices().applyReportPageSettings(page);
    EXPECT_EQ(page.paper, QPageSize::A5);
    EXPECT_EQ(page.orientation, QPageLayout::Landscape);
    EXPECT_EQ(page.marginsMm, QMarginsF(12, 0, 0, 0));
    for (const char *section : {"SetMoveotchet", "SetOrgOtchet"})
        EXPECT_EQ(raw(section, "FirstIni"), "1") << section;

    // A language out of range is Russian: no switch.
    freshRun();
    // With 5 the language callback must not be called at all. The other settings are absent in
    // this run, so the checks below also show the defaults: NAutoSave on, NXpMenu off and the
    // ordinary caption of NDOPINF.
    put("Common", "Lang", "5");
    languages.clear();
    MenuSetupServices().setMenuLanguage = [&languages](int language) { languages << language; };
    LoadSettingsIntoMenus(form->menuTree());
    EXPECT_TRUE(ProgramSettings().ownContactType.isEmpty());
    EXPECT_TRUE(languages.isEmpty());
    EXPECT_TRUE(checked("NAutoSave"));
    EXPECT_FALSE(checked("NXpMenu"));
    EXPECT_EQ(item("NDOPINF")->text(), "Дополнительная информация");
}

TEST_F(MenuSetup, OrganisationTypesBuildTheirItemsAndCheckTheSavedOne)
{
    struct Case {
        const char *name;
        const char *pages, *codes, *standard, *saved;
        QStringList userItems;
        const char *partner, *dealer;
        QStringList checkedItems;
        bool typeChecked;
        // Each user type pairs a page name with one letter of the codes, so two names with the
        // single code О give one item. In the standard names the second one goes to NTIP_PARTNER;
        // with no third, NTIP_diler keeps its own text. A saved Д checks the dealer item, while a
        // saved О belongs to a user type, so NNotTypeorg stays checked and the filter text is
        // empty.
        const char *filterText;
    } cases[] = {
        {"two user types", "Оптовики,Розница", "ОР", nullptr, "", {"Оптовики", "Розница"}, "Партнеры", "Дилеры",
         {"NNotTypeorg"}, false, ""},
        {"one code: one item", "Оптовики,Розница", "О", nullptr, "", {"Оптовики"}, "Партнеры", "Дилеры", {"NNotTypeorg"},
         false, ""},
        {"two standard names rename only the partners", "", "", "Все,Клиенты", "", {}, "Клиенты", "Дилеры",
         {"NNotTypeorg"}, false, ""},
        {"a saved standard type", "", "", nullptr, "Д", {}, "Партнеры", "Дилеры", {"NTIP_diler"}, true, "Дилеры"},
        {"a saved user type checks no standard item", "Оптовики", "О", nullptr, "О", {"Оптовики"}, "Партнеры",
         "Дилеры", {"NNotTypeorg"}, false, ""},
    };
    const QStringList radios = {"NNotTypeorg", "NTIP_PARTNER", "NTIP_diler", "NTip_Postav", "NTIP_POKUP", "NTIP_MOI"};
    for (const Case &c : cases) {
        freshRun();
        put("Organization", "Pages", c.pages);
        put("Organization", "codPages", c.codes);
        if (c.standard)
            put("Organization", "standartPages", c.standard);
        put("Select", "SelTypeOrg", c.saved);
        // Twice: the second run replaces the items of the first.
        LoadSettingsIntoMenus(form->menuTree());
        LoadSettingsIntoMenus(form->menuTree());

        QStringList userItems;
        bool afterSeparator = false;
        for (const QAction *action : form->menu("NTipOrg")->actions()) {
            // The flag is updated after this test, so the separator N135 itself is not collected,
            // only what follows it.
            if (afterSeparator)
                userItems << action->text();
            afterSeparator = afterSeparator || action->objectName() == "N135";
        }
        EXPECT_EQ(userItems, c.userItems) << c.name;
        if (!c.userItems.isEmpty()) {
            EXPECT_EQ(item("s0")->property("groupIndex").toInt(), 10) << c.name;
        }
        EXPECT_EQ(item("NTIP_PARTNER")->text(), c.partner) << c.name;
        EXPECT_EQ(item("NTIP_diler")->text(), c.dealer) << c.name;
        QStringList checkedItems;
        // The items are visited in the fixed order of radios and collected, so the check catches a
        // second checked item as well as a missing one.
        for (const QString &name : radios)
            if (form->menuItem(name)->isChecked())
                checkedItems << name;
        EXPECT_EQ(checkedItems, c.checkedItems) << c.name;
        EXPECT_EQ(checked("NTipOrg"), c.typeChecked) << c.name;
        EXPECT_EQ(GetOrgTypeFilterText(form->menuTree()), c.filterText) << c.name;
    }
}

TEST_F(MenuSetup, AccountingLinkNeedsTheMakersProgramAndTheSwitch)
{
    struct Case {
        const char *trans; // null: absent
        const char *automatic;
        bool on;
    } cases[] = {
        {"MWBUH", "1", true},
        {"MWBUH", "0", false},
        {"MAREL", "1", false},
        {nullptr, "1", false},
    };
    for (const Case &c : cases) {
        freshRun();
        if (c.trans)
            put("BUHTRANS", "TRANS", c.trans);
        put("MARELBUH", "TRANSAUTO", c.automatic);
        QList<bool> calls;
        MenuSetupServices().setAccountingLinkActive = [&calls](bool on) { calls << on; };
        LoadSettingsIntoMenus(form->menuTree());
        EXPECT_EQ(ProgramSettings().accountingLinkOn, c.on) << (c.trans ? c.trans : "none") << c.automatic;
        // In a fresh run a link that stays off produces no call, not a call with false.
        EXPECT_EQ(calls, c.on ? QList<bool>{true} : QList<bool>{}) << (c.trans ? c.trans : "none");
    }
}

TEST_F(MenuSetup, AnotherLoginSwitchesTheAccountingLinkOffBeforeItsOwnSettings)
{
    QList<bool> calls;
    MenuSetupServices().setAccountingLinkActive = [&calls](bool on) { calls << on; };
    put("BUHTRANS", "TRANS", "MWBUH");
    put("MARELBUH", "TRANSAUTO", "1");
    LoadSettingsIntoMenus(form->menuTree());
    LoadSettingsIntoMenus(form->menuTree());
    // The first load gives true and the second gives false, then true, as the link is dropped
    // before the settings are read again. With the switch now at 0 the third load gives only
    // false, and the fourth gives nothing because the link is already off.
    put("MARELBUH", "TRANSAUTO", "0");
    LoadSettingsIntoMenus(form->menuTree());
    LoadSettingsIntoMenus(form->menuTree());
    EXPECT_EQ(calls, QList<bool>({true, false, true, false}));
}

TEST_F(MenuSetup, DateItemsFollowTheSavedChoiceBeforeTheClosedPeriodLoads)
{
    put("Select", "Квартал", "1");
    put("Select", "Начало:Год", "2023");
    // Month 5 of 2023 lies in the second quarter, so the range checked below runs from 1 April to
    // 30 June 2023.
    put("Select", "Начало:Месяц", "5");
    // A date filter is in force (a second run of the set-up).
    item("N66")->setEnabled(true);
    item("N67")->setChecked(true);
    bool quarterCheckedFirst = false;
    // The mark is sampled while the set-up is running, which proves the order; looking at it
    // afterwards would not.
    MenuSetupServices().loadClosedPeriod = [&] { quarterCheckedFirst = checked("N210"); };

    // The date passed in lies in another year and quarter than the saved start, so a range built
    // from it would be noticed.
    LoadSettingsIntoMenus(form->menuTree(), QDate(2024, 3, 15));

    EXPECT_TRUE(quarterCheckedFirst);
    EXPECT_TRUE(checked("N53"));
    EXPECT_FALSE(checked("N67"));
    const TProgramSettings &settings = ProgramSettings();
    EXPECT_EQ(settings.dates.lower, QDate(2023, 4, 1));
    EXPECT_EQ(settings.dates.upper, QDate(2023, 6, 30));
    EXPECT_EQ(settings.searchDate, QDate(2023, 4, 1));
    // The sizes are compared first, as the loop below would pass without checking anything on an
    // empty list.
    ASSERT_EQ(settings.secondaryDates.size(), SecondaryDateRangeNames().size());
    for (const auto &range : settings.secondaryDates)
        EXPECT_EQ(range, std::make_pair(QDate(2023, 4, 1), QDate(2023, 6, 30)));
}

TEST_F(MenuSetup, SavedSettingsAndFilterSurviveARestart)
{
    put("Select", "Org", "1");
    put("Select", "Sl_Org", "ОРГ1");
    put("Select", "notbvidtov", "1");
    LoadSettingsAndMenus(*form);
    EXPECT_TRUE(checked("N38"));
    EXPECT_TRUE(checked("notbvidtov"));
    EXPECT_FALSE(checked("notbnazntov"));

    item("N38")->setChecked(false);
    item("N32")->setChecked(false);
    ProgramSettings().orgTypeCode = "К";
    // The value goes into the filter only. The first raw check shows that it is not written to the
    // Common section, yet it comes back into the filter in the next run.
    ProgramSettings().filter.values.insert("Partner_Small_Name", "ПАРТН");
    ProgramSettings().common.Znak_drb = 3;
    ProgramSettings().printer.Copier = 4;
    // The interval is changed on the poll object and not in the settings, so the saved 45 shows
    // that saving reads it from there.
    form->PollObject().SetInterval(45);
    SaveProgramSettings(*form);
    EXPECT_EQ(raw("Common", "Partner_Small_Name"), "<none>");
    EXPECT_EQ(raw("Common", "IntervalChange_Auto"), "45");

    // The next run.
    const QString folder = Config().clientFolder;
    form.reset();
    // The settings outlive the form, so they are reset by hand. Otherwise the checks would find
    // the values still in memory and prove nothing about the saving.
    ProgramSettings() = TProgramSettings();
    form = std::make_unique<TForm512>();
    // The new run must look in the same folder as the one that saved, or it would not find those
    // settings.
    Config().clientFolder = folder;
    LoadSettingsIntoMenus(form->menuTree());
    EXPECT_FALSE(checked("N38"));
    EXPECT_TRUE(checked("notbvidtov"));
    EXPECT_FALSE(checked("notbnazntov"));
    EXPECT_FALSE(checked("N32"));
    // The type code К was set without touching an item; after the restart it comes back as the
    // checked NTIP_POKUP.
    EXPECT_TRUE(checked("NTIP_POKUP"));
    EXPECT_TRUE(checked("NTipOrg"));
    EXPECT_EQ(ProgramSettings().filter.value("Sl_Org"), "ОРГ1");
    EXPECT_EQ(ProgramSettings().filter.value("Partner_Small_Name"), "ПАРТН");
    EXPECT_EQ(ProgramSettings().common.Znak_drb, 3);
    EXPECT_EQ(ProgramSettings().common.IntervalChange_Auto, 45);
    EXPECT_EQ(ProgramSettings().printer.Copier, 4);
}

TEST_F(MenuSetup, NumbersFollowTheDecimalsOfTheSettings)
{
    put("Common", "Znak_drb", "4");
    put("Common", "Colc_drb", "1");
    LoadSettingsAndMenus(*form);
    EXPECT_EQ(FormatSum(0, 255, 12.5), "12.5000");
    // 3.25 is exact in binary, so this is a true half: it is rounded up to 3.3, where rounding to
    // even would give 3.2.
    EXPECT_EQ(FormatQty(0, 255, 3.25), "3.3");
}

TEST_F(MenuSetup, FilterValuesChosenDuringTheRunAreSavedAtExit)
{
    put("Select", "Sl_Org", "ОРГ1");
    put("Select", "Sl_Contr", "К-1");
    LoadSettingsAndMenus(*form);
    EXPECT_EQ(OtborValues().OrgCode, "ОРГ1");
    EXPECT_EQ(OtborValues().Contract, "К-1");

    // A filter dialog changes the values of the global filter.
    OtborValues().OrgCode = "ОРГ2";
    OtborValues().ContractExcept = true;
    SaveProgramSettings(*form);
    EXPECT_EQ(raw("Select", "Sl_Org"), "ОРГ2");
    EXPECT_EQ(raw("Select", "Sl_Contr"), "К-1");
    EXPECT_EQ(raw("Select", "BesideSel_Contr"), "1");
}

} // namespace
} // namespace tvrx::test
