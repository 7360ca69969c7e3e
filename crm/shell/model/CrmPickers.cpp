#include "crm/shell/model/CrmPickers.h"

#include <QHash>

namespace crm {
namespace {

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

TDaysSinceContact &daysSinceContact()
{
    static TDaysSinceContact proc;
    return proc;
}

} // namespace

void SetDaysSinceContactProc(TDaysSinceContact proc)
{
    daysSinceContact() = std::move(proc);
}

void ApplyDaysSinceContact(const QString &lower, const QString &upper, bool on)
{
    if (daysSinceContact())
        daysSinceContact()(lower, upper, on);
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

void SetCrmPicker(TCrmPick which, TCrmPicker picker)
{
    pickers().insert(which, std::move(picker));
}

bool PickFromBook(TCrmPick which, TCrmSession &session, QString &value, QWidget *parent)
{
    const TCrmPicker picker = pickers().value(which);
    return picker && picker(session, value, parent);
}

} // namespace crm
