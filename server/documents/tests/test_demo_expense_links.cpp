// The demo company's additional-expense invoice: found from its receipt
// through SCL_LINK as the register's window looks for it, on both engines.

#include "server/DemoCompany.h"

#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QDate>

namespace {

// Adds no SetUp of its own, so each test has to fill the demo company before its first query.
class DemoExpenseLinksTest : public marel::testing::CompanyDbTest {};

TEST_P(DemoExpenseLinksTest, TheFirstReceiptHasItsDeliveryInvoice)
{
    mrl::db::Database company = db();
    srv::FillDemoCompany(company, QDate(2024, 3, 15));
    // SCL_LINK joins documents by CREATEDATE, not by UNICUM_NUM: the LK_SRC side is the receipt
    // and the LK_DST side the expense invoice that belongs to it.
    const QString linked = "SELECT src.UNICUM_NUM, dst.TYPE_DOC, dst.OSNOVANIE, dst.SUM_POR FROM SCL_NAKL dst"
                           " JOIN SCL_LINK lk ON dst.CREATEDATE = lk.LK_DST_CREATEDATE"
                           " JOIN SCL_NAKL src ON src.CREATEDATE = lk.LK_SRC_CREATEDATE";
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM (" + linked + ") X WHERE OSNOVANIE LIKE 'Доставка%'"), "1");
    // The receipt's number is read through the link rather than written here, since the invoice's
    // basis text must quote that same number.
    const QString receipt = rowsOf("SELECT src.N_PLAT_POR FROM SCL_NAKL dst JOIN SCL_LINK lk ON dst.CREATEDATE = lk.LK_DST_CREATEDATE"
                                   " JOIN SCL_NAKL src ON src.CREATEDATE = lk.LK_SRC_CREATEDATE WHERE src.TYPE_DOC = 'П'"
                                   " AND dst.OSNOVANIE LIKE 'Доставка%'");
    // No linked row gives an empty text; stopping here keeps the next check from comparing against
    // a basis with the number missing.
    ASSERT_NE(receipt, "");
    EXPECT_EQ(rowsOf("SELECT dst.OSNOVANIE, dst.SUM_POR FROM SCL_NAKL dst JOIN SCL_LINK lk ON dst.CREATEDATE = lk.LK_DST_CREATEDATE"
                     " WHERE dst.OSNOVANIE LIKE 'Доставка%'"),
              "Доставка по накладной № " + receipt + " 1500");
}

TEST_P(DemoExpenseLinksTest, TheSecondReceiptHasItsCostDocumentsAndNote)
{
    mrl::db::Database company = db();
    srv::FillDemoCompany(company, QDate(2024, 3, 15));
    const QString costs = rowsOf("SELECT M.NAME_PREDM, M.SUM_PREDM FROM SCL_NAKL S JOIN SCL_LINK L ON L.LK_SRC_CREATEDATE = S.CREATEDATE"
                                 " JOIN SCL_NAKL D ON D.CREATEDATE = L.LK_DST_CREATEDATE JOIN SCL_MOVE M ON M.UNICUM_NUM = D.UNICUM_NUM"
                                 " WHERE S.PRIMECH_PO LIKE 'За упаковку%' ORDER BY 1");
    // The two cost lines, sorted by name, add up to 2400 + 600 = 3000, the amount by which
    // SUM_UCHET must exceed SUM_PREDM over the receipt's own lines below.
    EXPECT_EQ(costs, "ДР-ТР 2400 | ДР-УП 600");
    // The accounting sums carry the costs.
    EXPECT_EQ(rowsOf("SELECT CASE WHEN ABS(SUM(M.SUM_UCHET - M.SUM_PREDM) - 3000) < 0.001 THEN 1 ELSE 0 END FROM SCL_MOVE M JOIN SCL_NAKL S ON S.UNICUM_NUM = M.UNICUM_NUM"
                     " WHERE S.PRIMECH_PO LIKE 'За упаковку%'"),
              "1");
    // The stored text is compared whole, so the closing line break counts too.
    EXPECT_EQ(rowsOf("SELECT CF_UST FROM SCL_CONFIG WHERE CF_DESCR = 'DOP_RASH'"), "DOP_RASH_NEW=1\r\n");
}

MAREL_DB_ENGINES(DemoExpenseLinksTest);

} // namespace
