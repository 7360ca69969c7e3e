// The bill's state in the supply chain: which documents it is shown for,
// its lines reserved, delivered and shipped, the stages of its customer
// order, and the empty state of a database without supplier orders.

#include "tvrx_cs/catalogue/model/BillChainQueries.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

namespace {

// Builds one customer bill with the documents around it and checks what the supply chain queries
// report for it. The base rows give bill 10 and neighbours that differ from it in type or
// accounting, while the supplier side is added only by the test that needs it. Bill and request
// are tied through BUHSCHETPL, which holds 77 for document 10. Query results are flattened to text
// rows, so a whole result is compared in one step.
class BillChainTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the inserts below would still run.
        if (IsSkipped())
            return;
        db().exec("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (1, 'Основной')");
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC) VALUES ('A-1', 1, 'Товар 1'),"
                  " ('A-2', 1, 'Товар 2'), ('A-3', 1, 'Товар 3')");
        head(10, "С", false, 5, "77");  // the bill
        head(11, "С", true, 5, "77");   // the same bill accounted
        head(13, "П", true, 900, "");   // an incoming invoice
        head(14, "Р", false, 6, "");
        line(1, 10, "A-1", "С", false, 10);
        line(2, 10, "A-2", "С", false, 4);
        line(3, 10, "A-3", "С", false, 1);
        line(4, 11, "A-1", "С", true, 10);
        line(5, 13, "A-1", "П", true, 6);
        // This archived document has the number, date and partner of bill 10. Its single line
        // holds 4 of A-2, and A-2 is the article expected as shipped; A-1 stands only on document
        // 11 in SCL_MOVE and its shipped mark stays empty.
        db().exec("INSERT INTO SCL_ARCN (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, ORGANIZNKL, STND_UCHET)"
                  " VALUES (12, 5, :d, 'С', 'ORG', :t)",
                  {{"d", QDate(2026, 3, 1)}, {"t", true}});
        db().exec("INSERT INTO SCL_ARCM (RECNO, UNICUM_NUM, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, STND_UCHET, KOLC_PREDM)"
                  " VALUES (1, 12, 'A-2', 1, 'С', :t, 4)",
                  {{"t", true}});
    }
    // An empty order text is stored as NULL, so documents 13 and 14 have no request number at all.
    void head(int id, const char *type, bool accounted, int number, const char *order)
    {
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, STND_UCHET, N_PLAT_POR, DATE_P_POR, ORGANIZNKL, ID_SCLAD,"
                  " BUHSCHETPL) VALUES (:id, :type, :acc, :num, :d, 'ORG', 1, :order)",
                  {{"id", id}, {"type", QString::fromUtf8(type)}, {"acc", accounted}, {"num", number},
                   {"d", QDate(2026, 3, 1)}, {"order", *order ? QVariant(QString::fromLatin1(order)) : QVariant()}});
    }
    void line(int recno, int doc, const char *article, const char *kind, bool accounted, double qty)
    {
        db().exec("INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, STND_UCHET, KOLC_PREDM)"
                  " VALUES (:r, :u, :a, 1, :k, :acc, :q)",
                  {{"r", recno}, {"u", doc}, {"a", QString::fromLatin1(article)}, {"k", QString::fromUtf8(kind)},
                   {"acc", accounted}, {"q", qty}});
    }
    void supplierOrders()
    {
        // A-3 gets no product row here, although bill 10 has a line for it. That is why the
        // expected bill has two rows and not three.
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'A-1', 'Товар 1'), (2, 'A-2', 'Товар 2')");
        // Request 77 (the bill's BUHSCHETPL) and 78; amounts are kept x 10000.
        const QDateTime day(QDate(2026, 3, 2), QTime(0, 0));
        db().exec("INSERT INTO scm_business_offer (bof_id, bof_person, bof_date) VALUES (77, 1, :d), (78, 1, :d)", {{"d", day}});
        // At the scale of 10000 the request asks for 10 of A-1 and 6 of A-2. The 50 of A-2 under
        // request 78 must not reach the results for bill 10.
        db().exec("INSERT INTO scm_bp_delivery (bpd_bof_id, bpd_pr_id, bpd_amount) VALUES (77, 1, 100000), (77, 2, 60000),"
                  " (78, 2, 500000)");
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ПОСТ', 'Поставщик 1')");
        db().exec("INSERT INTO scm_partner (par_id, par_nuser) VALUES (1, 'ПОСТ')");
        db().exec("INSERT INTO SCM_supplier_order (suo_id, suo_supplier, suo_date) VALUES (1, 1, :d)", {{"d", day}});
        db().exec("INSERT INTO scm_so_products (sop_suo_id, sop_pr_id, sop_amount) VALUES (1, 1, 100000), (1, 2, 20000)");
        // Of the 6 requested of A-2 only 2 are ordered from the supplier, which leaves 4 for the
        // stage of goods not ordered.
        db().exec("INSERT INTO scm_bo_ordered (bpo_bof_id, bpo_suo_id, bpo_pr_id, bpo_amount) VALUES (77, 1, 2, 20000)");
        db().exec("INSERT INTO scm_waybill (swb_id, swb_stepname) VALUES (1, 'В пути')");
        db().exec("INSERT INTO scm_delivery (sde_id, sde_swb_id, sde_supplier, sde_invoice_num) VALUES (1, 1, 1, 'СЧ-1')");
        db().exec("INSERT INTO scm_offer_invoice (soi_pr_id, soi_swb_id, soi_sde_id, soi_bof_id, soi_suo_id,"
                  " soi_soa_deliverydate, soi_sdp_pr_id, soi_amount, soi_sdp_amount) VALUES (1, 1, 1, 77, 1, :d, 1, 100000, 100000)",
                  {{"d", day}});
        // Receipt line 5 took in 6 of the invoiced 10.
        db().exec("INSERT INTO SCM_TOMOVE (RECNO, soi_sde_id, soi_sdp_pr_id, soi_swb_id, soi_bof_id, soi_suo_id, soi_pr_id,"
                  " soi_soa_deliverydate) VALUES (5, 1, 1, 1, 77, 1, 1, :d)",
                  {{"d", day}});
    }
    // Cells are read by column name, so the order of columns in the SQL does not matter. A NULL
    // turns into an empty cell between the bars.
    QStringList rows(const QString &sql, qint64 id, const QStringList &columns)
    {
        mrl::db::Query q(db(), sql);
        q.bindAll(tvrx::BillChainParams(id));
        q.exec();
        QStringList out;
        while (q.next()) {
            QStringList cells;
            for (const QString &c : columns)
                cells << q.value(c).toString();
            out << cells.join('|');
        }
        return out;
    }
};

