#pragma once
// A company with two payments whose read-only gate names it "MarelMain":
// what a user's OLAP report file reads in the tests.

#include "platform/db/ReportData.h"
#include "testing/CompanyDb.h"

namespace tvrx {

class CubeReportGateFixture : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        mrl::db::ReportData::mapDatabaseName(QStringLiteral("MarelMain"), db().name());
        db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, SUM_POR, MY_ORG) VALUES (1, 100, 'А'), (2, 250, 'Б')");
    }
    void TearDown() override
    {
        mrl::db::ReportData::clearDatabaseNames();
        CompanyDbTest::TearDown();
    }
};

} // namespace tvrx
