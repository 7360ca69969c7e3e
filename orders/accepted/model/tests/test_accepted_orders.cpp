// The confirmed orders register's figures: states from confirmed, shipped
// and received quantities, the invoice coverage, only orders with a
// confirmation listed and the state filter choosing as the state column
// says, the lines' shipped and open parts, and the execution rows.

#include "orders/accepted/model/AcceptedOrders.h"

#include "orders/otbor/model/GlobalOtbors.h"

#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace orders {
namespace {

using mrl::Fixed4;

// The result is dereferenced unchecked, so pass only values that Fixed4 can represent.
Fixed4 qty(double v)
{
    return *Fixed4::fromDouble(v);
}

TEST(AcceptedOrderFigures, StatesAndCoverage)
{
    // The last two rows fix what is compared with what. Receiving 10 of 12 shipped is done,
    // because received is measured against the confirmed 10. Shipping 9.9999, one ten-thousandth
    // short, is still in work even with 10 received, because the shipped quantity decides first.
    const struct {
        double confirmed, shipped, received;
        int state;
    } states[] = {
        {10, 10, 10, AcceptedDone}, {10, 4, 0, AcceptedInWork}, {10, 10, 6, AcceptedDoneByRegister},
        {10, 12, 10, AcceptedDone}, {10, 9.9999, 10, AcceptedInWork},
    };
    for (const auto &s : states)
        EXPECT_EQ(AcceptedOrderState(qty(s.confirmed), qty(s.shipped), qty(s.received)), s.state)
            << s.confirmed << " " << s.shipped << " " << s.received;
    // The currency rows give rouble figures that point the other way: with 100 of 100 roubles but
    // 20 of 50 in currency the mark is partial, and with no roubles but 50 of 50 it is full.
    // Reading the wrong pair of sums would fail them.
    const struct {
        bool valuted;
        double sum, billed, valut, billedValut;
        const char *coverage;
    } coverage[] = {
        {false, 100, 100, 0, 0, "+"}, {false, 100, 40, 0, 0, "Ч"}, {false, 100, 0, 0, 0, ""},
        {true, 100, 100, 50, 20, "Ч"}, {true, 100, 0, 50, 50, "+"}, {true, 100, 100, 50, 0, ""},
    };
    for (const auto &c : coverage)
        EXPECT_EQ(InvoiceCoverage(c.valuted, qty(c.sum), qty(c.billed), qty(c.valut), qty(c.billedValut)), c.coverage)
            << c.valuted << " " << c.sum << " " << c.billed;
}

// Order 1: 10 of A-1 confirmed, 4 shipped in invoice 7 of parcel 3, 4
// received; order 2: 10 confirmed and shipped, invoice completed; order 3
// has lines but no confirmation.
class AcceptedOrdersTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp does not end this function by itself, so it has to return
        // before using the database.
        if (IsSkipped())
            return;
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'A-1', 'Товар 1'), (2, 'B-2', 'Товар 2')");
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('Р1', 'Ромашка')");
        db().exec("INSERT INTO scm_partner (par_id, par_nuser) VALUES (1, 'Р1')");
        // The three orders share the same ordered lines, 10 of product 1 with 2 points each and 5
        // of product 2 with 1 point, and differ only in what is added below.
        for (int order : {1, 2, 3}) {
            db().exec("INSERT INTO SCM_supplier_order (suo_id, suo_supplier, suo_date, suo_cod_valut) VALUES (:s, 1, :d, '')",
                      {{"s", order}, {"d", QDateTime(QDate(2026, 12, order), QTime(0, 0))}});
            db().exec("INSERT INTO scm_so_products (sop_suo_id, sop_pr_id, sop_amount, sop_ball) VALUES (:s, 1, 100000, 2), (:s, 2, 50000, 1)",
                      {{"s", order}});
        }
        // Quantities and sums are in ten-thousandths: order 1 confirms 10 for 100.00 and 2 for
        // 60.00, order 2 confirms 10 for 50.00. Only A-1 of order 1 has a soa_pf_id, and order 1
        // alone is expected to show a coverage mark.
        db().exec("INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount, soa_sum, soa_sum_valut, soa_pf_id)"
                  " VALUES (1, 1, :d, 100000, 1000000, 0, 5), (1, 2, :d, 20000, 600000, 0, NULL), (2, 1, :d, 100000, 500000, 0, NULL)",
                  {{"d", day}});
        db().exec("INSERT INTO scm_waybill (swb_id, swb_plan_arrival_date) VALUES (3, :p), (4, :p)", {{"p", day.addDays(10)}});
        // Invoice 7 is not completed, so its received quantity has to come from the receipts;
        // invoice 8 is completed, so its shipped quantity counts as received.
        db().exec("INSERT INTO scm_delivery (sde_id, sde_swb_id, sde_invoice_num, sde_invoice_date, sde_complited) VALUES"
                  " (7, 3, 'INV-7', :d, :n), (8, 4, 'INV-8', :d, :y)",
                  {{"d", day}, {"n", false}, {"y", true}});
        db().exec("INSERT INTO scm_deliveredProduct (sdp_sde_id, sdp_pr_id, sdp_swb_id, sdp_amount, sdp_sum, sdp_sum_val) VALUES"
                  " (7, 1, 3, 40000, 400000, 0), (8, 1, 4, 100000, 1000000, 0)");
        // Ties each confirmed line, by product, order and date, to the invoice and parcel that
        // shipped it; the date must equal the one in scm_so_accepted.
        db().exec("INSERT INTO scm_order_invoice (sdi_pr_id, sdi_suo_id, sdi_soa_deliverydate, sdi_sde_id, sdi_swb_id, sdi_sdp_pr_id,"
                  " sdi_amount, sdi_sdp_amount) VALUES (1, 1, :d, 7, 3, 1, 40000, 40000), (1, 2, :d, 8, 4, 1, 100000, 100000)",
                  {{"d", day}});
        // The receipt that took 2.5 and 1.5 of invoice 7.
        db().exec("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (1, 'Основной')");
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC) VALUES ('A-1', 1, 'A-1')");
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, ID_SCLAD) VALUES (1, 1, :d, :t, 1)",
                  {{"d", day}, {"t", QStringLiteral("П")}});
        // These quantities are plain decimals, not ten-thousandths; 2.5 and 1.5 add up to the 4
        // expected as received for order 1.
        db().exec("INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, KOLC_PREDM, SUM_PREDM)"
                  " VALUES (90, 1, 1, 'A-1', 1, 2.5, 25), (91, 1, 2, 'A-1', 1, 1.5, 15)");
        // Links both receipt rows to invoice 7, order 1 and product 1.
        db().exec("INSERT INTO SCM_TOMOVE (RECNO, soi_sde_id, soi_sdp_pr_id, soi_suo_id, soi_pr_id) VALUES (90, 7, 1, 1, 1), (91, 7, 1, 1, 1)");
    }
    QString listed(const TVarList &filters)
    {
        // One order per entry: id, state, confirmed/shipped/received, coverage. An empty coverage
        // prints as "-" so that it shows in the comparison.
        QStringList out;
        for (const TAcceptedOrder &o : ReadAcceptedOrders(db(), filters, nullptr))
            out << QStringLiteral("%1 %2 %3/%4/%5 %6").arg(o.id).arg(o.state).arg(o.confirmed.toString(0), o.shipped.toString(0),
                                                                                o.received.toString(0), o.coverage.isEmpty() ? "-" : o.coverage);
        return out.join(" | ");
    }
    const QDateTime day{QDate(2026, 12, 10), QTime(0, 0)};
};

