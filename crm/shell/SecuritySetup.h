/*
 * Ties the shared rights window to a CRM session: the class hands its base the session's database,
 * rights and store plus the CRM setup, while the free function takes the session alone.
 */
#pragma once
// MarelCRM's "Настройка прав доступа" (clientui/SecuritySetup.h) over its session.

#include "clientui/SecuritySetup.h"
#include "crm/shell/model/CrmSession.h"

namespace crm {

using tvrx::TfCopyRights;

class TfSecuritySetup : public tvrx::TfSecuritySetup {
    Q_OBJECT

public:
    explicit TfSecuritySetup(TCrmSession &session, QWidget *parent = nullptr)
        : tvrx::TfSecuritySetup(session.Db(), session.Rights(), session.Store(), tvrx::CrmSecuritySetup(), parent)
    {
    }
};

void ShowSecuritySetup(TCrmSession &session, QWidget *parent = nullptr);

} // namespace crm
