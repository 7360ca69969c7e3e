#pragma once
// A CRM model test's company: the procedures installed, the organisation
// "A1" ("Альфа"), and the CRM's directories with their user (user), who is
// granted every right (rights).
//
//   class StageTest : public crm::testing::CrmModelTest {
//       void SetUp() override
//       {
//           CrmModelTest::SetUp();
//           if (IsSkipped() || HasFatalFailure())
//               return;
//           dg = srv::AddCrmContract(db(), {QStringLiteral("A1"), 101, QString(), QDate(2026, 2, 1)});
//       }
//   };

#include "client/CrmRights.h"
#include "server/ProcedureRegistry.h"
#include "server/crm/DemoCrm.h"
#include "testing/CompanyDb.h"

namespace crm::testing {

class CrmModelTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('A1', 'Альфа')");
        user = srv::EnsureCrmDirectories(db());
        rights = tvrx::TSecurityRights::Granted(user, {});
    }

    int user = 0;
    tvrx::TSecurityRights rights;
};

} // namespace crm::testing
