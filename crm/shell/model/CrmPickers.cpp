/*
 * Keeps the hooks through which lower windows open choices and jump to records, one process-wide
 * slot per hook and a table of pickers keyed by book. Setters move a function into its slot, and
 * the calling functions test the slot first, since calling an empty std::function throws. With
 * nothing installed, the choosing functions return false and the others do nothing.
 */
#include "crm/shell/model/CrmPickers.h"

#include <QHash>

namespace crm {
namespace {

// The static is built at the first call, so a picker can be installed from any start-up code
// regardless of initialisation order. The other slots work the same way.
QHash<TCrmPick, TCrmPicker> &pickers()
{
    static QHash<TCrmPick, TCrmPicker> all;
    return all;
}

TGoToOrganiz &goToOrganiz()
{
    static TGoToOrganiz proc;
    return proc;
}

TShowCallerCard &callerCard()
{
    static TShowCallerCard proc;
    return proc;
}

TOrganizChooser &organizChooser()
{
    static TOrganizChooser chooser;
    return chooser;
}

TDaysSinceContact &daysSinceContact()
{
    static TDaysSinceContact proc;
    return proc;
}

TCrmTwoLevelPicker &twoLevel()
{
    static TCrmTwoLevelPicker picker;
    return picker;
}

bool pickTwoLevel(const char *stem, TCrmSession &session, QString &group, QString &subgroup, QWidget *parent)
{
    return twoLevel() && twoLevel()(session, QString::fromLatin1(stem), group, subgroup, parent);
}

} // namespace

void SetTwoLevelPicker(TCrmTwoLevelPicker picker)
{
    twoLevel() = std::move(picker);
}

bool SelectInfoSource(TCrmSession &session, QString &group, QString &subgroup, QWidget *parent)
{
    return pickTwoLevel("SOURCE_INFO", session, group, subgroup, parent);
}

bool SelectSphere(TCrmSession &session, QString &group, QString &subgroup, QWidget *parent)
{
    return pickTwoLevel("SPHERE", session, group, subgroup, parent);
}

void SetDaysSinceContactProc(TDaysSinceContact proc)
{
    daysSinceContact() = std::move(proc);
}

void ApplyDaysSinceContact(const QString &lower, const QString &upper, bool on)
{
    if (daysSinceContact())
        daysSinceContact()(lower, upper, on);
}

void SetCallerCardProc(TShowCallerCard proc)
{
    callerCard() = std::move(proc);
}

bool CallerCardAvailable()
{
    return bool(callerCard());
}

void ShowCallerCardOf(const QString &code)
{
    if (callerCard() && !code.isEmpty())
        callerCard()(code);
}

void SetGoToOrganizProc(TGoToOrganiz proc)
{
    goToOrganiz() = std::move(proc);
}

void GoToOrganiz(const QString &code, int page, int recordId)
{
    if (goToOrganiz())
        goToOrganiz()(code, page, recordId);
}

void SetOrganizChooser(TOrganizChooser chooser)
{
    organizChooser() = std::move(chooser);
}

bool OrganizChosen(TCrmSession &session, QString &code, QString &name, QWidget *parent)
{
    return organizChooser() && organizChooser()(session, code, name, parent);
}

void SetCrmPicker(TCrmPick which, TCrmPicker picker)
{
    // Replaces a picker set earlier for the same book. One set for the four group and subgroup
    // values is not consulted, as PickFromBook sends those to the two-level picker.
    pickers().insert(which, std::move(picker));
}

bool PickFromBook(TCrmPick which, TCrmSession &session, QString &value, QWidget *parent)
{
    QString group, subgroup;
    switch (which) {
    case TCrmPick::InfoSourceGroup:
    case TCrmPick::InfoSourceSubgroup:
    case TCrmPick::SphereGroup:
    case TCrmPick::SphereSubgroup: {
        // SphereSubgroup, for example, makes source false, so SelectSphere runs and value takes
        // the subgroup. On cancel value keeps what it held.
        const bool source = which == TCrmPick::InfoSourceGroup || which == TCrmPick::InfoSourceSubgroup;
        if (!(source ? SelectInfoSource : SelectSphere)(session, group, subgroup, parent))
            return false;
        value = which == TCrmPick::InfoSourceGroup || which == TCrmPick::SphereGroup ? group : subgroup;
        return true;
    }
    default:
        break;
    }
    // A book without an entry yields an empty function and so false. The local copy stays valid
    // even if the table changes while the picker runs.
    const TCrmPicker picker = pickers().value(which);
    return picker && picker(session, value, parent);
}

} // namespace crm
