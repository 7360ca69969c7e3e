// What a save writes after its document is stored: the catalogue price a
// receipt's line puts there, the link of a merged document, and the paid
// mark of the archived bill a document was made from.

#include "server/documents/tests/DocumentsDb.h"

namespace {

using namespace docs_testing;

// Adds nothing to the base; it gives these tests a suite of their own to be run under.
class FollowUpProceduresTest : public DocumentsDbTest {};

TEST_P(FollowUpProceduresTest, ARetailPriceGoesOnlyIntoAPriceColumn)
{
    // The field is a column name sent by the caller, so only the name of a price column may pass,
    // in any case of letters: "bAll1" reaches BALL1. Other text is refused and comes back
    // unchanged in the message.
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
        // The first case leaves 12.5 behind; resetting it keeps a later refused case from being
        // compared with a price stored earlier.
        db().exec("UPDATE SCL_ARTC SET BALL1 = 0");
        const QString before = rowsOf("SELECT KON_KOLCH, BALL1 FROM SCL_ARTC WHERE COD_ARTIC = 'A1' AND ID_SCLAD = :s", {{"s", sclad[0]}});
        try {
            mrl::db::callProcedure(db(), "I_SET_ROZN_PRICE", {{"art", "A1"}, {"id_sclad", sclad[0]}, {"field", c.field}, {"value", c.value}});
            // Reached only when the call did not throw, so a case that expects a refusal fails
            // here if it is let through. The catch below does the opposite check for a case that
            // should have been stored.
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
    // The bill goes straight to the archive, so the id it returns belongs to SCL_ARCN and SCL_ARCM
    // and is the one to pass as paid_arc_bill.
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
    // The mark must reach the archived header and, by the next check, its line as well.
    EXPECT_EQ(rowsOf("SELECT OPLATA_SCH FROM SCL_ARCN WHERE UNICUM_NUM = :u", {{"u", billId}}), "true");
    EXPECT_EQ(rowsOf("SELECT OPLATA_SCH FROM SCL_ARCM WHERE UNICUM_NUM = :u", {{"u", billId}}), "true");
    // A document that is no bill is not marked.
    const mrl::db::ProcResult other = save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 1, sclad[0])},
                                           {{"paid_arc_bill", invoice.output("unicum_num")}});
    EXPECT_EQ(other.returnValue, 0);

    // The second document plays the merged one and the first the one it was merged into; swapping
    // them would turn the link round.
    const int saved = invoice.output("unicum_num").toInt(), merged = other.output("unicum_num").toInt();
    EXPECT_EQ(mrl::db::callProcedure(db(), "I_SAVE_ZAGR", {{"merged", merged}, {"saved", saved}}).returnValue, 0);
    // The link holds the source document's CREATEDATE and not its number, so it is found by
    // joining through the header.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_LINK L JOIN SCL_NAKL S ON S.CREATEDATE = L.LK_SRC_CREATEDATE"
                     " WHERE S.UNICUM_NUM = :u",
                     {{"u", merged}}),
              "1");
    expectLedgerEqualsBalances();
}

// A document made from a bill is marked by the bill's author in its own save.
TEST_P(FollowUpProceduresTest, ADocumentMadeFromABillTakesTheBillsAuthorAsItsMarker)
{
    // Bill and invoice are saved under different family values, so the marker expected on the
    // invoice can only have come from the bill.
    const mrl::db::ProcResult bill = save(db(), srv::KindBill, {goodsLine(1, "A1", 2, sclad[0], srv::KindBill)},
                                          {{"family", QStringLiteral("Петрова")}});
    ASSERT_EQ(bill.returnValue, 0);
    const mrl::db::ProcResult invoice = save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 2, sclad[0])},
                                             {{"family", QStringLiteral("Сидоров")}, {"author_bill", bill.output("unicum_num")}});
    ASSERT_EQ(invoice.returnValue, 0);
    // COALESCE turns NULL into a dash, which keeps an unset marker apart from one stored as an
    // empty string.
    const QString marker = "SELECT COALESCE(WHO_OTMET, '-') FROM SCL_NAKL WHERE UNICUM_NUM = :u";
    EXPECT_EQ(rowsOf(marker, {{"u", invoice.output("unicum_num")}}), "Петрова");
    EXPECT_EQ(rowsOf(marker, {{"u", bill.output("unicum_num")}}), "-");
    // A source that is no bill marks nothing.
    const mrl::db::ProcResult other = save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 1, sclad[0])},
                                           {{"author_bill", invoice.output("unicum_num")}});
    // A source of the wrong kind is passed over: the save succeeds and the marker stays NULL.
    ASSERT_EQ(other.returnValue, 0);
    EXPECT_EQ(rowsOf(marker, {{"u", other.output("unicum_num")}}), "-");
}

