/*
 * Loads the program's settings into the main menu and the session's services, and writes them back
 * from there. LoadSettingsIntoMenus fills ProgramSettings section by section and derives item
 * states, organisation types, look and filter from it. LoadSettingsAndMenus wraps it and passes
 * the results to the mail slot, the poll, the reservation service and the exchange.
 * SaveProgramSettingsFrom goes the other way, collecting marks and filter values before it saves.
 * The set-up may run again for another login, so it clears marks and items that an earlier run
 * left. Items are looked up by name, and a missing one is skipped.
 */
#include "tvrx_cs/shell/MenuSetup.h"

#include "client/ClientSession.h"

#include "tvrx_cs/core/model/PartnerDebt.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "platform/base/Errors.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "client/MailSlot.h"
#include "client/MailSlotThread.h"
#include "tvrx_cs/shell/MenuTree.h"
#include "client/ModuleServices.h"
#include "tvrx_cs/shell/StartupSteps.h"

#include "platform/db/Db.h"
#include "platform/print/Report.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace tvrx {

namespace {

// The radio items of the standard organisation types 1..5.
const char *const kStandardTypeItems[] = {"NTIP_PARTNER", "NTIP_diler", "NTip_Postav", "NTIP_POKUP", "NTIP_MOI"};

constexpr int kOrgTypeGroup = 10;

QAction *find(const TMenuTree &menus, const char *name)
{
    return menus.item(QString::fromLatin1(name));
}

void setVisible(const TMenuTree &menus, const char *name, bool visible)
{
    if (QAction *item = find(menus, name))
        item->setVisible(visible);
}

void setEnabled(const TMenuTree &menus, const char *name, bool enabled)
{
    if (QAction *item = find(menus, name))
        item->setEnabled(enabled);
}

void setChecked(const TMenuTree &menus, const QString &name, bool checked)
{
    // Goes through CheckMenuItem, so that checking a radio item also clears the others of its
    // group.
    if (QAction *item = menus.item(name))
        CheckMenuItem(item, checked);
}

// The filter item's mark as the session holds it.
bool sessionMark(QAction *item)
{
    FollowMenuItemCheck(item);
    return SessionFilterMenu().IsChecked(item->objectName());
}

bool isChecked(const TMenuTree &menus, const char *name)
{
    const QAction *item = find(menus, name);
    return item && item->isChecked();
}

// Qt reports a hidden item as disabled: its own state shows once it is visible.
bool showIfEnabled(QAction *item)
{
    item->setVisible(true);
    if (!item->isEnabled())
        item->setVisible(false);
    return item->isVisible();
}

bool defaultHasOwnContactType(const QString &user)
{
    mrl::db::Database db = GetFreeDatabase();
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM TIP_ORG WHERE SIGNIFIC = :user AND INT1 IS NULL"),
                     {{QStringLiteral("user"), user}})
               .toInt()
        > 0;
}

void setupFiscalMenu(const TMenuTree &menus)
{
    const TMenuSetupServices &services = MenuSetupServices();
    // The family of the operating system always allows the driver here.
    bool canOpen = services.isFiscalRegistrReady && services.isFiscalRegistrReady();
    bool fiscalVisible = true;
    // With a ready driver the menu is visible and usable. Otherwise the drivers are counted: none
    // hides the menu, exactly one can be opened at once, and with two or more the menu and
    // NFrSetup are available but NFrInit stays disabled.
    if (!canOpen) {
        int drivers = 0;
        CountFiscalDrivers(drivers);
        fiscalVisible = drivers >= 1;
        canOpen = drivers == 1;
    }
    setEnabled(menus, "NFrInit", canOpen);
    setVisible(menus, "NFiscal", fiscalVisible);
    setEnabled(menus, "NFrSetup", fiscalVisible);
    for (const char *name : {"NFrCloseSession", "NFrReinit", "NFrBox", "NFrPushMoney", "NFrTakeMoney",
                             "NFrAmountInBox", "NFrXreport"})
        setEnabled(menus, name, canOpen);
}

