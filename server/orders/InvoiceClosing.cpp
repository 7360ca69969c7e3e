/*
 * Registers one procedure that flips the closed flag of a single supplier invoice. Parameters go
 * straight into one UPDATE, and its row count decides between success and an error.
 */
#include "server/orders/InvoiceClosing.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"

namespace srv {

namespace {

mrl::db::ProcResult setInvoiceComplited(mrl::db::ProcContext &c)
{
    // A non-zero @complited closes the invoice and 0 reopens it.
    const int parcel = c.param(QStringLiteral("swb_id")).toInt();
    const int invoice = c.param(QStringLiteral("sde_id")).toInt();
    const bool closed = c.param(QStringLiteral("complited")).toInt() != 0;
    const int changed = c.db().exec(QStringLiteral("UPDATE scm_delivery SET sde_complited = :c"
                                                   " WHERE sde_swb_id = :p AND sde_id = :i"),
                                    {{"c", closed}, {"p", parcel}, {"i", invoice}});
    // The WHERE needs both keys, so an invoice id paired with another parcel changes 0 rows and
    // ends here too.
    if (changed != 1)
        throw mrl::Error(QStringLiteral("Инвойс %1 посылки %2 не найден").arg(invoice).arg(parcel));
    mrl::db::ProcResult r;
    r.returnValue = 0;
    return r;
}

} // namespace

void RegisterInvoiceClosing(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("scm_set_invoice_complited"), &setInvoiceComplited);
}

} // namespace srv
