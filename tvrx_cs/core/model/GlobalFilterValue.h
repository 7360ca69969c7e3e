#pragma once
// The global document filter as a value: the item chosen in each switch
// group and which conditions are on. With the condition values
// (TOtborValues) it is all the procedures' parameters are built from
// (OtborInfo.h). ReadGlobalFilter takes it from a filter menu: the
// session's (SessionFilterMenu), which the main window's items
// (FilterItems.h) mirror, or a test's own.

#include <QtGlobal>

namespace tvrx {

class IFilterMenu;

// The item chosen in a three-way switch group, in the group's order:
// both, only those that are, only those that are not. None: no item of the
// group is checked (the snapshot then keeps what it had).
enum class TSwitchChoice : qint8 { None = -1, Both = 0, Only = 1, Not = 2 };
// The paid group has three finer items beyond the three-way switch.
enum class TPaidChoice : qint8 {
    None = -1, Both = 0, Paid = 1, Unpaid = 2, PartlyPaid = 3, FullyUnpaid = 4, PaidOrPartly = 5
};

struct TGlobalFilter {
    TPaidChoice paid = TPaidChoice::Both;
    TSwitchChoice returned = TSwitchChoice::Both;
    TSwitchChoice marked = TSwitchChoice::Both;
    TSwitchChoice accounted = TSwitchChoice::Both;
    TSwitchChoice cash = TSwitchChoice::Both;
    TSwitchChoice currency = TSwitchChoice::Both; // only roubles, only currency
    bool organization = false;
    bool contract = false;
    bool opKind = false;
    bool infoSource = false;
    bool article = false;
    bool lot = false;
    bool sum = false;
    bool expiry = false;
    bool dates = false; // a date kind item is checked

    bool operator==(const TGlobalFilter &) const = default;
};

TGlobalFilter ReadGlobalFilter(const IFilterMenu &menu);

} // namespace tvrx
