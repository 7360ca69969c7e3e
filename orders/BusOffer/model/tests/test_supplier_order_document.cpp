// A supplier order entered as its editor does: the order's own keys
// (warehouse, contract and stage, a line's points) stored and read back,
// the supplier's article of the main product preferred, a line that a
// request link or a confirmation holds kept, and an order closed without
// lines gone.

#include "orders/BusOffer/model/OfferDocument.h"

#include "server/ProcedureRegistry.h"

#include "platform/db/SqlError.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace orders {
namespace {

using mrl::Fixed4;

class SupplierOrderDocumentTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        // Product 2 is a variant of product 1; the supplier maps both, product 3 only itself.
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'B-1', 'Болт'), (3, 'C-3', 'Шайба')");
        // The variant goes in after product 1, since its pr_id_main refers to that row.
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name, pr_id_main) VALUES (2, 'A-2', 'Болт длинный', 1)");
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('П1', 'Поставщик')");
        db().exec("INSERT INTO scm_partner (par_nuser) VALUES ('П1')");
        supplier = db().scalar("SELECT par_id FROM scm_partner WHERE par_nuser = 'П1'").toLongLong();
        // Product 2 has an article of its own and one through its main product, so the test can
        // tell which of them a line shows.
        db().exec("INSERT INTO scm_artcmap (sam_pr_id, sam_prv_id, sam_artc) VALUES (1, :s, 'S-MAIN'), (2, :s, 'S-OWN'),"
                  " (3, :s, 'S-3')",
                  {{"s", supplier}});
    }

    // A new order of the supplier with Products, one piece each at 10.00.
    TOfferDocument newOrder(std::initializer_list<qint64> products, int *notices = nullptr)
    {
        // The callback counts through the caller's pointer, so the counter must live as long as
        // the document. Load(0) starts a new order, and PostHead writes it before the first line
        // is added.
        TOfferDocument doc(db(), [notices] { if (notices) ++*notices; }, kSupplierOrderDocument);
        doc.Load(0);
        doc.EditHead().person = supplier;
        doc.EditHead().description = QStringLiteral("Заказ");
        doc.EditHead().idSclad = 4;
        doc.EditHead().dgId = 7;
        doc.EditHead().stageId = 9;
        doc.PostHead();
        // Taken once the head is posted and then shared by all lines; the amounts given below are
        // in roubles.
        const TOfferLineRecalc recalc = doc.Recalc(TRecalcLead::Roubles);
        for (qint64 p : products)
            doc.AddProduct({p, QString(), QString()}, recalc, QString(), *Fixed4::parse(u"10"), {});
        return doc;
    }

    // The par_id of П1, looked up in SetUp because the database assigns it.
    qint64 supplier = 0;
};

TEST_P(SupplierOrderDocumentTest, TheOrdersOwnKeysAndALinesPointsAreStoredAndReadBack)
{
    int notices = 0;
    TOfferDocument doc = newOrder({2, 3}, &notices);
    EXPECT_EQ(notices, 3) << "the head and each line";
    // The sum is in ten-thousandths: two lines of one piece at 10.00 make 20.00, stored as 200000.
    EXPECT_EQ(rowsOf("SELECT suo_supplier, suo_id_sclad, suo_dg_id, suo_stage_id, suo_sum FROM SCM_supplier_order"),
              QStringLiteral("%1 4 7 9 200000").arg(supplier));
    doc.EditLine(0).ball = 2.5;
    doc.EditLine(0).description = QStringLiteral("срочно");
    doc.PostLine(0);

    // A second document reads the order from the database, so the checks see what was stored and
    // not what the first one still holds in memory.
    TOfferDocument read(db(), {}, kSupplierOrderDocument);
    read.Load(doc.Head().id);
    EXPECT_EQ(read.Head().idSclad, 4);
    EXPECT_EQ(read.Head().dgId, 7);
    EXPECT_EQ(read.Head().stageId, 9);
    ASSERT_EQ(read.Lines().size(), 2);
    // The variant takes its main product's article of the supplier; the other its own.
    EXPECT_EQ(read.Lines()[0].supplierArticul, "S-MAIN");
    EXPECT_EQ(read.Lines()[0].ball, 2.5);
    EXPECT_EQ(read.Lines()[0].description, "срочно");
    EXPECT_EQ(read.Lines()[1].supplierArticul, "S-3");
    // A line whose points were never entered may read back as absent or as 0; both pass.
    EXPECT_FALSE(read.Lines()[1].ball.has_value() && *read.Lines()[1].ball != 0);

    // Cleared keys become NULL, not 0.
    read.EditHead().idSclad.reset();
    // A reset optional means "no value", and posting has to carry that through to the column.
    read.EditHead().dgId.reset();
    read.EditHead().stageId.reset();
    read.PostHead();
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCM_supplier_order WHERE suo_id_sclad IS NULL AND suo_dg_id IS NULL"
                     " AND suo_stage_id IS NULL"),
              "1");
}