void loadCommon(const TMenuTree &menus, TProgramSettings &settings, const QDate &today)
{
    TCommonSettings &common = settings.common;
    // Comes first: the look, the language, the marks and the contact type below are all taken from
    // these values.
    LoadCommonSettings(TSaveConfig::Create(DestWorkstation, QStringLiteral("Common")), common, OwnFirmKey(Config()),
                       today);
    PublishStockTestSettings(common);

    if (common.vistex)
        for (const char *name : {"NDOPINF", "N134"})
            if (QAction *item = find(menus, name))
                item->setText(QStringLiteral("Тип оборудования"));

    // Cleared before the test, so the name of an earlier user does not remain when this one has no
    // contact type.
    settings.ownContactType.clear();
    if (common.SLCTSPRKTK) {
        const TMenuSetupServices &services = MenuSetupServices();
        const QString user = Config().userName;
        const bool found = services.hasOwnContactType ? services.hasOwnContactType(user)
                                                      : defaultHasOwnContactType(user);
        if (found)
            settings.ownContactType = user;
    }

    ApplyMenuLook(menus);
    if (common.Lang == 1 && MenuSetupServices().setMenuLanguage)
        MenuSetupServices().setMenuLanguage(1);

    setChecked(menus, QStringLiteral("NFKEYVISIBLE"), common.NFkeyVisible);
    setChecked(menus, QStringLiteral("NAutoSave"), common.NAutoSave);
    setChecked(menus, QStringLiteral("N32"), common.N32);
}

void restoreFilter(const TMenuTree &menus, TProgramSettings &settings, const QDate &today)
{
    static const char *const dateItems[] = {"N52", "N53", "N54", "N55", "N56", "N94", "N67", "N68", "N69",
                                            "N70", "N71", "N72", "N73", "N74", "N75", "N76", "N77", "N78",
                                            "N17", "N210", "N310", "N410"};
    // Marks of an earlier set-up go first; RestoreFilterDates then names the items to check for
    // the saved dates.
    for (const char *name : dateItems)
        if (QAction *item = find(menus, name))
            item->setChecked(false);

    const TSaveConfig select = TSaveConfig::Create(DestWorkstation, QStringLiteral("Select"));
    const QAction *clearDates = find(menus, "N66");
    settings.dates = RestoreFilterDates(select, today, clearDates && clearDates->isEnabled());
    for (const QString &name : settings.dates.checkedItems)
        setChecked(menus, name, true);
    if (MenuSetupServices().loadClosedPeriod)
        MenuSetupServices().loadClosedPeriod();

    LoadSavedFilter(select, settings.filter);
    // The global filter works on these values from now on.
    OtborValuesFromKeys(settings.filter.values, settings.filter.options, OtborValues());
    for (auto it = settings.filter.checks.cbegin(); it != settings.filter.checks.cend(); ++it)
        if (QAction *item = menus.item(it.key()))
            item->setChecked(it.value());
    for (const QString &key : SwitchKeys()) {
        const QStringList items = SwitchItems(key);
        // A switch is one number spread over several items: value 1 with three items checks the
        // second and unchecks the first and third. A key that is not in switches gives 0 and so
        // the first item.
        const int value = settings.filter.switches.value(key);
        for (int i = 0; i < items.size(); ++i)
            setChecked(menus, items.at(i), i == value);
    }
    // Must precede CheckOrgTypeItem, which reads the code from the settings.
    settings.orgTypeCode = settings.filter.value(QStringLiteral("SelTypeOrg"));
    CheckOrgTypeItem(menus);
}

} // namespace

TMenuSetupServices &MenuSetupServices()
{
    // The hooks belong to the current session. Each may be empty, so the callers here test a hook
    // before they call it.
    return TClientSession::Current().Part<TMenuSetupServices>();
}

// ---- the set-up ----------------------------------------------------------------------

