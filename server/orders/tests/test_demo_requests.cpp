// The demo requests and orders: six requests of three customers, the dollar
// ones converted at the day's rate, the approved ones ordered in full and
// never above their lines, the documents' sums their lines' sums, one order
// by hand and one waiting.

#include "server/orders/DemoOrderParameters.h"
#include "server/orders/DemoRequests.h"

#include "server/ProcedureRegistry.h"

#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

class DemoRequestsTest : public marel::testing::CompanyDbTest {};

TEST_P(DemoRequestsTest, RequestsAreAggregatedIntoOrdersAndEverythingAddsUp)
{
    srv::installProcedures();
    const QDate today(2026, 12, 30);
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('К1', 'Первый', 'К'), ('К2', 'Второй', 'К'),"
              " ('К3', 'Третий', 'К'), ('ДОЛЖНИК', 'Должник', 'К'), ('П1', 'Поставщик 1', 'Т'), ('П2', 'Поставщик 2', 'Т')");
    for (int p = 1; p <= 6; ++p)
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (:i, :a, :a)", {{"i", p}, {"a", QStringLiteral("A-%1").arg(p)}});
    db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('USD', 'Доллар')");
    db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, 'USD', 92.5318)", {{"d", QDateTime(today, QTime(0, 0))}});
    srv::FillDemoOrderDirectories(db());
    srv::FillDemoRequests(db(), today);

    EXPECT_EQ(rowsOf("SELECT p.par_nuser, b.bof_cod_valut, u.Name, b.bof_accepted FROM scm_business_offer b"
                     " JOIN scm_partner p ON p.par_id = b.bof_person JOIN SCM_Library_Urgency u ON u.Urgency_ID = b.Urgency_ID"
                     " ORDER BY b.bof_id"),
              "К1  Срочно true | К1 USD Обычно true | К2  Обычно true | К2 USD Срочно true | К3  Срочно true | К3  Обычно false");
    // 20 x 12 dollars at 92.5318: 22207.632 roubles.
    EXPECT_EQ(rowsOf("SELECT d.bpd_sum, d.bpd_sum_valut FROM scm_bp_delivery d JOIN scm_business_offer b ON b.bof_id = d.bpd_bof_id"
                     " WHERE b.bof_cod_valut = 'USD' AND d.bpd_amount = 200000"),
              "222076320 2400000");
    // Every approved line ordered in full, the other request not at all.
    EXPECT_EQ(rowsOf("SELECT b.bof_accepted, COUNT(*), SUM(CASE WHEN COALESCE(o.q, 0) = d.bpd_amount THEN 1 ELSE 0 END)"
                     " FROM scm_bp_delivery d JOIN scm_business_offer b ON b.bof_id = d.bpd_bof_id"
                     " LEFT JOIN (SELECT bpo_bof_id, bpo_pr_id, SUM(bpo_amount) AS q FROM scm_bo_ordered GROUP BY bpo_bof_id, bpo_pr_id) o"
                     " ON o.bpo_bof_id = d.bpd_bof_id AND o.bpo_pr_id = d.bpd_pr_id GROUP BY b.bof_accepted ORDER BY b.bof_accepted"),
              "false 1 0 | true 10 10");
    // Seven orders per supplier, urgency and currency and one by hand; the lines what their links order.
    EXPECT_EQ(rowsOf("SELECT COUNT(*), COUNT(DISTINCT suo_supplier), SUM(CASE WHEN suo_waiting = :yes THEN 1 ELSE 0 END)"
                     " FROM SCM_supplier_order",
                     {{"yes", true}}),
              "8 2 1");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_so_products s LEFT JOIN (SELECT bpo_suo_id, bpo_pr_id, SUM(bpo_amount) AS q"
                     " FROM scm_bo_ordered GROUP BY bpo_suo_id, bpo_pr_id) o ON o.bpo_suo_id = s.sop_suo_id AND o.bpo_pr_id = s.sop_pr_id"
                     " WHERE COALESCE(o.q, 0) <> s.sop_amount"),
              "1"); // the order by hand
    for (const char *check : {"SELECT COUNT(*) FROM scm_business_offer b WHERE b.bof_sum <> (SELECT SUM(bpd_sum) FROM scm_bp_delivery"
                              " WHERE bpd_bof_id = b.bof_id) OR b.bof_sum_valut <> (SELECT SUM(bpd_sum_valut) FROM scm_bp_delivery"
                              " WHERE bpd_bof_id = b.bof_id)",
                              "SELECT COUNT(*) FROM SCM_supplier_order o WHERE o.suo_sum <> (SELECT SUM(sop_sum) FROM scm_so_products"
                              " WHERE sop_suo_id = o.suo_id)"}) {
        SCOPED_TRACE(check);
        EXPECT_EQ(rowsOf(QString::fromLatin1(check)), "0");
    }
}

MAREL_DB_ENGINES(DemoRequestsTest);

} // namespace
