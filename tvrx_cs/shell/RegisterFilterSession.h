#pragma once
// The registers' filters and the stored reports' parameters read the
// session through this: the main window's global filter and the login's
// warehouses, on the given connection (without one: no dialect).

#include "tvrx_cs/registers/model/DocRegisterFilter.h"
#include "tvrx_cs/registers/model/PaymentRegisterFilter.h"

namespace mrl::db {
class Database;
}

namespace tvrx {

void FillRegisterFilterSession(TRegisterFilterSession &inputs, const mrl::db::Database &db);
void FillRegisterFilterSession(TRegisterFilterSession &inputs);
// The same for the payments' filter, with its settings and the contract links.
TPaymentFilterInputs PaymentFilterSession(const mrl::db::Database &db);

} // namespace tvrx
