/*
 * Opens the shared rights window on the CRM session's database, rights and store.
 */
#include "crm/shell/SecuritySetup.h"

namespace crm {

void ShowSecuritySetup(TCrmSession &session, QWidget *parent)
{
    tvrx::ShowSecuritySetup(session.Db(), session.Rights(), session.Store(), tvrx::CrmSecuritySetup(), parent);
}

} // namespace crm
