// The demo company's cash sale paid at the till, on both engines.

#include "server/DemoCompany.h"

#include "testing/CompanyDb.h"

#include <QDate>

namespace {

class DemoCashSaleTest : public marel::testing::CompanyDbTest {};

TEST_P(DemoCashSaleTest, ACashInvoiceIsPaidWholeByItsCashPayment)
{
    mrl::db::Database company = db();
    srv::FillDemoCompany(company, QDate(2024, 3, 15));
    // Several cash sales may match, so MAX takes the one with the highest id.
    const QString sale = rowsOf("SELECT MAX(UNICUM_NUM) FROM SCL_NAKL WHERE TYPE_DOC = :k AND NOT_NAL = :t AND OPLATA_SCH = :t"
                                " AND DATE_P_POR = :d",
                                {{"k", QStringLiteral("Р")}, {"t", true}, {"d", QDate(2024, 3, 15)}});
    // MAX over no rows still returns one row, holding NULL, which rowsOf prints as a word; a check
    // for empty text would pass without a sale.
    ASSERT_NE(sale, "NULL");
    // Every line is paid, and the payment's lines pay exactly them.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_MOVE WHERE UNICUM_NUM = :u AND KOLC_OPL = KOLC_PREDM", {{"u", sale}}), "2");
    // Both sides are read in NUM_PREDMT order and compared as text, so a line missing, extra or
    // paid in part makes them differ.
    EXPECT_EQ(rowsOf("SELECT NUM_PREDMT, KOLC_PREDM FROM SCL_PMOV WHERE UNICUM_NUM = :u ORDER BY 1", {{"u", sale}}),
              rowsOf("SELECT NUM_PREDMT, KOLC_PREDM FROM SCL_MOVE WHERE UNICUM_NUM = :u ORDER BY 1", {{"u", sale}}));
    // The header's total must equal the sum of its lines.
    EXPECT_EQ(rowsOf("SELECT SUM_POR FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", sale}}),
              rowsOf("SELECT SUM(SUM_PREDM) FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", sale}}));
}

MAREL_DB_ENGINES(DemoCashSaleTest);

} // namespace
