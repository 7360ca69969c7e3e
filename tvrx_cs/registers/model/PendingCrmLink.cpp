/*
 * Turns a document's pending contract link into the action code and parameters its save needs, and
 * resets the flags afterwards.
 */
#include "tvrx_cs/registers/model/PendingCrmLink.h"

namespace tvrx {

TCrmLinkAction PendingCrmLinkAction(const TPendingCrmLink &link, bool force, bool archiveCopy)
{
    const bool numbered = !link.number.trimmed().isEmpty() || !link.extraNumber.trimmed().isEmpty();
    // With force a number alone is not enough: a numbered link neither changed nor removed is then
    // left, unless archiveCopy is set too.
    if (numbered && !force)
        return TCrmLinkAction::Write;
    // Tested before removed, so a link detached and then attached again is written.
    if (link.changed || (force && archiveCopy))
        return TCrmLinkAction::Write;
    return link.removed ? TCrmLinkAction::Delete : TCrmLinkAction::Leave;
}

void SetPendingCrmLinkParams(const TPendingCrmLink &link, bool force, bool archiveCopy, mrl::db::Params &params)
{
    params.insert(QStringLiteral("crm_link"), int(PendingCrmLinkAction(link, force, archiveCopy)));
    params.insert(QStringLiteral("ds_dg_number"), link.number.trimmed());
    params.insert(QStringLiteral("ds_dg_dopnumber"), link.extraNumber);
    params.insert(QStringLiteral("ds_st_id"), link.stageId);
    params.insert(QStringLiteral("crm_arc_copy"), archiveCopy);
}

void ClearPendingCrmLinkFlags(TPendingCrmLink &link)
{
    link.changed = link.removed = false;
}

} // namespace tvrx
