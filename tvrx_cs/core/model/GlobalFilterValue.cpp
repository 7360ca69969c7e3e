/*
 * Takes a read-only snapshot of a filter menu as one comparable value. Each switch group gives the
 * index of its checked item, cast straight to the choice enum, and each condition item gives a
 * bool, so two snapshots can be compared with ==.
 */
#include "tvrx_cs/core/model/GlobalFilterValue.h"

#include "tvrx_cs/core/model/FilterItems.h"
#include "tvrx_cs/core/model/FilterMenu.h"

namespace tvrx {

namespace {

bool filterItemChecked(const IFilterMenu &menu, const char *name)
{
    return menu.IsChecked(QString::fromLatin1(name));
}

// The cast needs the group's items in the order of the enum: index 2 becomes Not. Reordering one
// without the other would change the meaning with no compile error.
TSwitchChoice switchChoiceOf(const IFilterMenu &menu, const TSwitchGroup &group)
{
    return TSwitchChoice(CheckedSwitchIndex(menu, group));
}

} // namespace

TGlobalFilter ReadGlobalFilter(const IFilterMenu &menu)
{
    TGlobalFilter filter;
    filter.paid = TPaidChoice(CheckedSwitchIndex(menu, PaidGroup));
    filter.returned = switchChoiceOf(menu, ReturnedGroup);
    filter.marked = switchChoiceOf(menu, MarkedGroup);
    filter.accounted = switchChoiceOf(menu, AccountedGroup);
    filter.cash = switchChoiceOf(menu, CashGroup);
    filter.currency = switchChoiceOf(menu, CurrencyGroup);
    filter.organization = filterItemChecked(menu, filter_item::Organization);
    filter.contract = filterItemChecked(menu, filter_item::Contract);
    filter.opKind = filterItemChecked(menu, filter_item::OpKind);
    filter.infoSource = filterItemChecked(menu, filter_item::InfoSource);
    filter.article = filterItemChecked(menu, filter_item::Article);
    filter.lot = filterItemChecked(menu, filter_item::Lot);
    filter.sum = filterItemChecked(menu, filter_item::Sum);
    filter.expiry = filterItemChecked(menu, filter_item::Expiry);
    // One checked date kind is enough; once dates is true, || no longer asks the menu.
    for (const char *item : filter_item::DateKinds)
        filter.dates = filter.dates || filterItemChecked(menu, item);
    return filter;
}

} // namespace tvrx