TEST_P(AcceptedOrdersTest, OnlyConfirmedOrdersAreListedAndTheStateFilterAgreesWithTheStates)
{
    TGlobalOtbors set({}, [](const QString &) { return QString(); });
    TVarList filters;
    filters.Add(set.Shared(otbor::AcceptedState));
    // Order 1 has 10 + 2 = 12 confirmed and 4 shipped, hence state 1; order 2 has 10 of
    // everything, hence state 0. Order 3 is absent for want of a confirmed line.
    const QString all = "1 1 12/4/4 Ч | 2 0 10/10/10 -";
    EXPECT_EQ(listed(filters), all);
    // The filter is changed through the set after being added to the list, so the test relies on
    // both referring to the same object.
    auto *state = set.As<TDocStateOtbor>(otbor::AcceptedState);
    state->SetActive(true);
    for (int s : {0, 1, 2}) {
        SCOPED_TRACE(s);
        state->SetDocState(s);
        // The filter's choice is checked against the state column of the rows it returns, so the
        // two ways of deciding a state can't drift apart unnoticed.
        const QString rows = listed(filters);
        for (const QString &row : rows.split(" | ", Qt::SkipEmptyParts))
            EXPECT_EQ(row.section(' ', 1, 1).toInt(), s) << row.toStdString();
        // States 0 and 1 have one order each and state 2 has none yet; without this an always
        // empty list would pass the loop above.
        EXPECT_EQ(rows.isEmpty(), s == 2);
    }
    // An incomplete invoice counts what receipts took; 2 of order 2 received after all makes it "by register".
    db().exec("UPDATE scm_delivery SET sde_complited = :n", {{"n", false}});
    // With the filter off both orders show again. Invoice 7 was open before, so only order 2
    // changes: no receipt is linked to invoice 8, its received quantity falls from 10 to 0, and
    // with all 10 shipped it becomes state 2.
    state->SetActive(false);
    EXPECT_EQ(listed(filters), "1 1 12/4/4 Ч | 2 2 10/10/0 -");
}

TEST_P(AcceptedOrdersTest, LinesAndExecution)
{
    QStringList lines;
    for (const TAcceptedLine &l : ReadAcceptedLines(db(), 1))
        lines << QStringLiteral("%1 %2 %3 %4 %5 %6").arg(l.articul, l.amount.toString(0), l.shipped.toString(0),
                                                         l.notShipped.toString(0), l.notShippedSum.toString(2))
                     .arg(l.points);
    // A-1 has 6 of 10 unshipped, so 60.00 of its 100.00 is open, and 10 at 2 points give 20. B-2
    // is wholly open: 60.00, and 2 points.
    EXPECT_EQ(lines.join(" | "), "A-1 10 4 6 60.00 20 | B-2 2 0 2 60.00 2");
    const struct {
        qint64 order;
        const char *rows; // article, quantity, invoice, rest
    } cases[] = {
        {1, "A-1 4 INV-7 | A-1 6 - rest | B-2 2 - rest"}, // shipped 4 of 10, B-2 not at all
        {2, "A-1 10 INV-8"},                           // fully shipped: no rest row
        {3, ""},
    };
    for (const auto &c : cases) {
        QStringList rows;
        // A rest row has no invoice number and prints "-"; the trailing word comes from the rest
        // flag itself.
        for (const TExecutionRow &r : ReadAcceptedExecution(db(), c.order))
            rows << QStringLiteral("%1 %2 %3%4").arg(r.articul, r.quantity.toString(0),
                                                     r.invoiceNumber.isEmpty() ? "-" : r.invoiceNumber, r.rest ? " rest" : "");
        EXPECT_EQ(rows.join(" | "), c.rows) << c.order;
    }
}

// TEST_P bodies run only for an instantiated suite.
MAREL_DB_ENGINES(AcceptedOrdersTest);

} // namespace
} // namespace orders
