#pragma once
// The CRM contract link a document carries until its save: the contract,
// additional and stage numbers and the stage id, with whether a contract was
// attached (changed) or detached (removed) since the document was loaded.
// The save writes it, deletes it or leaves the stored one alone.
//
//   SetPendingCrmLinkParams(link, false, false, params);  // then the save
//   ClearPendingCrmLinkFlags(link);

#include "platform/db/Database.h"

#include <QString>

namespace tvrx {

struct TPendingCrmLink {
    QString number, extraNumber, stageNumber, stageId;
    bool changed = false, removed = false;
};

enum class TCrmLinkAction : int { Leave = 0, Write = 1, Delete = 2 };

// A link with a number is written; without one it is written when attached
// (or forced as an archive copy), deleted when detached, else left alone.
TCrmLinkAction PendingCrmLinkAction(const TPendingCrmLink &link, bool force, bool archiveCopy);

// @crm_link, @ds_dg_number, @ds_dg_dopnumber, @ds_st_id and @crm_arc_copy.
void SetPendingCrmLinkParams(const TPendingCrmLink &link, bool force, bool archiveCopy, mrl::db::Params &params);

void ClearPendingCrmLinkFlags(TPendingCrmLink &link);

} // namespace tvrx