TEST_P(BillChainTest, OnlyABillNotAccountedIsShown)
{
    // Each neighbour fails for its own reason: 11 is accounted, 14 has another type, 13 differs in
    // both, and 99 does not exist. Zero is not treated as a missing bill and comes back as 0.
    const struct {
        qint64 id, want;
    } cases[] = {{10, 10}, {11, -1}, {13, -1}, {14, -1}, {99, -1}, {0, 0}, {-1, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(tvrx::CheckSchetForChain(db(), c.id), c.want) << c.id;
}

TEST_P(BillChainTest, WithoutSupplierOrdersBothTabsAreEmptyNotAnError)
{
    // The bill does have lines at this point, so the empty result comes from the absent product
    // rows and must not surface as an SQL error.
    EXPECT_TRUE(rows(tvrx::BillChainBillSql(), 10, {"name_predm"}).isEmpty()); // no CRM_PRODUCT rows
    EXPECT_TRUE(rows(tvrx::BillChainOrderSql(), 10, {"articul"}).isEmpty());
}

TEST_P(BillChainTest, TheBillsLinesAndTheStagesOfItsOrder)
{
    supplierOrders();
    const QStringList bill = rows(tvrx::BillChainBillSql(), 10,
                                  {"name_predm", "kolc_predm", "bpd_amount", "reserved", "not_delivered", "delivered",
                                   "shipped"});
    // The second row reads as 4 on the bill, 6 in the request, 4 reserved and none left to
    // deliver. The bill's quantity and the request's amount may therefore differ for one article.
    EXPECT_EQ(bill, (QStringList{"A-1|10|10|10|0|+|", "A-2|4|6|4|0|+|+"}));
    const QStringList order = rows(tvrx::BillChainOrderSql(), 10,
                                   {"articul", "amount", "suo_id", "par_nuser", "partner_name", "sde_invoice_num", "parcel",
                                    "stage", "income_number"});
    // Each article is split by stage, and the parts add up to the request. For A-1, 10 invoiced
    // less 6 received leaves 4 in transit, and the received row carries 900, the number of
    // document 13. For A-2, 2 ordered and 4 not ordered make 6.
    EXPECT_EQ(order, (QStringList{"A-1|4|1|ПОСТ|Поставщик 1|СЧ-1|1|В пути|", "A-1|6|1|ПОСТ|Поставщик 1|СЧ-1|1|Получено|900",
                                  "A-2|2|1|ПОСТ|Поставщик 1|||Заказано поставщику|", "A-2|4||||||Не заказано|"}));
    EXPECT_EQ(tvrx::BillChainCaption("RESERVED"), "Зарезервировано");
}

MAREL_DB_ENGINES(BillChainTest);

} // namespace
