#include "tvrx_cs/payments/model/PaymentContract.h"

#include "tvrx_cs/dialogs/model/CrmContracts.h"

#include "server/documents/CrmDocLinks.h"

namespace tvrx {

void LoadContractOf(mrl::db::Database db, TPaymentPage &page, int key, int kind)
{
    if (!HasCrmContracts(db, false))
        return;
    const srv::CrmDocLink link = srv::ReadDocCrmLink(db, kind, key);
    page.contract = {link.number, link.extraNumber, link.stageId, link.stageNumber};
}

void SaveContractLink(mrl::db::Database db, TPaymentPage &page, int key)
{
    if (!HasCrmContracts(db, false))
        return;
    if (page.contract.isEmpty())
        srv::DeleteDocCrmLink(db, srv::CrmLinkPayment, key);
    else
        srv::SaveDocCrmLink(db, srv::CrmLinkPayment, key,
                            {page.contract.number, page.contract.extraNumber, page.contract.stageId, {}}, false);
    page.contract.attached = page.contract.detached = false;
}

} // namespace tvrx