TEST_P(SupplierOrderDocumentTest, ALineThatLaterStagesHoldIsKeptAndAFreeOneGoes)
{
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('Р1', 'Ромашка')");
    // The link needs an existing request line to point to, so a request for one piece of product 1
    // is saved first.
    const qint64 offer = mrl::db::callProcedure(db(), "SCM_OFFER_SAVE", {{"id", 0}, {"n_user", "Р1"}, {"date", "01.12.2026"}})
                             .output("id")
                             .toLongLong();
    mrl::db::callProcedure(db(), "SCM_OFFER_LINE_SAVE", {{"id", offer}, {"pr_id", 1}, {"new", true}, {"amount", 10000}});
    const struct {
        const char *holder;
        const char *insert;
    } holders[] = {
        {"request link", "INSERT INTO scm_bo_ordered (bpo_bof_id, bpo_suo_id, bpo_pr_id, bpo_amount) VALUES (:b, :s, 1, 10000)"},
        {"confirmation", "INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount)"
                         " VALUES (:s, 1, '2026-12-10', 10000)"},
    };
    for (const auto &h : holders) {
        SCOPED_TRACE(h.holder);
        TOfferDocument doc = newOrder({1, 3});
        db().exec(QString::fromLatin1(h.insert), {{"b", offer}, {"s", doc.Head().id}});
        try {
            doc.DeleteLine(0);
            // Reached only if the deletion went through, which must fail the test although no
            // exception was thrown.
            ADD_FAILURE() << "deleted";
        } catch (const mrl::db::SqlError &e) {
            // The refusal comes from the database's foreign key, so the kind is checked and
            // another SQL error would not pass for it.
            EXPECT_EQ(e.kind(), mrl::db::SqlError::Kind::ForeignKey);
        }
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_so_products WHERE sop_suo_id = :s AND sop_pr_id = 1", {{"s", doc.Head().id}}),
                  "1");
        // Index 1 still means product 3, because the refused deletion must leave the document's
        // list as it was. The sum then falls from 200000 to 100000.
        doc.DeleteLine(1);
        EXPECT_EQ(rowsOf("SELECT suo_sum FROM SCM_supplier_order WHERE suo_id = :s", {{"s", doc.Head().id}}), "100000")
            << "the head's sum follows the lines";
    }
}

TEST_P(SupplierOrderDocumentTest, AnOrderClosedWithoutLinesLeavesNothingAndOneWithLinesIsKept)
{
    // The head was already posted, so an order row exists at this point, and Close has to delete
    // it and answer false.
    TOfferDocument empty = newOrder({});
    EXPECT_FALSE(empty.Close());
    TOfferDocument kept = newOrder({3});
    EXPECT_TRUE(kept.Close());
    // The query has no condition on purpose: the single id it returns shows both that the kept
    // order is there and that the empty one is gone.
    EXPECT_EQ(rowsOf("SELECT suo_id FROM SCM_supplier_order"), QString::number(kept.Head().id));
}

MAREL_DB_ENGINES(SupplierOrderDocumentTest);

} // namespace
} // namespace orders