// The accounting sums of a shipped correction go into the lines of an
// outgoing invoice, only in a warehouse whose settings code ends in 4 and
// only for a login that may correct invoices.
TEST_P(FollowUpProceduresTest, AnInvoicesAccountingSumsInItsWarehousesOfKindFour)
{
    // 1104 ends in 4 and 1100 does not, so the same invoice saved in each warehouse shows whether
    // the code is what decides.
    db().exec("UPDATE SCLAD_R SET N_2 = 1104 WHERE ID_SCLAD = :s", {{"s", sclad[0]}});
    db().exec("UPDATE SCLAD_R SET N_2 = 1100 WHERE ID_SCLAD = :s", {{"s", sclad[1]}});
    db().exec("UPDATE SCL_ARTC SET KON_KOLCH = 100, REZ_KOLCH = 100, NACH_KOLCH = 100 WHERE COD_ARTIC = 'A1'");
    // EXPECT is used because a gtest ASSERT returns without a value and cannot stand in a function
    // that returns one.
    const auto saved = [&](const QString &kind, int warehouse) {
        const mrl::db::ProcResult r = save(db(), kind, {goodsLine(1, "A1", 3, warehouse, kind)});
        EXPECT_EQ(r.returnValue, 0);
        return r.output("unicum_num").toInt();
    };
    const int invoice = saved(srv::KindOutgoing, sclad[0]), elsewhere = saved(srv::KindOutgoing, sclad[1]),
              receipt = saved(srv::KindIncoming, sclad[0]);
    // The line is looked up by document, article and warehouse, so each document is sent the
    // warehouse it was saved in. The zeros below then come from the rule and not from a line that
    // was not found.
    const auto sums = [&](int doc, const QVariant &price = 12.5) {
        mrl::db::callProcedure(db(), "I_SET_LINE_UCH_SUMS",
                               {{"unicum_num", doc}, {"name_predm", "A1"}, {"id_sclad", doc == elsewhere ? sclad[1] : sclad[0]},
                                {"uch_cena", price}, {"uch_valt", 0.5}});
        return rowsOf("SELECT SUM_UCHET, SUM_UCVAL FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", doc}});
    };
    // Three units at 12.5 and 0.5 give 37.5 and 1.5. Where the rule does not apply the call raises
    // nothing and leaves the sums at 0.
    EXPECT_EQ(sums(invoice), "37.5 1.5");
    EXPECT_EQ(sums(elsewhere), "0 0") << "a warehouse of another kind";
    EXPECT_EQ(sums(receipt), "0 0") << "no invoice";
    // A price that is no number is an error, unlike a document the rule leaves out, and the sums
    // stored before must survive it.
    EXPECT_THROW(sums(invoice, "двенадцать"), mrl::Error);
    EXPECT_EQ(rowsOf("SELECT SUM_UCHET FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", invoice}}), "37.5");
    const QString password = QStringLiteral("Пароль-1");
    const QString clerk = addClerkDenied("ICORR_RHNAKL", "Коррекция расходных накладных", password);
    // The values sent are valid and the invoice was accepted above, so the missing right alone can
    // cause the refusal. Had they been stored, the sum would read 3 instead of 37.5.
    EXPECT_THROW(mrl::db::callProcedure(connectAs(clerk, password), "I_SET_LINE_UCH_SUMS",
                                        {{"unicum_num", invoice}, {"name_predm", "A1"}, {"id_sclad", sclad[0]},
                                         {"uch_cena", 1.0}, {"uch_valt", 0.0}}),
                 mrl::Error);
    EXPECT_EQ(rowsOf("SELECT SUM_UCHET FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", invoice}}), "37.5");
}

MAREL_DB_ENGINES(FollowUpProceduresTest);

} // namespace
