#pragma once
// The requisites a saved goods document keeps in SCL_ADDN, for the demo
// company's documents: the payer's (L_) and the payee's (C_) taken from
// their counterparty rows, the shipper (the payee) and the consignee (the
// payer) by name. The keys are the column names, which are also the
// parameter names of the save procedure.

#include "server/DemoRows.h"

namespace srv {

// N_USER of the demo company's own firm.
QString DemoOwnFirm();

// NAME_USER of the counterparty Code; an unknown code raises mrl::InternalError.
QString DemoPartnerName(mrl::db::Database &db, const QString &code);

// Payer and Payee: N_USER codes; the goods go from the payee to the payer.
DemoRow DemoDocumentRequisites(mrl::db::Database &db, const QString &payer, const QString &payee);

} // namespace srv
