// The free-sale reports against a small fixture: a confirmed line of 10
// with 4 on an invoice and 6 taken for customers is gone, one with 3 on an
// invoice shows 7; goods of a waybill not arrived show what customers left
// (report 2) or all of it (report 3), an arrived waybill shows nowhere.

#include "orders/BusOffer/model/FreeSaleReports.h"

#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace orders {
namespace {

class FreeSaleReportsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'A-1', 'Лампа'), (2, 'B-2', 'Шнур')");
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('Р1', 'Ромашка')");
        db().exec("INSERT INTO scm_partner (par_id, par_nuser) VALUES (1, 'Р1')");
        for (int order : {5, 6})
            db().exec("INSERT INTO SCM_supplier_order (suo_id, suo_supplier, suo_date, suo_cod_valut) VALUES (:s, 1, :d, '')",
                      {{"s", order}, {"d", day}});
        db().exec("INSERT INTO scm_so_products (sop_suo_id, sop_pr_id, sop_amount) VALUES (5, 1, 100000), (6, 1, 100000), (6, 2, 25000)");
        db().exec("INSERT INTO scm_business_offer (bof_id, bof_person, bof_date) VALUES (1, 1, :d)", {{"d", day}});
        db().exec("INSERT INTO scm_bp_delivery (bpd_bof_id, bpd_pr_id, bpd_amount) VALUES (1, 1, 100000), (1, 2, 100000)");
        // Order 5: A-1 10 (4 shipped, 6 taken); order 6: A-1 10 (3 shipped), B-2 2.5.
        db().exec("INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount, soa_sum, soa_sum_valut)"
                  " VALUES (5, 1, :d, 100000, 0, 0), (6, 1, :d, 100000, 0, 0), (6, 2, :e, 25000, 0, 0)",
                  {{"d", day}, {"e", day.addDays(3)}});
        db().exec("INSERT INTO scm_order_invoice (sdi_pr_id, sdi_suo_id, sdi_soa_deliverydate, sdi_sde_id, sdi_swb_id, sdi_sdp_pr_id,"
                  " sdi_amount, sdi_sdp_amount) VALUES (1, 5, :d, 7, 3, 1, 40000, 40000), (1, 6, :d, 7, 3, 1, 30000, 30000)",
                  {{"d", day}});
        db().exec("INSERT INTO scm_bo_accepted (boa_bof_id, boa_suo_id, boa_pr_id, boa_soa_deliverydate, boa_amount)"
                  " VALUES (1, 5, 1, :d, 60000)",
                  {{"d", day}});
        // Waybill 3 on its way (A-1 7 in invoice 7, 2 of them taken; B-2 1 taken whole), waybill 4 arrived.
        db().exec("INSERT INTO scm_waybill (swb_id, swb_plan_arrival_date, swb_arrival_date) VALUES (3, :p, NULL), (4, :p, :p)",
                  {{"p", day.addDays(10)}});
        db().exec("INSERT INTO scm_deliveredProduct (sdp_sde_id, sdp_pr_id, sdp_swb_id, sdp_amount, sdp_sum, sdp_sum_val) VALUES"
                  " (7, 1, 3, 7, 0, 0), (7, 2, 3, 1, 0, 0), (8, 1, 4, 5, 0, 0)");
        db().exec("INSERT INTO scm_offer_invoice (soi_pr_id, soi_swb_id, soi_sde_id, soi_bof_id, soi_suo_id, soi_soa_deliverydate,"
                  " soi_sdp_pr_id, soi_amount, soi_sdp_amount) VALUES (1, 3, 7, 1, 6, :d, 1, 20000, 20000),"
                  " (2, 3, 7, 1, 6, :d, 2, 10000, 10000)",
                  {{"d", day}});
    }
    QString report(TFreeSaleReport r) { return rowsOf(FreeSaleReportSql(r)); }
    const QDateTime day{QDate(2026, 12, 1), QTime(0, 0)};
};

TEST_P(FreeSaleReportsTest, EachReportShowsWhatIsLeftOfItsGoods)
{
    struct Case {
        TFreeSaleReport report;
        const char *rows;
    };
    const Case cases[] = {
        {TFreeSaleReport::Confirmed, "A-1 Лампа 6 2026-12-01T00:00:00.000 7 | B-2 Шнур 6 2026-12-04T00:00:00.000 2.5"},
        {TFreeSaleReport::OnTheWayFree, "A-1 Лампа 3 2026-12-11T00:00:00.000 5"},
        {TFreeSaleReport::OnTheWayAll, "A-1 Лампа 3 2026-12-11T00:00:00.000 7 | B-2 Шнур 3 2026-12-11T00:00:00.000 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(FreeSaleReportCaption(c.report).toStdString());
        EXPECT_EQ(report(c.report), c.rows);
    }
    EXPECT_EQ(FreeSaleReportColumns(TFreeSaleReport::OnTheWayAll).at(2), "№ посылки");
}

MAREL_DB_ENGINES(FreeSaleReportsTest);

} // namespace
} // namespace orders
