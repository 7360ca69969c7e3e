#pragma once
// The state of a bill in the supply chain: its lines reserved, delivered
// and shipped, and what the supplier orders behind its customer request
// have ordered, accepted, invoiced and received. The customer request of
// the orders program is the one whose id (bof_id), as text, is the bill's
// BUHSCHETPL.

#include "platform/db/Database.h"

#include <QString>

namespace tvrx {

// The document's id when it is a bill (type "С") that is not accounted,
// else -1; an id not above 0 comes back unchanged.
qint64 CheckSchetForChain(const mrl::db::Database &db, qint64 documentId);

// The select of the bill tab: name_artic, name_predm, kolc_predm,
// uch_sum and arh_uch_sum (accounted bills of the same article,
// organisation, date and number now and in the archive), bpd_amount,
// reserved, not_delivered, delivered and shipped ("+" or empty). Lines
// whose article has no CRM_PRODUCT are left out. Parameters: :unicum_num
// and the constants of BillChainParams.
QString BillChainBillSql();
// The select of the order tab, one row per stage of each product of the
// customer request: articul, pr_name, amount, suo_id (the supplier
// order), ship_date, par_nuser, partner_name, sde_invoice_num,
// sde_invoice_date, swb_arrival_date, swb_plan_arrival_date, parcel,
// stage, stage_date, income_number.
QString BillChainOrderSql();
// The parameters of both selects for DocumentId.
mrl::db::Params BillChainParams(qint64 documentId);

// Captions of the columns by name, for the grids.
QString BillChainCaption(const QString &column);

} // namespace tvrx
