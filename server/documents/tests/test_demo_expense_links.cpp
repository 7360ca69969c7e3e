// The demo company's additional-expense invoice: found from its receipt
// through SCL_LINK as the register's window looks for it, on both engines.

#include "server/DemoCompany.h"

#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QDate>

namespace {

class DemoExpenseLinksTest : public marel::testing::CompanyDbTest {};

TEST_P(DemoExpenseLinksTest, TheFirstReceiptHasItsDeliveryInvoice)
{
    mrl::db::Database company = db();
    srv::FillDemoCompany(company, QDate(2024, 3, 15));
    const QString linked = "SELECT src.UNICUM_NUM, dst.TYPE_DOC, dst.OSNOVANIE, dst.SUM_POR FROM SCL_NAKL dst"
                           " JOIN SCL_LINK lk ON dst.CREATEDATE = lk.LK_DST_CREATEDATE"
                           " JOIN SCL_NAKL src ON src.CREATEDATE = lk.LK_SRC_CREATEDATE";
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM (" + linked + ") X"), "1");
    const QString receipt = rowsOf("SELECT src.N_PLAT_POR FROM SCL_NAKL dst JOIN SCL_LINK lk ON dst.CREATEDATE = lk.LK_DST_CREATEDATE"
                                   " JOIN SCL_NAKL src ON src.CREATEDATE = lk.LK_SRC_CREATEDATE WHERE src.TYPE_DOC = 'П'");
    ASSERT_NE(receipt, "");
    EXPECT_EQ(rowsOf("SELECT dst.OSNOVANIE, dst.SUM_POR FROM SCL_NAKL dst JOIN SCL_LINK lk ON dst.CREATEDATE = lk.LK_DST_CREATEDATE"),
              "Доставка по накладной № " + receipt + " 1500");
}

MAREL_DB_ENGINES(DemoExpenseLinksTest);

} // namespace
