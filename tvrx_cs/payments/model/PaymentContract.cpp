/*
 * Moves a payment's CRM contract link between the page and the database: one function reads it,
 * one builds the call that stores it, and one clears the change flags once the save is done.
 */
#include "tvrx_cs/payments/model/PaymentContract.h"

#include "tvrx_cs/dialogs/model/CrmContracts.h"

#include "server/documents/CrmDocLinks.h"

namespace tvrx {

void LoadContractOf(mrl::db::Database db, TPaymentPage &page, int key, int kind)
{
    // Without CRM contracts the page's link is left untouched, not emptied.
    if (!HasCrmContracts(db, false))
        return;
    const srv::CrmDocLink link = srv::ReadDocCrmLink(db, kind, key);
    page.contract = {link.number, link.extraNumber, link.stageId, link.stageNumber};
}

// Only builds the call; the caller has to run it.
std::optional<mrl::db::ProcCall> ContractLinkCall(mrl::db::Database db, const TPaymentPage &page, const QVariant &key)
{
    if (!HasCrmContracts(db, false))
        return std::nullopt;
    mrl::db::Params p{{"kind", int(srv::CrmLinkPayment)}, {"id", key}};
    // The delete switch travels without number, extra or stage, which are sent only for a filled
    // link.
    if (page.contract.isEmpty())
        p.insert(QStringLiteral("delete"), true);
    else {
        p.insert(QStringLiteral("number"), page.contract.number);
        p.insert(QStringLiteral("extra"), page.contract.extraNumber);
        p.insert(QStringLiteral("stage"), page.contract.stageId);
    }
    return mrl::db::ProcCall{QStringLiteral("MRL_DOC_CRM_LINK"), p};
}

void ContractLinkSaved(TPaymentPage &page)
{
    page.contract.attached = page.contract.detached = false;
}

} // namespace tvrx