void LoadSettingsAndMenus(TForm512 &form)
{
    StartupSteps().RebuildMyReportsMenu(form);
    // The services below work from what this call loads, so it has to come before them.
    LoadSettingsIntoMenus(form.menuTree());
    FollowMenuChecks(form);

    const TProgramSettings &settings = ProgramSettings();
    try {
        form.MailSlot().SetActive(settings.common.Send_Auto);
    } catch (const mrl::Error &e) {
        // The program works on without notifications.
        ShowError(e.message());
    }
    // The clamp comes before the narrowing to quint16, which would wrap: 70000 would turn into
    // 4464 and -1 into 65535, where the clamp gives 65535 and 0.
    form.PollObject().SetInterval(quint16(std::clamp(settings.common.IntervalChange_Auto, 0, 65535)));
    if (HasReservationService() && settings.common.CheckBoxOtpuskNet)
        ReservationService().SetActive(true);
    form.SetAutoExchange(settings.salesHall.CheckBoxAuto, settings.salesHall.SpinEditInterval);
    // Registered as a function that reads the settings when it is called, so later changes to them
    // count too.
    GridPrintServices().applyReportPageSettings = ApplyProgramPageSettings;
}

void ApplyProgramPageSettings(mrl::print::PageSetup &setup)
{
    const TProgramSettings &settings = ProgramSettings();
    static const QPageSize::PageSizeId sizes[] = {QPageSize::Letter, QPageSize::Legal, QPageSize::A3, QPageSize::A4,
                                                  QPageSize::A5};
    // Sizes run from 1 to 5, so 4 picks sizes[3], A4. Any other number leaves the paper as the
    // caller set it, while orientation and margins are always replaced.
    const int size = settings.printer.Printer_SIZE;
    if (size >= 1 && size <= 5)
        setup.paper = sizes[size - 1];
    setup.orientation = settings.printer.Printer_Portret ? QPageLayout::Portrait : QPageLayout::Landscape;
    const TCommonSettings &c = settings.common;
    setup.marginsMm = QMarginsF(c.LeftMargin, c.TopMargin, c.RightMargin, c.BottomMargin);
}

