#pragma once
// The plain logic of the filter menu's commands: the three-way switches,
// the organisation type, "Снять все отборы кроме даты", the information
// source imposed by the rights, the groups and subgroups of goods, and the
// service command that deletes the articles never used. The main window's
// handlers (FilterCommands.h) call these and then refresh the filtered
// windows when something changed.

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace mrl::db {
class Database;
}

namespace tvrx {

class IFilterMenu;
struct TOtborValues;

using TRightCheck = std::function<bool(const QString &function)>;

// Unchecks Item only when it is visible and enabled.
void UncheckIfAvailable(IFilterMenu &menu, const QString &item);

// A click of a switch item: nothing (false) when it is checked already or
// belongs to no switch group; else it alone of its group is checked and the
// buttons of the group follow (true).
bool ClickSwitchItem(IFilterMenu &menu, const QString &item);

// The fixed organisation-type items with their letters, then s0 .. s19.
extern const char *const OrgTypeItems[26];
extern const int OrgTypeItemCount;
// A click of an organisation-type item; UserLetters are the letters of the
// user items s0, s1, ... in order. False when nothing changed.
bool ClickOrgTypeItem(IFilterMenu &menu, TOtborValues &values, const QString &item, const QStringList &userLetters);

// "Снять все отборы кроме даты": every condition but the dates switched off
// (a locked information source stays), the switches back to their first
// items. Values are kept.
void ClearAllButDates(IFilterMenu &menu, TOtborValues &values, const TRightCheck &allowed);

// The information source imposed on users without "NSpect_doc" (their
// database user name, exact) or without "NSpect_otdel" (the department
// suffix of the name, partial); N41 is then checked and disabled.
void ApplyInfoSourceLock(IFilterMenu &menu, TOtborValues &values, const TRightCheck &allowed,
                         const QString &dbUserName);

// Groups and subgroups of goods (NGRPGR a path, NPGR1 groups of one level).
struct TGroupChoiceIO {
    // The path of the group selected in the goods list, six levels; nothing
    // when that window does not show its tree.
    std::optional<std::array<QString, 6>> selectedPath;
    // The refusals (a beep and the text).
    std::function<void(const QString &)> refuse;
    // The question; returns 0 yes, 1 no, 2 cancel.
    std::function<int(const QString &)> ask;
};
// True when the filter changed (the caller refreshes).
bool ChooseGoodsGroups(IFilterMenu &menu, TOtborValues &values, const QString &item, const TGroupChoiceIO &io);

// The first entry of the organisation-type list of the report on settlements
// by documents: "Орг." and the code (12 characters in all) while the
// organisation condition is on, else "Все".
QString OrgTypeListEntry(const IFilterMenu &menu, const TOtborValues &values);

// Deletes through I_DELETE_UNUSED_GOODS (one transaction, the login's right
// and warehouses) the articles of the chosen warehouses with a start
// quantity 0 that no kit, document line, archived line or lot names,
// together with their prices. Ids empty with All false deletes nothing.
void DeleteUnusedArticles(const mrl::db::Database &db, bool allWarehouses, const QStringList &warehouseIds);

} // namespace tvrx
