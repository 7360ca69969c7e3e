// The client-specific aggregation: the group's products with open need and
// the supplier of lowest priority; typed quantities into orders per
// supplier, currency and urgency of the user's own login, new or still
// open ones; request lines raised or deleted through their procedures; a
// product without currency finding its open order too.

#include "orders/BusOffer/model/OrvenixAggregation.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Logins.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace orders {
namespace {

using mrl::Fixed4;

// Group 1 holds product 1 and, through its subgroup 2, product 2
// (B-2); product 3 is in group 3. Suppliers 11 and 12 map product 1 in
// dollars (priorities 2 and 1), supplier 11 maps product 2 without a
// currency. Requests: 1 (urgency 1) 5 of A-1, 2 (none) 4 of A-1 and 3
// of B-2, 3 (none) 2 of product 3.
class OrvenixAggregationTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        db().exec("INSERT INTO crm_productgroups (pg_groupid, pg_groupname, pg_parent) VALUES (1, 'Г1', NULL)");
        db().exec("INSERT INTO crm_productgroups (pg_groupid, pg_groupname, pg_parent) VALUES (2, 'Г2', 1), (3, 'Г3', NULL)");
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name, pr_groupid) VALUES (1, 'A-1', 'Товар 1', 1),"
                  " (2, 'B-2', 'Товар 2', 2), (3, 'C-3', 'Товар 3', 3)");
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('К1', 'Покупатель'), ('П1', 'Первый'), ('П2', 'Второй')");
        db().exec("INSERT INTO scm_partner (par_id, par_nuser) VALUES (10, 'К1'), (11, 'П1'), (12, 'П2')");
        db().exec("INSERT INTO SCM_Library_Urgency (Urgency_ID, Name, Priority) VALUES (1, 'Срочно', 1)");
        db().exec("INSERT INTO scm_artcmap (sam_pr_id, sam_prv_id, sam_artc, sam_price, SAM_CODVAL, sam_priority) VALUES"
                  " (1, 11, 'x1', 5, 'USD', 2), (1, 12, 'y1', 7, 'USD', 1), (2, 11, 'x2', 3, '', NULL)");
        const QDateTime day(QDate(2026, 12, 1), QTime(0, 0));
        db().exec("INSERT INTO scm_business_offer (bof_id, bof_person, bof_date, Urgency_ID) VALUES (1, 10, :d, 1), (2, 10, :d, NULL),"
                  " (3, 10, :d, NULL)",
                  {{"d", day}});
        db().exec("INSERT INTO scm_bp_delivery (bpd_bof_id, bpd_pr_id, bpd_amount, bpd_sum) VALUES (1, 1, 50000, 500),"
                  " (2, 1, 40000, 400), (2, 2, 30000, 300), (3, 3, 20000, 200)");
    }
    QString orders()
    {
        return rowsOf("SELECT p.par_nuser, COALESCE(o.suo_cod_valut, '-'), COALESCE(o.Urgency_ID, 0), s.sop_pr_id, s.sop_amount / 10000,"
                      " s.sop_sum FROM SCM_supplier_order o JOIN scm_partner p ON p.par_id = o.suo_supplier"
                      " JOIN scm_so_products s ON s.sop_suo_id = o.suo_id ORDER BY 1, 2, 3, 4, 5");
    }
    QString links() { return rowsOf("SELECT bpo_bof_id, bpo_pr_id, bpo_amount / 10000 FROM scm_bo_ordered ORDER BY 1, 2"); }
    QString requests() { return rowsOf("SELECT bpd_bof_id, bpd_pr_id, bpd_amount / 10000 FROM scm_bp_delivery ORDER BY 1, 2"); }
    int lineOf(const TdmOrvenixAggOrders &dm, qint64 offer, qint64 product)
    {
        for (int i = 0; i < dm.Lines().size(); ++i)
            if (dm.Lines()[i].offer == offer && dm.Lines()[i].productId == product)
                return i;
        return -1;
    }
    // An open order of this login for supplier 12 in dollars, urgency 1, with 1 of A-1 for request 1.
    qint64 openOrder(bool accepted = false, bool confirmed = false)
    {
        db().exec("INSERT INTO SCM_supplier_order (suo_id, suo_supplier, suo_date, suo_cod_valut, Urgency_ID, suo_accepted, suo_login_name)"
                  " VALUES (50, 12, :d, 'USD', 1, :a, :l)",
                  {{"d", QDateTime(QDate(2026, 12, 2), QTime(0, 0))}, {"a", accepted}, {"l", mrl::db::LoginCatalogue(db()).currentUser()}});
        db().exec("INSERT INTO scm_so_products (sop_suo_id, sop_pr_id, sop_amount, sop_sum) VALUES (50, 1, 10000, 0)");
        db().exec("INSERT INTO scm_bo_ordered (bpo_bof_id, bpo_suo_id, bpo_pr_id, bpo_amount) VALUES (1, 50, 1, 10000)");
        if (confirmed)
            db().exec("INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount) VALUES (50, 1, :d, 0)",
                      {{"d", QDateTime(QDate(2026, 12, 9), QTime(0, 0))}});
        return 50;
    }
};

