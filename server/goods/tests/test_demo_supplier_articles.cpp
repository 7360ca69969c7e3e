// The demo company's marks and supplier articles refer to goods, products
// and counterparties that exist, on both engines.

#include "server/DemoCompany.h"

#include "testing/CompanyDb.h"

#include <QDate>

namespace {

// Fills the company with demo data for one set date and checks the result with counts and joins,
// using the base fixture as it is.
class DemoSupplierArticlesTest : public marel::testing::CompanyDbTest {};

TEST_P(DemoSupplierArticlesTest, MarksAndSupplierArticlesReferToWhatExists)
{
    mrl::db::Database database = db();
    srv::FillDemoCompany(database, QDate(2024, 3, 15));
    // Each group shows code, rows and sum; COALESCE lets rows without an integer value add 0.
    EXPECT_EQ(rowsOf("SELECT PropCode, COUNT(*), SUM(COALESCE(ValueInt, 0)) FROM ArtcPropValues"
                     " WHERE PropCode >= 1048576 GROUP BY PropCode ORDER BY PropCode"),
              "1048576 2 2 | 2097152 2 1 | 2097153 2 0");
    EXPECT_EQ(rowsOf("SELECT COUNT(*), COUNT(DISTINCT sam_pr_id), COUNT(DISTINCT sam_prv_id) FROM scm_artcmap"), "6 4 2");
    // Inner joins drop a row with a missing partner, so 6 again means each reference resolves.
    // EXISTS keeps an article held in several warehouses from being counted twice.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_artcmap m JOIN CRM_PRODUCT p ON p.pr_id = m.sam_pr_id"
                     " JOIN scm_partner s ON s.par_id = m.sam_prv_id JOIN _PARTNER u ON u.N_USER = s.par_nuser"
                     " JOIN crm_productgroups g ON g.pg_groupid = p.PR_GROUPID"
                     " WHERE EXISTS (SELECT 1 FROM SCL_ARTC a WHERE a.COD_ARTIC = p.pr_articul)"),
              "6");
}

MAREL_DB_ENGINES(DemoSupplierArticlesTest);

} // namespace
