#pragma once
// The reference-book filters of the main window turned into query conditions
// and into the text the rights editor shows.

#include "tvrx_cs/core/model/OtborValues.h"
#include "client/SqlCondition.h"

#include <QList>
#include <QString>

namespace tvrx {

// ---- Reference-book filters of the main window -------------------------------

// A menu item of the filter: its component name and whether it is checked.
struct TMenuFilterItem {
    QString Name;
    bool Checked = false;
};

// The SQL view of one reference-book filter item: which parameter, value
// and kind of test its condition uses. Items are recognised by component
// name without regard to case: NVidDeat, Nvidoper, NTipPart, N39, NDOPINF,
// NTipOrg, NGORODBANK, N38, N41. Any other name gives Valid false.
class TOtborMenuParams {
public:
    TOtborMenuParams() = default;
    TOtborMenuParams(const QString &itemName, const TOtborValues &values);

    bool Valid = false;
    QString ParamName;
    QString Value;
    bool Exact = false;
    bool Prefix = false;
    bool Negate = false;
};

// When Item is checked, adds to Where the test of FieldExpr (SQL text of the
// program, see SqlCondition.h) against the item's value, NULL taken as the
// empty string: equality when exact, the beginning of the text when prefix,
// else the value anywhere in the text; negated when the item says so. The
// parameter keeps the item's name ("sl_org", "selviddeat" ...). Raises
// mrl::InternalError for a checked item that is not a reference-book filter.
void AddMenuFilterCondition(const TMenuFilterItem &item, const TOtborValues &values,
                            SqlCondition &where, const QString &fieldExpr);

// The text the rights editor shows for the filters: DateText (the date part
// of the main window's filter text) on the first line, then one line for
// each checked reference-book item. Lines end with "\r\n". Items missing
// from Items count as unchecked.
QString DescribeMenuFilters(const TOtborValues &values, const QList<TMenuFilterItem> &items,
                            const QString &dateText);

} // namespace tvrx