TEST_P(OrvenixAggregationTest, TheGroupsOpenNeedWithTheSupplierOfLowestPriority)
{
    TdmOrvenixAggOrders dm(db());
    ASSERT_TRUE(dm.LoadGroup(1));
    QStringList products;
    for (const TOrvenixProduct &p : dm.Products())
        products << QStringLiteral("%1 %2 %3 %4").arg(p.articul, p.required.toString(0), p.supplierCode, p.codValut.isEmpty() ? "-" : p.codValut);
    EXPECT_EQ(products.join(" | "), "A-1 9 П2 USD | B-2 3 П1 -");
    EXPECT_EQ(dm.LinesOf(0).size(), 2);
    EXPECT_EQ(dm.Lines()[lineOf(dm, 1, 1)].urgencyName, "Срочно");
    // What is ordered already is no longer open; all products for a negative group.
    db().exec("INSERT INTO SCM_supplier_order (suo_id, suo_supplier, suo_date) VALUES (60, 11, :d)", {{"d", QDateTime(QDate(2026, 12, 1), QTime(0, 0))}});
    db().exec("INSERT INTO scm_so_products (sop_suo_id, sop_pr_id, sop_amount) VALUES (60, 2, 30000)");
    db().exec("INSERT INTO scm_bo_ordered (bpo_bof_id, bpo_suo_id, bpo_pr_id, bpo_amount) VALUES (2, 60, 2, 30000)");
    ASSERT_TRUE(dm.LoadGroup(-1));
    products.clear();
    for (const TOrvenixProduct &p : dm.Products())
        products << p.articul;
    EXPECT_EQ(products.join(" "), "A-1 C-3");
    EXPECT_FALSE(dm.LoadGroup(2)) << "Нет заявок для обработкм";
}

