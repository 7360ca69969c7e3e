#pragma once
// The menu set-up from settings after the login, and the saving of the
// program settings at exit. The set-up reads the program settings into
// ProgramSettings() and fits the main menu to them, to the optional tables
// of the company database and to the fiscal-printer drivers; it runs again
// after a switch of database, server or user.
//
//   LoadSettingsAndMenus(form);  // after the login, before rights and desktop
//   ...
//   SaveProgramSettings(form);   // at exit with "Автосохранение установок"
//
// What the set-up needs of other parts of the program they register in
// MenuSetupServices(); an empty entry does nothing (no fiscal driver, no
// accounting link, no closed period, Russian menus).

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;

namespace mrl::print {
struct PageSetup;
}

namespace tvrx {

class TForm512;
class TMenuTree;

struct TMenuSetupServices {
    // The registered fiscal-printer driver classes whose library is present.
    std::function<QStringList()> fiscalRegistrList;
    // Whether the fiscal-printer object of the configured driver can be made.
    std::function<bool()> isFiscalRegistrReady;
    // Switches the automatic link of documents to the accounting program.
    std::function<void(bool on)> setAccountingLinkActive;
    // Loads the closed period; re-enables the date items of the filter or
    // applies the period.
    std::function<void()> loadClosedPeriod;
    // Switches the menu captions to Language (0 Russian, 1 the language file).
    std::function<void(int language)> setMenuLanguage;
    // The click on a radio item of an organisation type.
    std::function<void(QAction *item)> orgTypeClicked;
    // Whether TIP_ORG holds the own contact type of User. Unset: asked of
    // the company database on a free connection.
    std::function<bool(const QString &user)> hasOwnContactType;
    // The cash desk of the workstation chosen at start-up (CLIENT/KASSA).
    std::function<void()> chooseDeskKassa;
};
// Those of the current session (client/ClientSession.h).
TMenuSetupServices &MenuSetupServices();

// The whole set-up on the main window: the menu "Мои отчеты", the menus and
// settings (LoadSettingsIntoMenus), then the change notifications (sending
// switch and refresh interval), the reservation service, the periodic
// offline exchange and the page settings of grid printing. A failing test
// for a table propagates.
void LoadSettingsAndMenus(TForm512 &form);
// The menu part of the set-up: every step that reads settings and changes
// menu items or ProgramSettings(). Items the menu lacks are skipped.
void LoadSettingsIntoMenus(const TMenuTree &menus, const QDate &today = QDate::currentDate());

// Writes sections Common, Printer and Select of variraze.ini from
// ProgramSettings(), the check marks of the menu and the poll interval.
void SaveProgramSettings(TForm512 &form);
// The same from Menus with the refresh interval given.
void SaveProgramSettingsFrom(const TMenuTree &menus, int refreshIntervalSeconds);

// The page of a new report from the printer settings: the paper size
// unless it is the system's, the orientation and the margins.
void ApplyProgramPageSettings(mrl::print::PageSetup &setup);

// ---- organisation types ------------------------------------------------------------
// The standard names from Text; the items of the parts given take them.
void SetStandardOrgTypeNames(const TMenuTree &menus, const QString &text);
// The user types from the two texts; their radio items s0, s1 ... replace
// everything after the separator N135 of NTipOrg.
void BuildUserOrgTypeItems(const TMenuTree &menus, const QString &captions, const QString &codes);
// Checks the item of the chosen type code and sets the check mark of NTipOrg.
void CheckOrgTypeItem(const TMenuTree &menus);
// The caption of the chosen organisation type; empty when none is chosen.
QString GetOrgTypeFilterText(const TMenuTree &menus);
QString GetOrgTypeFilterText(); // of the main window

// The flat menu look on or off as Xpmenu1_Active says; NXpMenu shows it.
void ApplyMenuLook(const TMenuTree &menus);

// The number of fiscal-printer drivers present; true when above 0.
bool CountFiscalDrivers(int &count);

// ---- menu routines ------------------------------------------------------------------
// Removes and frees every item of Menu after the item named After.
void DeleteMenuItemsAfter(QMenu *menu, const QString &after);
// Appends a checkable radio item Name with Caption in group GroupIndex.
QAction *AddRadioMenuItem(QMenu *menu, const QString &name, const QString &caption, int groupIndex);
// Sets the check mark of Item; checking a radio item (one with a group
// index) unchecks the other items of its group in the same menu.
void CheckMenuItem(QAction *item, bool checked);
// Whether an item of Menu after the item named After is checked.
bool AnyItemCheckedAfter(const QMenu *menu, const QString &after);

} // namespace tvrx
