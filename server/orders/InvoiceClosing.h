#pragma once
// Closing a supplier invoice of a shipment for receiving, and reopening it.
//
// scm_set_invoice_complited (@swb_id, @sde_id, @complited): sets the closed
//   flag of the invoice @sde_id of the parcel @swb_id (1 closed, 0 open);
//   nothing else of the invoice changes. An invoice that does not exist is
//   refused with "Инвойс %1 посылки %2 не найден".

namespace srv {

class ProcedureRegistry;

void RegisterInvoiceClosing(ProcedureRegistry &registry);

} // namespace srv
