// The VAT books' demo quarters, saved through the save procedures over the
// demo company: invoices at every rate with tax-invoice numbers, a prepaid,
// a part-paid and a cash-paid one, a return and its refund, receipts paid
// and unpaid, opening debts and an overpayer.

#include "server/DemoCompany.h"
#include "server/taxes/TaxProcedures.h"

#include "platform/db/Db.h"
#include "platform/db/Procedure.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QDate>

namespace {

class DemoVatBooksTest : public marel::testing::CompanyDbTest {};

TEST_P(DemoVatBooksTest, TwoQuartersOfEveryCaseTheBooksShow)
{
    mrl::db::Database company = db();
    const QDate today(2024, 3, 15);
    srv::FillDemoCompany(company, today); // the quarters are part of it
    // Six invoices of the two quarters before the current one, dated as their tax invoices.
    EXPECT_EQ(rowsOf("SELECT COUNT(*), CASE WHEN MIN(DATE_P_POR) >= :from AND MAX(DATE_P_POR) < :to THEN 'в срок' END FROM SCL_NAKL WHERE TYPE_DOC = 'Р'"
                     " AND NUMSCHETPL IN ('700', '701', '702', '703', '704', '705') AND SCH_DATE = DATE_P_POR",
                     {{"from", QDate(2023, 7, 1)}, {"to", QDate(2024, 1, 1)}}),
              "6 в срок");
    const int first = company.scalar("SELECT UNICUM_NUM FROM SCL_NAKL WHERE NUMSCHETPL = '700' AND TYPE_DOC = 'Р'").toInt();
    const auto split = mrl::db::callProcedure(company, "I_CALC_NALG", {{"mode", 1}, {"unic", first}, {"znak_drb", 2}});
    const QVariantList &row = split.resultSet().rows.at(0);
    EXPECT_GT(row.at(srv::VatNds20).toDouble(), 0);
    EXPECT_GT(row.at(srv::VatNds10).toDouble(), 0);
    EXPECT_GT(row.at(srv::VatNoNds).toDouble(), 0);
    // Paid whole, in part, ahead of shipment (its prepaid part splits), in cash with a rest.
    EXPECT_EQ(rowsOf("SELECT N.NUMSCHETPL, CASE WHEN N.OPLATA_SCH = :yes THEN 'оплачен' WHEN N.CHAST_OPLT = :yes THEN 'ч/о' END FROM SCL_NAKL N WHERE N.NUMSCHETPL IN ('700', '701')"
                     " AND N.TYPE_DOC = 'Р' ORDER BY 1",
                     {{"yes", true}}),
              "700 оплачен | 701 ч/о");
    const int advance = company.scalar("SELECT UNICUM_PLT FROM SCL_PLAT WHERE N_SF_POR = 'Аванс 702'").toInt();
    const auto prepaid = mrl::db::callProcedure(company, "I_CALC_NALG", {{"mode", 10}, {"unic", advance}, {"znak_drb", 2}});
    EXPECT_GT(prepaid.resultSet().rows.at(0).at(srv::VatNds20).toDouble(), 0);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_PLAT WHERE NOT_NAL = :no AND NOTOVAROST = 100", {{"no", false}}), "1");
    // The return and its refund numbered as a reversal.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_NAKL WHERE TYPE_DOC = 'П' AND VOZVRAT_PR = :yes AND NUMSCHETPL = '703'",
                     {{"yes", true}}),
              "1");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_PLAT WHERE N_SF_POR = '-703' AND TYPE_POR = :no", {{"no", false}}), "1");
    // Receipts with the day before as their tax invoices' date, the first paid.
    EXPECT_EQ(rowsOf("SELECT NUMSCHETPL, CASE WHEN OPLATA_SCH = :yes THEN 'оплачен' ELSE 'нет' END FROM SCL_NAKL"
                     " WHERE NUMSCHETPL IN ('П-31', 'П-32') ORDER BY 1",
                     {{"yes", true}}),
              "П-31 оплачен | П-32 нет");
    EXPECT_EQ(rowsOf("SELECT DOLG FROM (SELECT N_USER, DOLG FROM _PARTNER WHERE MY_ORGANIZ = 'К' ORDER BY N_USER LIMIT 3) B"
                     " ORDER BY N_USER"),
              "1500 | 800 | -600");
    // The unpaid receipt's lot from abroad: its country and its customs number in the lot's note.
    EXPECT_EQ(rowsOf("SELECT CASE WHEN a.COUNTRY <> 'Россия' THEN 'из-за границы' END, s.PPRIM FROM SCL_MOVE m"
                     " JOIN SCL_NAKL n ON n.UNICUM_NUM = m.UNICUM_NUM JOIN ALL_ARTC a ON a.COD_ARTIC = m.NAME_PREDM"
                     " JOIN SCL_SROK s ON s.ARTICUL = m.NAME_PREDM AND s.ID_SCLAD = m.ID_SCLAD AND s.PARTIA = m.PARTIA"
                     " WHERE n.NUMSCHETPL = 'П-32'"),
              QStringLiteral("из-за границы ГТД\u00A010130010/150326/0004521"));
    // Every article's VAT rate is one of the rates; documents written past
    // the save carry their tax invoices' day as saved ones do.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_ARTC WHERE COALESCE(NDS_ARTIC, 0) NOT IN (0, 10, 18, 20)"), "0");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_ARTC WHERE NAL1_ART > 0 AND NDS_ARTIC <> NAL1_ART"), "0");
    EXPECT_EQ(rowsOf("SELECT CASE WHEN COUNT(*) > 0 THEN 'есть' END, SUM(CASE WHEN SCH_DATE IS NULL THEN 1 ELSE 0 END) FROM SCL_NAKL"
                     " WHERE UNICUM_NUM BETWEEN 101 AND 136 AND TYPE_DOC IN ('Р', 'П')"),
              "есть 0");
}

MAREL_DB_ENGINES(DemoVatBooksTest);

} // namespace
