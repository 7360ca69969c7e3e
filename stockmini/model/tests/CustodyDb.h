#pragma once
// A company database with a custodial warehouse and its service items, and
// a second warehouse beside it.

#include "stockmini/model/Warehouses.h"

#include "server/ProcedureRegistry.h"

#include "testing/CompanyDb.h"

namespace stockmini::testing {

class CustodyDbTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        w = CreateWarehouse(db(), "Склад ответственного хранения");
        other = CreateWarehouse(db(), "Второй");
        EnsureServiceItems(db(), w);
    }

    int w = 0, other = 0;
};

} // namespace stockmini::testing
