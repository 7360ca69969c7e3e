#pragma once
// The CRM contract link of a payment: a row of CRM_DOGOVOR_SCLDOC found by
// the payment's CREATEDATE and FAMILY (kind 3) or a goods document's (kind
// 1, 2). Nothing is read or written unless the CRM holds contracts.

#include "tvrx_cs/payments/model/PaymentPage.h"

#include "platform/db/Database.h"
#include "platform/db/Procedure.h"

#include <optional>

namespace tvrx {

enum TContractKind : int { ContractGoodsDocument = 1, ContractArchivedDocument = 2, ContractPayment = 3 };

// The link of record Key of Kind into the page (empty when none); flags cleared.
void LoadContractOf(mrl::db::Database db, TPaymentPage &page, int key, int kind);
// The call that stores the page's link for the payment Key (a value or an
// earlier output of the save's batch): an empty link deletes the row
// rather than writing one of NULLs. Nothing when the CRM holds no contracts.
std::optional<mrl::db::ProcCall> ContractLinkCall(mrl::db::Database db, const TPaymentPage &page, const QVariant &key);
// After the save: the page's link flags cleared.
void ContractLinkSaved(TPaymentPage &page);

} // namespace tvrx
