// What a save writes after its document is stored: the catalogue price a
// receipt's line puts there, the link of a merged document, and the paid
// mark of the archived bill a document was made from.

#include "server/documents/tests/DocumentsDb.h"

namespace {

using namespace docs_testing;

class FollowUpProceduresTest : public DocumentsDbTest {};

TEST_P(FollowUpProceduresTest, ARetailPriceGoesOnlyIntoAPriceColumn)
{
    const struct {
        const char *what;
        QString field;
        QVariant value;
        QString error; // empty: stored
    } cases[] = {
        {"a price column", "bAll1", 12.5, ""},
        {"a balance column", "KON_KOLCH", 1000, "Поле KON_KOLCH справочника товаров не является ценой"},
        {"a statement for a name", "BALL1 = 0; DROP TABLE SCL_ARTC; --", 1, "Поле BALL1 = 0; DROP TABLE SCL_ARTC; -- справочника товаров не является ценой"},
        {"no number", "BALL1", "двенадцать", "Цена двенадцать не является числом"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("UPDATE SCL_ARTC SET BALL1 = 0");
        const QString before = rowsOf("SELECT KON_KOLCH, BALL1 FROM SCL_ARTC WHERE COD_ARTIC = 'A1' AND ID_SCLAD = :s", {{"s", sclad[0]}});
        try {
            mrl::db::callProcedure(db(), "I_SET_ROZN_PRICE", {{"art", "A1"}, {"id_sclad", sclad[0]}, {"field", c.field}, {"value", c.value}});
            EXPECT_TRUE(c.error.isEmpty());
            EXPECT_EQ(rowsOf("SELECT BALL1 FROM SCL_ARTC WHERE COD_ARTIC = 'A1' AND ID_SCLAD = :s", {{"s", sclad[0]}}), "12.5");
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), c.error);
            EXPECT_EQ(rowsOf("SELECT KON_KOLCH, BALL1 FROM SCL_ARTC WHERE COD_ARTIC = 'A1' AND ID_SCLAD = :s", {{"s", sclad[0]}}),
                      before);
        }
    }
}

TEST_P(FollowUpProceduresTest, AMergedDocumentIsLinkedAndAnArchivedBillMarkedPaid)
{
    const mrl::db::ProcResult bill =
        mrl::db::callProcedure(db(), "INS_ARC_NAKL",
                               {{"unicum_tmp", stage(db(), {goodsLine(1, "A1", 2, sclad[0], srv::KindBill)})},
                                {"type_doc", srv::KindBill}, {"date_p_por", "15.03.2026"}, {"stnd_uchet", true},
                                {"brieforg", "ORG1"}, {"n_plat_por", 7}});
    ASSERT_EQ(bill.returnValue, 0);
    const int billId = bill.output("unicum_num").toInt();
    const mrl::db::ProcResult invoice =
        save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 2, sclad[0])}, {{"paid_arc_bill", billId}});
    ASSERT_EQ(invoice.returnValue, 0);
    EXPECT_EQ(rowsOf("SELECT OPLATA_SCH FROM SCL_ARCN WHERE UNICUM_NUM = :u", {{"u", billId}}), "true");
    EXPECT_EQ(rowsOf("SELECT OPLATA_SCH FROM SCL_ARCM WHERE UNICUM_NUM = :u", {{"u", billId}}), "true");
    // A document that is no bill is not marked.
    const mrl::db::ProcResult other = save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 1, sclad[0])},
                                           {{"paid_arc_bill", invoice.output("unicum_num")}});
    EXPECT_EQ(other.returnValue, 0);

    const int saved = invoice.output("unicum_num").toInt(), merged = other.output("unicum_num").toInt();
    EXPECT_EQ(mrl::db::callProcedure(db(), "I_SAVE_ZAGR", {{"merged", merged}, {"saved", saved}}).returnValue, 0);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_LINK L JOIN SCL_NAKL S ON S.CREATEDATE = L.LK_SRC_CREATEDATE"
                     " WHERE S.UNICUM_NUM = :u",
                     {{"u", merged}}),
              "1");
    expectLedgerEqualsBalances();
}

MAREL_DB_ENGINES(FollowUpProceduresTest);

} // namespace
