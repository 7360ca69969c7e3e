// The bill's state in the supply chain: which documents it is shown for,
// its lines reserved, delivered and shipped, the stages of its customer
// order, and the empty state of a database without supplier orders.

#include "tvrx_cs/catalogue/model/BillChainQueries.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

namespace {

class BillChainTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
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
        db().exec("INSERT INTO SCL_ARCN (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, ORGANIZNKL, STND_UCHET)"
                  " VALUES (12, 5, :d, 'С', 'ORG', :t)",
                  {{"d", QDate(2026, 3, 1)}, {"t", true}});
        db().exec("INSERT INTO SCL_ARCM (RECNO, UNICUM_NUM, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, STND_UCHET, KOLC_PREDM)"
                  " VALUES (1, 12, 'A-2', 1, 'С', :t, 4)",
                  {{"t", true}});
    }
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
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'A-1', 'Товар 1'), (2, 'A-2', 'Товар 2')");
        db().exec("INSERT INTO SCM_BP_DELIVERY (bpd_id, bp_id, pr_id, bpd_amount) VALUES (1, 77, 1, 10), (2, 77, 2, 6),"
                  " (3, 78, 2, 50)");
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ПОСТ', 'Поставщик 1')");
        db().exec("INSERT INTO scm_partner (par_id, par_nuser) VALUES (1, 'ПОСТ')");
        db().exec("INSERT INTO scm_supplier_order (so_id, par_id, so_number) VALUES (1, 1, 'З-1')");
        db().exec("INSERT INTO scm_bo_ordered (bo_id, bp_id, pr_id, so_id, bo_amount) VALUES (1, 77, 2, 1, 2)");
        db().exec("INSERT INTO scm_offer_invoice (oi_id, bp_id, pr_id, so_id, oi_amount, oi_number)"
                  " VALUES (1, 77, 1, 1, 10, 'СЧ-1')");
        db().exec("INSERT INTO SCM_TOMOVE (tm_id, oi_id, RECNO) VALUES (1, 1, 5)");
    }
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
    const struct {
        qint64 id, want;
    } cases[] = {{10, 10}, {11, -1}, {13, -1}, {14, -1}, {99, -1}, {0, 0}, {-1, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(tvrx::CheckSchetForChain(db(), c.id), c.want) << c.id;
}

TEST_P(BillChainTest, WithoutSupplierOrdersBothTabsAreEmptyNotAnError)
{
    EXPECT_TRUE(rows(tvrx::BillChainBillSql(), 10, {"name_predm"}).isEmpty()); // no CRM_PRODUCT rows
    EXPECT_TRUE(rows(tvrx::BillChainOrderSql(), 10, {"articul"}).isEmpty());
}

TEST_P(BillChainTest, TheBillsLinesAndTheStagesOfItsOrder)
{
    supplierOrders();
    const QStringList bill = rows(tvrx::BillChainBillSql(), 10,
                                  {"name_predm", "kolc_predm", "bpd_amount", "reserved", "not_delivered", "delivered",
                                   "shipped"});
    EXPECT_EQ(bill, (QStringList{"A-1|10|10|10|0|+|", "A-2|4|6|4|0|+|+"}));
    const QStringList order = rows(tvrx::BillChainOrderSql(), 10,
                                   {"articul", "amount", "so_number", "par_nuser", "partner_name", "oi_number", "stage",
                                    "income_number"});
    EXPECT_EQ(order, (QStringList{"A-1|4|З-1|ПОСТ|Поставщик 1|СЧ-1||", "A-1|6|З-1|ПОСТ|Поставщик 1|СЧ-1|Получено|900",
                                  "A-2|2|З-1|ПОСТ|Поставщик 1||Заказано поставщику|", "A-2|4|||||Не заказано|"}));
    EXPECT_EQ(tvrx::BillChainCaption("RESERVED"), "Зарезервировано");
}

MAREL_DB_ENGINES(BillChainTest);

} // namespace