void LoadSettingsIntoMenus(const TMenuTree &menus, const QDate &today)
{
    IStartupSteps &steps = StartupSteps();
    TProgramSettings &settings = ProgramSettings();

    setVisible(menus, "NFastRepSet", steps.TableExists(QStringLiteral("FR_MENU")));
    for (const char *name : {"NPlaceOrders", "NPackOrders", "NCheckOrders", "NInventOrders"})
        setVisible(menus, name, false);
    setVisible(menus, "NReestrInv", steps.TableExists(QStringLiteral("SCM_TOMOVE")));
    setupFiscalMenu(menus);
    setVisible(menus, "NAlco", false);

    settings.serverVersion7 = Config().serverKind != ServerKindSql6;
    SetCommandGuard(false);

    // Reports 1 and 2 set their options up afresh at their first opening.
    for (const QString &section : {QStringLiteral("SetMoveotchet"), QStringLiteral("SetOrgOtchet")})
        TSaveConfig::Create(DestWorkstation, section).WriteBool(QStringLiteral("FirstIni"), true);

    LoadRegisterSettings(TSaveConfig::Create(DestWorkstation, QStringLiteral("ReestrNakl:common")),
                         settings.registers);
    LoadOrganizationSettings(TSaveConfig::Create(DestWorkstation, QStringLiteral("Organization")),
                             settings.organization);
    // Rebuilt from the organisation settings just loaded, and before restoreFilter, whose
    // CheckOrgTypeItem looks through the marks of this menu.
    BuildUserOrgTypeItems(menus, settings.organization.Pages, settings.organization.codPages);
    SetStandardOrgTypeNames(menus, settings.organization.standartPages);
    PartnerDebtValues().clear();

    loadCommon(menus, settings, today);
    GridPrintMethod = settings.common.Tools_printing;

    LoadSalesHallSettings(TSaveConfig::Create(DestShared, QStringLiteral("TORGZAL")), settings.salesHall);
    LoadPrinterSettings(TSaveConfig::Create(DestWorkstation, QStringLiteral("Printer")), settings.printer);
    settings.accounting.TRANSAUTO =
        TSaveConfig::Create(DestWorkstation, QStringLiteral("MARELBUH")).ReadBool(QStringLiteral("TRANSAUTO"), false);
    settings.accounting.TRANS = TSaveConfig::Create(DestWorkstation, QStringLiteral("BUHTRANS"))
                                    .ReadString(QStringLiteral("TRANS"), QStringLiteral("MAREL"));

    // "MW": the maker's accounting program takes documents as they are saved.
    // A link the previous login left on goes off first: what it holds was
    // made for that database and user.
    const bool linkWasOn = settings.accountingLinkOn;
    // Needs both a name that starts with MW and the automatic transfer switched on. The default
    // name MAREL starts with MA, so the link is off without a setting.
    settings.accountingLinkOn =
        settings.accounting.TRANS.left(2) == QLatin1String("MW") && settings.accounting.TRANSAUTO;
    if (const auto &setLink = MenuSetupServices().setAccountingLinkActive) {
        // A link that was on and is still wanted is switched off and on again, not left running.
        if (linkWasOn)
            setLink(false);
        if (settings.accountingLinkOn)
            setLink(true);
    }

    restoreFilter(menus, settings, today);

    if (QAction *separator = find(menus, "N123")) {
        bool any = false;
        for (const char *name : {"NPartPost", "NSelPartia", "NSelSrokGodn"})
            if (const QAction *item = find(menus, name))
                any = any || item->isVisible();
        separator->setVisible(any);
    }
    settings.secondaryDates.clear();
    // The secondary ranges start out equal to the main one, so restoreFilter has to have set the
    // dates by now.
    for (const QString &name : SecondaryDateRangeNames())
        settings.secondaryDates.insert(name, {settings.dates.lower, settings.dates.upper});
    setVisible(menus, "nexport", true);
    settings.searchDate = settings.dates.lower;
    settings.searchSum = 0;
    settings.sharedDialogMode = 0;
    if (QAction *lots = find(menus, "NPartia"))
        showIfEnabled(lots);
}

// ---- saving ------------------------------------------------------------------------------

void SaveProgramSettings(TForm512 &form)
{
    // The interval is taken from the running poll rather than from the settings, so what is saved
    // is what is in use.
    SaveProgramSettingsFrom(form.menuTree(), form.PollObject().GetInterval());
}

void SaveProgramSettingsFrom(const TMenuTree &menus, int refreshIntervalSeconds)
{
    TProgramSettings &settings = ProgramSettings();
    TCommonSettings &common = settings.common;
    const auto fromItem = [&menus](const char *name, bool &value) {
        // A missing item leaves the loaded value in place, so it is saved unchanged.
        if (const QAction *item = find(menus, name))
            value = item->isChecked();
    };
    fromItem("NFKEYVISIBLE", common.NFkeyVisible);
    fromItem("NAutoSave", common.NAutoSave);
    fromItem("N32", common.N32);
    common.IntervalChange_Auto = refreshIntervalSeconds;
    {
        TSaveConfig section = TSaveConfig::Create(DestWorkstation, QStringLiteral("Common"));
        SaveCommonSettings(section, common, OwnFirmKey(Config()));
    }
    {
        TSaveConfig section = TSaveConfig::Create(DestWorkstation, QStringLiteral("Printer"));
        SavePrinterSettings(section, settings.printer);
    }

    TSavedFilter &filter = settings.filter;
    // The values the user chose during the run live in the global filter.
    OtborValuesToKeys(OtborValues(), filter.values, filter.options);
    for (const auto &[key, name] : FilterCheckKeys())
        if (QAction *item = menus.item(name))
            filter.checks.insert(name, sessionMark(item));
    for (const QString &key : SwitchKeys()) {
        QHash<QString, bool> checked;
        bool any = false;
        for (const QString &name : SwitchItems(key))
            if (QAction *item = menus.item(name)) {
                checked.insert(name, sessionMark(item));
                any = true;
            }
        // If none of the switch's items exists, the loaded value is kept; SwitchValueFromChecks
        // would otherwise have to answer from an empty set of marks.
        if (any)
            filter.switches.insert(key, SwitchValueFromChecks(key, checked));
    }
    // The current type code is kept in orgTypeCode, so it is put in after OtborValuesToKeys has
    // written the values and cannot be overwritten by it.
    filter.values.insert(QStringLiteral("SelTypeOrg"), settings.orgTypeCode);
    TSaveConfig section = TSaveConfig::Create(DestWorkstation, QStringLiteral("Select"));
    SaveSavedFilter(section, filter);
}

