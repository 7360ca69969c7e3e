// The demo company spreads received goods over two warehouses, each
// department's coefficients adding up to a whole.

#include "server/DemoCompany.h"

#include "testing/CompanyDb.h"

#include <QDate>

namespace {

class DemoScladCoefficientsTest : public marel::testing::CompanyDbTest {};

TEST_P(DemoScladCoefficientsTest, TwoWarehousesShareEachDepartment)
{
    mrl::db::Database company = db();
    srv::FillDemoCompany(company, QDate(2024, 3, 15));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCLAD_R WHERE N_6 > 0 AND N_7 > 0"), "2");
    for (const char *column : {"N_6", "N_7"})
        EXPECT_DOUBLE_EQ(company.scalar(QStringLiteral("SELECT SUM(COALESCE(%1, 0)) FROM SCLAD_R").arg(QLatin1String(column))).toDouble(),
                         100)
            << column;
}

MAREL_DB_ENGINES(DemoScladCoefficientsTest);

} // namespace