TEST_P(OrvenixAggregationTest, QuantitiesGoToOrdersPerSupplierCurrencyAndUrgency)
{
    const struct {
        const char *what;
        std::function<void()> fixture;
        bool attach;
        const char *orders; // supplier, currency, urgency, product, quantity, sum
        const char *links;
    } cases[] = {
        {"new orders: one with urgency 1, one without, one without currency", [] {}, false,
         "П1  0 2 1 0 | П2 USD 0 1 3 0 | П2 USD 1 1 2 0", "1 1 2 | 2 1 3 | 2 2 1"},
        {"attached to the open order of the same login, supplier, currency and urgency", [this] { openOrder(); }, true,
         "П1  0 2 1 0 | П2 USD 0 1 3 0 | П2 USD 1 1 3 0", "1 1 3 | 2 1 3 | 2 2 1"},
        {"an approved order is not attached to", [this] { openOrder(true); }, true,
         "П1  0 2 1 0 | П2 USD 0 1 3 0 | П2 USD 1 1 1 0 | П2 USD 1 1 2 0", "1 1 1 | 1 1 2 | 2 1 3 | 2 2 1"},
        {"nor one with a confirmed line", [this] { openOrder(false, true); }, true,
         "П1  0 2 1 0 | П2 USD 0 1 3 0 | П2 USD 1 1 1 0 | П2 USD 1 1 2 0", "1 1 1 | 1 1 2 | 2 1 3 | 2 2 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *table : {"scm_so_accepted", "scm_bo_ordered", "scm_so_products", "SCM_supplier_order"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        c.fixture();
        TdmOrvenixAggOrders dm(db());
        ASSERT_TRUE(dm.LoadGroup(1));
        dm.SetQuantity(lineOf(dm, 1, 1), "2");
        dm.SetQuantity(lineOf(dm, 2, 1), "3");
        dm.SetQuantity(lineOf(dm, 2, 2), "1");
        EXPECT_FALSE(dm.SaveOrders(c.attach).isEmpty());
        // The links are summed per request and product across orders.
        EXPECT_EQ(orders().replace("  ", " "), QString::fromUtf8(c.orders).replace("  ", " "));
        EXPECT_EQ(rowsOf("SELECT bpo_bof_id, bpo_pr_id, bpo_amount / 10000 FROM scm_bo_ordered ORDER BY 1, 2, 3"), c.links);
    }
}

TEST_P(OrvenixAggregationTest, AttachingTwiceGrowsTheLineAndTheLinkInPlace)
{
    openOrder();
    for (int save = 1; save <= 2; ++save) {
        TdmOrvenixAggOrders dm(db());
        ASSERT_TRUE(dm.LoadGroup(1));
        dm.SetQuantity(lineOf(dm, 1, 1), "1,5");
        EXPECT_EQ(dm.SaveOrders(true), "50");
    }
    EXPECT_EQ(orders(), "П2 USD 1 1 4 0");
    EXPECT_EQ(rowsOf("SELECT bpo_bof_id, bpo_amount FROM scm_bo_ordered"), "1 40000");
    // A product without currency finds its open order too.
    db().exec("INSERT INTO SCM_supplier_order (suo_id, suo_supplier, suo_date, suo_cod_valut, suo_login_name) VALUES (51, 11, :d, NULL, :l)",
              {{"d", QDateTime(QDate(2026, 12, 2), QTime(0, 0))}, {"l", mrl::db::LoginCatalogue(db()).currentUser()}});
    TdmOrvenixAggOrders dm(db());
    ASSERT_TRUE(dm.LoadGroup(2));
    dm.SetQuantity(0, "2");
    EXPECT_EQ(dm.SaveOrders(true), "51");
}

TEST_P(OrvenixAggregationTest, RequestLinesRaisedOrDeletedAndTypingChecked)
{
    TdmOrvenixAggOrders dm(db());
    ASSERT_TRUE(dm.LoadGroup(1));
    const int first = lineOf(dm, 1, 1), second = lineOf(dm, 2, 1);
    dm.SetQuantity(first, "7"); // above the 5 asked: the new plan follows
    EXPECT_EQ(dm.Lines()[first].newAmount, Fixed4::fromUnits(70000));
    dm.SetQuantity(second, "4");
    EXPECT_EQ(dm.Products()[0].ordered, Fixed4::fromUnits(110000));
    dm.SetQuantity(second, "");
    EXPECT_EQ(dm.Products()[0].ordered, Fixed4::fromUnits(70000));
    EXPECT_THROW(dm.SetQuantity(second, "два"), mrl::Error);
    EXPECT_EQ(dm.Products()[0].ordered, Fixed4::fromUnits(70000));
    dm.SetQuantity(second, "1");
    dm.SetNewAmount(second, Fixed4()); // deletes request 2's line, orders nothing for it
    // B-2's new plan stays unwritten while nothing of it is ordered.
    dm.SetNewAmount(lineOf(dm, 2, 2), Fixed4::fromUnits(90000));
    dm.SaveOrders(false);
    EXPECT_EQ(requests(), "1 1 7 | 2 2 3 | 3 3 2");
    EXPECT_EQ(links(), "1 1 7");
    EXPECT_EQ(rowsOf("SELECT bof_sum FROM scm_business_offer WHERE bof_id IN (1, 2) ORDER BY bof_id"), "500 | 300"); // the heads follow their lines
    // Above what is open, without a new plan: refused whole.
    TdmOrvenixAggOrders again(db());
    ASSERT_TRUE(again.LoadGroup(1));
    again.SetQuantity(lineOf(again, 2, 2), "2");
    again.SetNewAmount(lineOf(again, 2, 2), std::nullopt);
    const QString before = requests() + links() + orders();
    db().exec("UPDATE scm_bp_delivery SET bpd_amount = 10000 WHERE bpd_bof_id = 2 AND bpd_pr_id = 2");
    EXPECT_THROW(again.SaveOrders(false), mrl::Error);
    db().exec("UPDATE scm_bp_delivery SET bpd_amount = 30000 WHERE bpd_bof_id = 2 AND bpd_pr_id = 2");
    EXPECT_EQ(requests() + links() + orders(), before);
}

MAREL_DB_ENGINES(OrvenixAggregationTest);

} // namespace
} // namespace orders