// ---- organisation types ----------------------------------------------------------------------

void SetStandardOrgTypeNames(const TMenuTree &menus, const QString &text)
{
    TOrgTypes &types = ProgramSettings().orgTypes;
    types.SetStandardNames(text);
    // The first part of the list has no item here: "a,b,c" has three parts, so i runs over 1 and 2
    // and renames the first two standard items. A text without a comma renames none.
    const qsizetype parts = text.split(u',').size();
    for (int i = 1; i < 6 && i < parts; ++i)
        if (QAction *item = find(menus, kStandardTypeItems[i - 1]))
            item->setText(types.names[i]);
}

void BuildUserOrgTypeItems(const TMenuTree &menus, const QString &captions, const QString &codes)
{
    TOrgTypes &types = ProgramSettings().orgTypes;
    types.SetUserTypes(captions, codes);
    QMenu *menu = menus.menu(QStringLiteral("NTipOrg"));
    if (!menu)
        return;
    // The items of the previous build go first, so repeated set-ups do not pile them up; N135 and
    // what stands before it stay.
    DeleteMenuItemsAfter(menu, QStringLiteral("N135"));
    for (int i = 0; i < types.userCaptions.size(); ++i) {
        QAction *item = AddRadioMenuItem(menu, QStringLiteral("s%1").arg(i), types.userCaptions.at(i), kOrgTypeGroup);
        // The item is also the context object, so the connection ends when DeleteMenuItemsAfter
        // deletes it. The hook is looked up at the click, so one installed later is used.
        QObject::connect(item, &QAction::triggered, item, [item] {
            if (MenuSetupServices().orgTypeClicked)
                MenuSetupServices().orgTypeClicked(item);
        });
    }
}

void CheckOrgTypeItem(const TMenuTree &menus)
{
    TProgramSettings &settings = ProgramSettings();
    // A reference to the setting itself, which the clear() below empties; it must not be read
    // after that.
    const QString &code = settings.orgTypeCode;
    // Only a one-character code can be a standard one; its position in StandardCodes is the index
    // of its item, 0 being NTIP_PARTNER. Other codes give -1.
    const qsizetype standard = code.size() == 1 ? TOrgTypes::StandardCodes.indexOf(code) : -1;
    if (standard >= 0)
        setChecked(menus, QString::fromLatin1(kStandardTypeItems[standard]), true);
    // A checked NNotTypeorg wins over the code: the mark of NTipOrg goes off and the code is
    // emptied. Otherwise NTipOrg is marked when some item after N127 is.
    if (isChecked(menus, "NNotTypeorg")) {
        setChecked(menus, QStringLiteral("NTipOrg"), false);
        settings.orgTypeCode.clear();
    } else {
        setChecked(menus, QStringLiteral("NTipOrg"),
                   AnyItemCheckedAfter(menus.menu(QStringLiteral("NTipOrg")), QStringLiteral("N127")));
    }
}

QString GetOrgTypeFilterText(const TMenuTree &menus)
{
    const TProgramSettings &settings = ProgramSettings();
    const QString &code = settings.orgTypeCode;
    const qsizetype standard = code.size() == 1 ? TOrgTypes::StandardCodes.indexOf(code) : -1;
    // A standard type is named as its menu item is, without the & that marks the shortcut letter;
    // a user type, or a missing item, gets its caption from the type list.
    if (standard >= 0)
        if (const QAction *item = find(menus, kStandardTypeItems[standard]))
            return QString(item->text()).remove(u'&');
    return settings.orgTypes.CaptionOf(code);
}

QString GetOrgTypeFilterText()
{
    // Without a main window there are no menu captions to read, so the type list alone answers.
    if (const TForm512 *form = MainForm())
        return GetOrgTypeFilterText(form->menuTree());
    return ProgramSettings().orgTypes.CaptionOf(ProgramSettings().orgTypeCode);
}

// ---- look and drivers ---------------------------------------------------------------------------

void ApplyMenuLook(const TMenuTree &menus)
{
    const bool flat = ProgramSettings().common.Xpmenu1_Active;
    if (QMenuBar *bar = menus.bar()) {
        bar->setProperty("flatLook", flat);
        // An empty style sheet brings back the standard look when the flat one is switched off.
        bar->setStyleSheet(flat ? QStringLiteral("QMenuBar { border: none; }"
                                                 "QMenuBar::item:selected, QMenu::item:selected {"
                                                 " background: palette(highlight); color: palette(highlighted-text); }"
                                                 "QMenu { border: 1px solid palette(mid); }")
                                : QString());
    }
    setChecked(menus, QStringLiteral("NXpMenu"), flat);
}

bool CountFiscalDrivers(int &count)
{
    const TMenuSetupServices &services = MenuSetupServices();
    count = services.fiscalRegistrList ? int(services.fiscalRegistrList().size()) : 0;
    return count > 0;
}

// ---- menu routines --------------------------------------------------------------------------------

void DeleteMenuItemsAfter(QMenu *menu, const QString &after)
{
    if (!menu)
        return;
    bool found = false;
    // actions() returns a list of its own, so removing items from the menu does not disturb the
    // loop.
    for (QAction *action : menu->actions()) {
        if (found) {
            menu->removeAction(action);
            // Only actions that the menu owns are deleted; one that belongs elsewhere is just
            // taken out of this menu.
            if (action->parent() == menu)
                delete action;
        } else if (QString::compare(action->objectName(), after, Qt::CaseInsensitive) == 0) {
            found = true;
        }
    }
}

QAction *AddRadioMenuItem(QMenu *menu, const QString &name, const QString &caption, int groupIndex)
{
    // The menu becomes the item's parent, which lets DeleteMenuItemsAfter delete it later.
    QAction *item = menu->addAction(caption);
    item->setObjectName(name);
    item->setCheckable(true);
    item->setProperty("groupIndex", groupIndex);
    FollowMenuItemCheck(item);
    return item;
}

void CheckMenuItem(QAction *item, bool checked)
{
    // An action that is not checkable cannot show a mark, so this comes first.
    item->setCheckable(true);
    item->setChecked(checked);
    // An item without the property gives 0, which means no group. Unchecking an item never touches
    // the others.
    const int group = item->property("groupIndex").toInt();
    if (!checked || group == 0)
        return;
    // The group reaches only across the menus that hold the item: with group 10, checking s1
    // unchecks s0 beside it, but not an item of group 10 in another menu.
    for (QObject *holder : item->associatedObjects())
        if (auto *menu = qobject_cast<QMenu *>(holder))
            for (QAction *other : menu->actions())
                if (other != item && other->property("groupIndex").toInt() == group)
                    other->setChecked(false);
}

bool AnyItemCheckedAfter(const QMenu *menu, const QString &after)
{
    if (!menu)
        return false;
    bool found = false;
    for (const QAction *action : menu->actions()) {
        // Tested before the name is compared, so the mark of the item named by After does not
        // itself count.
        if (found && action->isChecked())
            return true;
        if (QString::compare(action->objectName(), after, Qt::CaseInsensitive) == 0)
            found = true;
    }
    return false;
}

} // namespace tvrx
