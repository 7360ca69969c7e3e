// Proformas saved through scm_save_proforma, read back by plain SQL: a row
// billed whole, released, or split with its order, offer and request lines
// moved to the first free later day; an order's sums kept whole by splits;
// a row changed since the load refused with nothing written, also when two
// workstations bill one order; the plan and the deletion's refusals.

#include "server/ProcedureRegistry.h"
#include "server/orders/DemoConfirmations.h"
#include "server/orders/DemoProformas.h"
#include "server/orders/ProformaProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace proformasave {

// Amounts and money are whole numbers of ten-thousandths, so one piece is 10000 and 3 * U is three
// pieces. The tests can then compare sums to the last digit, with no rounding slack.
constexpr qint64 U = 10000;
// Multiplied by a number of pieces it stays exact: 10 give 33333330, 6 give 19999998 and 4 give
// 13333332, and the last two add up to the first. A split that lost one ten-thousandth would show
// in the expected strings.
constexpr qint64 Price = 3333333; // 333.3333

// All tests but the currency one work on order 5's accepted row of day 1: 10 pieces, 3 of them in
// invoice 7 and 7 outside, the 7 being request 1's 4 and request 2's 3. The expected strings come
// from rows(), links() and totals(), which read the tables by plain SQL and not through the
// procedures under test.
class ProformaSaveTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so this one has to
        // stop by itself, or it would go on to use the database of a skipped test.
        if (IsSkipped())
            return;
        srv::installProcedures();
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'A-1', 'Товар 1')");
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('П1', 'Поставщик'), ('К1', 'Покупатель')");
        db().exec("INSERT INTO scm_partner (par_id, par_nuser) VALUES (1, 'П1'), (2, 'К1')");
        for (int offer : {1, 2, 3}) {
            db().exec("INSERT INTO scm_business_offer (bof_id, bof_person, bof_date) VALUES (:b, 2, :d)", {{"b", offer}, {"d", day(1)}});
            db().exec("INSERT INTO scm_bp_delivery (bpd_bof_id, bpd_pr_id, bpd_amount) VALUES (:b, 1, :a)", {{"b", offer}, {"a", 10 * U}});
        }
        // Order 6 is the USD one and gets no accepted row here; the currency test adds it. Each
        // order asks for 30 pieces, so the 10 accepted, and 2 more in a later case, stay below
        // that.
        for (const auto &[order, currency] : {std::pair{5, ""}, std::pair{6, "USD"}}) {
            db().exec("INSERT INTO SCM_supplier_order (suo_id, suo_supplier, suo_date, suo_cod_valut) VALUES (:s, 1, :d, :v)",
                      {{"s", order}, {"d", day(1)}, {"v", QString::fromLatin1(currency)}});
            db().exec("INSERT INTO scm_so_products (sop_suo_id, sop_pr_id, sop_amount) VALUES (:s, 1, :a)", {{"s", order}, {"a", 30 * U}});
        }
        // Order 5: 10 of product 1 on day 1 at 333.3333; 3 of them in invoice 7 (parcel 9),
        // request 3 there; outside invoices requests 1 (4) and 2 (3).
        accepted(5, 1, 10);
        db().exec("INSERT INTO scm_order_invoice (sdi_pr_id, sdi_suo_id, sdi_soa_deliverydate, sdi_sde_id, sdi_swb_id, sdi_sdp_pr_id,"
                  " sdi_amount, sdi_sdp_amount) VALUES (1, 5, :d, 7, 9, 1, :a, :a)",
                  {{"d", day(1)}, {"a", 3 * U}});
        // The offer line repeats the order line's key (order 5, product 1, day 1, invoice 7,
        // parcel 9) and adds request 3. A split therefore has to cut both lines by the same amount
        // and give both cut-off parts the new day.
        db().exec("INSERT INTO scm_offer_invoice (soi_pr_id, soi_swb_id, soi_sde_id, soi_bof_id, soi_suo_id, soi_soa_deliverydate,"
                  " soi_sdp_pr_id, soi_amount, soi_sdp_amount) VALUES (1, 9, 7, 3, 5, :d, 1, :a, :a)",
                  {{"d", day(1)}, {"a", 3 * U}});
        for (const auto &[offer, q] : {std::pair{1, 4}, std::pair{2, 3}})
            db().exec("INSERT INTO scm_bo_accepted (boa_bof_id, boa_suo_id, boa_pr_id, boa_soa_deliverydate, boa_amount)"
                      " VALUES (:b, 5, 1, :d, :a)",
                      {{"b", offer}, {"d", day(1)}, {"a", q * U}});
    }
    static QDateTime day(int d) { return QDateTime(QDate(2026, 12, d), QTime(0, 0)); }
    // Adds an unbilled row, as soa_pf_id is left out. The amount is in whole pieces, unlike the
    // ten-thousandths of part() and offer(): accepted(5, 2, 2) stores 20000, with 6666666 in
    // roubles and 1000000 in currency. Both sums are filled, so a save that clears one of them
    // shows up in rows().
    void accepted(int order, int d, qint64 amount)
    {
        db().exec("INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount, soa_sum, soa_sum_valut)"
                  " VALUES (:s, 1, :d, :a, :r, :v)",
                  {{"s", order}, {"d", day(d)}, {"a", amount * U}, {"r", amount * Price}, {"v", amount * 50 * U}});
    }
    // One share of an accepted row: invoice 0 is what lies outside invoices, another number goes
    // with parcel 9. saved is the amount as loaded and amount is what stays on the proforma, so
    // part(0, 7 * U, 4 * U) bills 4 of 7 and leaves 3. The save holds saved against the tables to
    // notice a change made since the load.
    static QVariantMap part(qint64 invoice, qint64 saved, qint64 amount)
    {
        return {{"sde_id", invoice}, {"swb_id", invoice ? 9 : 0}, {"saved", saved}, {"amount", amount}};
    }
    // The same for one request's share: offer(3, 7, 3 * U, 2 * U) keeps 2 of request 3's pieces in
    // invoice 7 on the billed row and lets 1 move. A request that is not listed stays where it is,
    // as request 1 does in the split cases.
    static QVariantMap offer(qint64 request, qint64 invoice, qint64 saved, qint64 amount)
    {
        return {{"bof_id", request}, {"sde_id", invoice}, {"swb_id", invoice ? 9 : 0}, {"saved", saved}, {"amount", amount}};
    }
    // Names one accepted row by order, product 1 and day, with the price to bill it at. In the
    // saves that pass, the saved values of orders add up to the row's stored amount, such as 7 + 3
    // = 10.
    static QVariantMap entry(int order, int d, qint64 price, const QVariantList &orders, const QVariantList &offers = {})
    {
        return {{"suo_id", order}, {"pr_id", 1}, {"date", day(d)}, {"price", price}, {"orders", orders}, {"offers", offers}};
    }
    // Static, with the connection as a parameter, so that a test can save as a second workstation
    // or from another thread. id 0 makes a new proforma, whose id comes back. The header's sum is
    // 2000 whatever the entries hold: 10 pieces come to 3333.3330, and the save accepts that.
    static qint64 save(mrl::db::Database conn, const QVariantList &entries, qint64 id = 0, const QString &currency = QString())
    {
        return mrl::db::callProcedure(conn, "scm_save_proforma",
                                      {{"pf_id", id}, {"dopnomer", 12}, {"supplier", 1}, {"sum", 2000 * U}, {"date", day(2)},
                                       {"cod_valut", currency}, {"surcharge", 0}, {"entries", entries}})
            .output("pf_id")
            .toLongLong();
    }
    // Turns a refusal into its text, to be compared like a value. A call that passes gives
    // "(done)", so an unexpected success shows as a mismatch. Exceptions of types other than
    // mrl::Error pass through.
    static QString messageOf(const std::function<void()> &call)
    {
        try {
            call();
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return QStringLiteral("(done)");
    }
    // strftime, the SQLite branch, gives text such as '01'; the cast to INTEGER makes both engines
    // print 1 and sort by number. The column name is pasted into the SQL, so pass literals.
    QString dayOf(const char *column) const
    {
        return isPostgres() ? QStringLiteral("CAST(EXTRACT(DAY FROM %1) AS INTEGER)").arg(QLatin1String(column))
                            : QStringLiteral("CAST(strftime('%d', %1) AS INTEGER)").arg(QLatin1String(column));
    }
    // "day amount sum sum_valut billed" of order 5's rows, amounts in ten-thousandths.
    QString rows(int order = 5)
    {
        // A proforma's id differs from case to case, so the last field just tells whether there is
        // one. Sorting by day puts the parts of a split in a fixed order, as the tests keep one
        // row per day.
        return rowsOf("SELECT " + dayOf("soa_deliverydate") + ", soa_amount, soa_sum, soa_sum_valut, CASE WHEN soa_pf_id IS NULL THEN 0 ELSE 1 END"
                      " FROM scm_so_accepted WHERE soa_suo_id = :s ORDER BY 1",
                      {{"s", order}});
    }
    // "day request amount" of the request quantities, then "day invoice amount" of the order lines,
    // then "day invoice request amount" of the offer lines, whole units.
    QString links()
    {
        // The amounts read here are multiples of 10000, so the integer division loses nothing.
        // Requests 1 and 2 can share a day, hence their second sort column.
        return rowsOf("SELECT " + dayOf("boa_soa_deliverydate") + ", boa_bof_id, boa_amount / 10000 FROM scm_bo_accepted ORDER BY 1, 2") + " / "
               + rowsOf("SELECT " + dayOf("sdi_soa_deliverydate") + ", sdi_sde_id, sdi_amount / 10000, sdi_sdp_amount / 10000 FROM scm_order_invoice ORDER BY 1")
               + " / "
               + rowsOf("SELECT " + dayOf("soi_soa_deliverydate") + ", soi_bof_id, soi_amount / 10000, soi_sdp_amount / 10000 FROM scm_offer_invoice ORDER BY 1");
    }
    // Adds up billed and free rows alike, so a split has to leave the result unchanged. PostgreSQL
    // widens a SUM of BIGINT to NUMERIC; the cast gives both engines one integer form.
    QString totals() { return rowsOf("SELECT CAST(SUM(soa_amount) AS BIGINT), CAST(SUM(soa_sum) AS BIGINT) FROM scm_so_accepted WHERE soa_suo_id = 5"); }
};

TEST_P(ProformaSaveTest, RowsAreBilledReleasedOrSplitWithTheirLines)
{
    // In the third case 4 + 2 = 6 pieces stay on day 1, while 3 + 1 = 4 go to day 2 together with
    // request 2's 3 pieces and one of request 3's. In the fourth, day 2 already holds a row, which
    // is left as it was, currency sum included, and the 4 pieces go to day 3.
    const struct {
        const char *what;
        std::function<void()> fixture;
        QVariantList orders, offers;
        // These are the sums after the save: the fixture's currency sum of 5000000 becomes 0, on a
        // released row as well as on a billed one.
        const char *rows;  // order 5's accepted rows
        const char *links; // request quantities / order lines / offer lines
    } cases[] = {
        {"kept whole: billed at the proforma price, the currency sum 0 in roubles",
         [] {},
         {part(0, 7 * U, 7 * U), part(7, 3 * U, 3 * U)},
         {},
         "1 100000 33333330 0 1",
         "1 1 4 | 1 2 3 / 1 7 3 3 / 1 3 3 3"},
        {"all taken out: released whole, nothing moves",
         [] {},
         {part(0, 7 * U, 0), part(7, 3 * U, 0)},
         {offer(1, 0, 4 * U, 0), offer(2, 0, 3 * U, 0), offer(3, 7, 3 * U, 0)},
         "1 100000 33333330 0 0",
         "1 1 4 | 1 2 3 / 1 7 3 3 / 1 3 3 3"},
        {"6 of 10: 4 outside invoices kept, the invoice's 3 cut to 2, requests cut with them",
         [] {},
         {part(0, 7 * U, 4 * U), part(7, 3 * U, 2 * U)},
         {offer(2, 0, 3 * U, 0), offer(3, 7, 3 * U, 2 * U)},
         "1 60000 19999998 0 1 | 2 40000 13333332 0 0",
         "1 1 4 | 2 2 3 / 1 7 2 2 | 2 7 1 1 / 1 3 2 2 | 2 3 1 1"},
        {"the next day taken: the rest goes to the day after",
         [this] { accepted(5, 2, 2); },
         {part(0, 7 * U, 4 * U), part(7, 3 * U, 2 * U)},
         {offer(2, 0, 3 * U, 0), offer(3, 7, 3 * U, 2 * U)},
         "1 60000 19999998 0 1 | 2 20000 6666666 1000000 0 | 3 40000 13333332 0 0",
         "1 1 4 | 3 2 3 / 1 7 2 2 | 3 7 1 1 / 1 3 2 2 | 3 3 1 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("DELETE FROM scm_so_accepted WHERE soa_deliverydate > :d", {{"d", day(1)}});
        c.fixture();
        const qint64 id = save(db(), {entry(5, 1, Price, c.orders, c.offers)});
        // Holds for the case that takes everything out too: the proforma is created although it
        // bills no row.
        EXPECT_GT(id, 0);
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(links(), c.links);
        // The next case starts from the fixture's rows again.
        db().exec("DELETE FROM scm_bo_accepted");
        // The lines go before the accepted rows they name by order, product and day, and soa_pf_id
        // is cleared before the proformas go, so that no step leaves a row naming one that is
        // gone.
        db().exec("DELETE FROM scm_offer_invoice");
        db().exec("DELETE FROM scm_order_invoice");
        db().exec("UPDATE scm_so_accepted SET soa_pf_id = NULL");
        db().exec("DELETE FROM scm_proforma");
        db().exec("DELETE FROM scm_so_accepted");
        // The row is built anew, not patched: a split has spread it over several days and a save
        // has set its currency sum to 0, while accepted() writes 5000000 again.
        accepted(5, 1, 10);
        // These literals equal SetUp's 3 * U and 4 * U. Change both places together, or the cases
        // after the first start from other amounts.
        db().exec("INSERT INTO scm_order_invoice (sdi_pr_id, sdi_suo_id, sdi_soa_deliverydate, sdi_sde_id, sdi_swb_id, sdi_sdp_pr_id,"
                  " sdi_amount, sdi_sdp_amount) VALUES (1, 5, :d, 7, 9, 1, 30000, 30000)",
                  {{"d", day(1)}});
        db().exec("INSERT INTO scm_offer_invoice (soi_pr_id, soi_swb_id, soi_sde_id, soi_bof_id, soi_suo_id, soi_soa_deliverydate,"
                  " soi_sdp_pr_id, soi_amount, soi_sdp_amount) VALUES (1, 9, 7, 3, 5, :d, 1, 30000, 30000)",
                  {{"d", day(1)}});
        db().exec("INSERT INTO scm_bo_accepted (boa_bof_id, boa_suo_id, boa_pr_id, boa_soa_deliverydate, boa_amount)"
                  " VALUES (1, 5, 1, :d, 40000), (2, 5, 1, :d, 30000)",
                  {{"d", day(1)}});
    }
}

TEST_P(ProformaSaveTest, SplitsKeepTheOrdersWholeAmountAndSum)
{
    // With the lines gone all 10 pieces lie outside invoices, so a single part(0, 10 * U, ...)
    // describes the row. With invoice 7 still there, 7 would lie outside and the saved 10 would
    // not match.
    db().exec("DELETE FROM scm_bo_accepted");
    db().exec("DELETE FROM scm_offer_invoice");
    db().exec("DELETE FROM scm_order_invoice");
    const QString before = totals();
    // Checked against fixed numbers, since the comparisons with before further down would also
    // pass on two equally wrong results.
    ASSERT_EQ(before, "100000 33333330");
    // 6 + 4.
    save(db(), {entry(5, 1, Price, {part(0, 10 * U, 6 * U)})});
    EXPECT_EQ(totals(), before);
    // Released again, then 1 + 1 + 8 by two proformas.
    db().exec("DELETE FROM scm_so_accepted WHERE soa_suo_id = 5");
    accepted(5, 1, 10);
    save(db(), {entry(5, 1, Price, {part(0, 10 * U, 1 * U)})});
    // The second proforma bills what the first left over: the free row now stands on day 2 with 9
    // pieces, so saved is 9. One stays there and 8 go on to day 3. The sums 3333333 + 3333333 +
    // 26666664 give 33333330 again.
    save(db(), {entry(5, 2, Price, {part(0, 9 * U, 1 * U)})});
    EXPECT_EQ(rows(), "1 10000 3333333 0 1 | 2 10000 3333333 0 1 | 3 80000 26666664 0 0");
    EXPECT_EQ(totals(), before);
}

TEST_P(ProformaSaveTest, ACurrencyProformaKeepsOnlyTheCurrencySum)
{
    // The row starts with both sums, 33333330 in roubles and 5000000 in currency. The save prices
    // it in USD at 50: 6 pieces make 3000000 and the 4 left make 2000000, with the rouble sum 0 on
    // both rows. No invoice holds any of it, so one part covers the 10 pieces.
    accepted(6, 1, 10);
    save(db(), {entry(6, 1, 50 * U, {part(0, 10 * U, 6 * U)})}, 0, "USD");
    EXPECT_EQ(rows(6), "1 60000 0 3000000 1 | 2 40000 0 2000000 0");
}

TEST_P(ProformaSaveTest, ARowChangedSinceTheLoadIsRefusedWithNothingWritten)
{
    const QString changed = QString::fromUtf8(srv::kProformaChangedMessage).arg(5).arg("A-1");
    // The first four cases alter what the entries rely on; once the invoice holds 4, for instance,
    // 6 and not 7 lie outside. The last two leave the tables alone: order 5 is not in USD, and 7
    // raised to 8 is refused though 8 + 2 is still 10, so the limit holds for each part and not
    // just for the total.
    const struct {
        const char *what;
        std::function<void()> change; // another workstation, after the load
        QVariantList entries;
        QString currency;
        QString message;
    } cases[] = {
        {"the row's amount changed", [this] { db().exec("UPDATE scm_so_accepted SET soa_amount = 110000"); },
         {entry(5, 1, Price, {part(0, 7 * U, 4 * U), part(7, 3 * U, 3 * U)})}, {}, changed},
        {"billed by another proforma",
         [this] {
             // A whole save on a second connection, finished before the tested one starts. Its
             // proforma stays in the table for the cases that follow.
             save(otherConnection(), {entry(5, 1, Price, {part(0, 7 * U, 7 * U), part(7, 3 * U, 3 * U)})});
         },
         {entry(5, 1, Price, {part(0, 7 * U, 4 * U), part(7, 3 * U, 3 * U)})}, {}, changed},
        {"an invoice took some of the rest", [this] { db().exec("UPDATE scm_order_invoice SET sdi_amount = 40000"); },
         {entry(5, 1, Price, {part(0, 7 * U, 4 * U), part(7, 3 * U, 3 * U)})}, {}, changed},
        {"a request quantity changed", [this] { db().exec("UPDATE scm_bo_accepted SET boa_amount = 20000 WHERE boa_bof_id = 2"); },
         {entry(5, 1, Price, {part(0, 7 * U, 4 * U), part(7, 3 * U, 3 * U)}, {offer(2, 0, 3 * U, 0)})}, {}, changed},
        {"an order of another currency", [] {},
         {entry(5, 1, Price, {part(0, 7 * U, 7 * U), part(7, 3 * U, 3 * U)})}, QStringLiteral("USD"),
         QStringLiteral("не совпадают валюты выбранных заказов")},
        {"an amount raised above the loaded one", [] {},
         {entry(5, 1, Price, {part(0, 7 * U, 8 * U), part(7, 3 * U, 2 * U)})}, {},
         QStringLiteral("Нельзя увеличить количество больше загруженного")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // Taken after the change, so they hold what the other workstation wrote. They also hold
        // what earlier cases leave: from the second case on there is one proforma and the currency
        // sum is 0, which is why the count is compared with itself and not with 0.
        const QString rowsBefore = rows(), linksBefore = links();
        const QString proformas = rowsOf("SELECT COUNT(*) FROM scm_proforma");
        EXPECT_EQ(messageOf([&] { save(db(), c.entries, 0, c.currency); }), c.message);
        EXPECT_EQ(rows(), rowsBefore);
        EXPECT_EQ(links(), linksBefore);
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_proforma"), proformas);
        // Back to the fixture's rows.
        db().exec("UPDATE scm_so_accepted SET soa_amount = 100000, soa_pf_id = NULL");
        db().exec("UPDATE scm_order_invoice SET sdi_amount = 30000");
        db().exec("UPDATE scm_bo_accepted SET boa_amount = 30000 WHERE boa_bof_id = 2");
    }
}

TEST_P(ProformaSaveTest, TwoWorkstationsBillingOneOrderAtOnce)
{
    // The first bills the row whole and has not committed yet when the second's save starts.
    const qint64 first = save(db(), {entry(5, 1, Price, {part(0, 7 * U, 7 * U), part(7, 3 * U, 3 * U)})});
    // The save above supplies a proforma for the row to point at. The row is freed here so that
    // the open transaction can bill it again by hand; its currency sum stays 0 from that save.
    db().exec("UPDATE scm_so_accepted SET soa_pf_id = NULL");
    mrl::db::Database one = otherConnection();
    mrl::db::Transaction billing(one, mrl::db::TxMode::Write);
    one.exec("UPDATE scm_so_accepted SET soa_pf_id = :f", {{"f", first}});
    QString second;
    std::atomic<bool> done{false};
    // The second save sends the amounts from before the billing. Its answer is written to second
    // in the other thread, so read that after the join.
    std::thread saving = startConcurrentWork(
        [&](mrl::db::Database &conn) {
            second = messageOf([&] { save(conn, {entry(5, 1, Price, {part(0, 7 * U, 4 * U), part(7, 3 * U, 2 * U)},
                                                       {offer(2, 0, 3 * U, 0), offer(3, 7, 3 * U, 2 * U)})}); });
        },
        done);
    const QString before = links();
    // Commit first, then join: the second save may be waiting for the open transaction, and a join
    // before the commit could leave each waiting for the other.
    billing.commit();
    saving.join();
    EXPECT_EQ(second, QString::fromUtf8(srv::kProformaChangedMessage).arg(5).arg("A-1"));
    EXPECT_EQ(rows(), "1 100000 33333330 0 1");
    EXPECT_EQ(links(), before);
    // The one proforma is the first's; the refused save leaves no header behind.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_proforma"), "1");
}

TEST_P(ProformaSaveTest, ThePlanStaysWithinTheSumAndAMovedDateIsSaved)
{
    const qint64 id = save(db(), {entry(5, 1, Price, {part(0, 7 * U, 7 * U), part(7, 3 * U, 3 * U)})});
    // 1000 * U is 10000000, which the three plan rows below fill exactly: 3333330 + 3333330 +
    // 3333340. Raising the last to 3333341 is one ten-thousandth too much.
    db().exec("UPDATE scm_proforma SET pf_sum = :s", {{"s", 1000 * U}});
    auto plan = [&](const QVariantList &rows) { mrl::db::callProcedure(db(), "scm_save_payshedule", {{"pf_id", id}, {"rows", rows}}); };
    // old_date finds the stored row and date is the day it gets; an insert passes the same day
    // twice.
    auto row = [](const char *action, int d, int old, qint64 sum) {
        return QVariantMap{{"action", action}, {"date", day(d)}, {"old_date", day(old)}, {"sum", sum}};
    };
    auto stored = [&] { return rowsOf("SELECT " + dayOf("sps_date") + ", sps_sum FROM scm_payshedule ORDER BY 1"); };
    ASSERT_EQ(messageOf([&] { plan({row("insert", 1, 1, 3333330), row("insert", 2, 2, 3333330), row("insert", 3, 3, 3333340)}); }), "(done)");
    EXPECT_EQ(stored(), "1 3333330 | 2 3333330 | 3 3333340");
    EXPECT_EQ(messageOf([&] { plan({row("update", 3, 3, 3333341)}); }), "Вся сумма распределена");
    EXPECT_EQ(stored(), "1 3333330 | 2 3333330 | 3 3333340");
    // The stored sum of the row being moved must not count beside its new one: the total is again
    // 10000000, whereas counting 3333340 twice would give 13333340 and a refusal.
    ASSERT_EQ(messageOf([&] { plan({row("update", 5, 3, 3333340)}); }), "(done)");
    EXPECT_EQ(stored(), "1 3333330 | 2 3333330 | 5 3333340");
    // Another workstation lowered the proforma's sum meanwhile.
    db().exec("UPDATE scm_proforma SET pf_sum = :s", {{"s", 900 * U}});
    // The row is sent with its sum unchanged, yet the plan's 10000000 is now above 9000000. The
    // limit is the stored sum at the time of the save; the call itself passes just the id and the
    // rows.
    EXPECT_EQ(messageOf([&] { plan({row("update", 1, 1, 3333330)}); }), "Вся сумма распределена");
}

TEST_P(ProformaSaveTest, ADeletionReleasesItsRowsUnlessAPaymentIsLinked)
{
    const qint64 id = save(db(), {entry(5, 1, Price, {part(0, 7 * U, 7 * U), part(7, 3 * U, 3 * U)})});
    db().exec("INSERT INTO scm_payments (spm_payer, spm_recipient, spm_date, spm_sum, spm_cod_valut, spm_inum, spm_snum, spm_nal)"
              " VALUES (2, 1, :d, 10000, '', 1, '1', :n)",
              {{"d", day(3)}, {"n", false}});
    const QVariant payment = db().scalar("SELECT MAX(spm_id) FROM scm_payments");
    db().exec("INSERT INTO scm_pfpayment (spp_spm_id, spp_pf_id, spp_sum) VALUES (:m, :f, 10000)", {{"m", payment}, {"f", id}});
    // Not messageOf() here, because the kind of the error is checked along with its text: the
    // refusal has a message for the user and is still recognisable as a foreign key error.
    try {
        mrl::db::callProcedure(db(), "scm_delete_proforma", {{"pf_id", id}});
        ADD_FAILURE() << "deleted";
    } catch (const mrl::db::SqlError &e) {
        EXPECT_EQ(e.kind(), mrl::db::SqlError::Kind::ForeignKey);
        EXPECT_EQ(e.message(), "Счет связан с платежами\r\nУдаление не возможно");
    }
    // Still billed: a refused deletion may not leave the row released.
    EXPECT_EQ(rows(), "1 100000 33333330 0 1");
    db().exec("DELETE FROM scm_pfpayment");
    mrl::db::callProcedure(db(), "scm_delete_proforma", {{"pf_id", id}});
    // The row is free again but keeps what the proforma's save wrote: the currency sum is 0, not
    // the fixture's 5000000.
    EXPECT_EQ(rows(), "1 100000 33333330 0 0");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_proforma"), "0");
}

// gtest runs TEST_P bodies for the parameters their suite is instantiated with, so each fixture
// class needs a line of its own like this.
MAREL_DB_ENGINES(ProformaSaveTest);

// Not built on ProformaSaveTest, whose three requests would add to the request counts below.
class DemoProformasTest : public marel::testing::CompanyDbTest {};

// The demo's proformas, plan and payments, all through the procedures.
TEST_P(DemoProformasTest, ProformasWithASplitAPlanAndPayments)
{
    srv::installProcedures();
    const int warehouse = insertWarehouse(QStringLiteral("Склад"));
    db().exec("INSERT INTO scm_parametrs (NAME_NASTR, INSIDE_NAME_NASTR, VALUE_NASTR, TYPE_NASTR) VALUES ('Склад', 'id_sclad', :w, 0)",
              {{"w", QString::number(warehouse)}});
    db().exec("INSERT INTO CRM_PRODUCT (pr_articul, pr_name) VALUES ('A', 'Товар A'), ('B', 'Товар B'), ('C', 'Товар C')");
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('К1', 'Покупатель'), ('П1', 'Поставщик')");
    db().exec("INSERT INTO scm_partner (par_nuser) VALUES ('К1'), ('П1')");
    srv::FillDemoConfirmations(db(), QDate(2026, 12, 20));
    srv::FillDemoProformas(db(), QDate(2026, 12, 20));
    // "number currency rows goods-sum": the first bills 6 of the 10 and the rest of both orders.
    EXPECT_EQ(rowsOf("SELECT pf_dopnomer, pf_cod_valut, (SELECT COUNT(*) FROM scm_so_accepted WHERE soa_pf_id = pf_id),"
                     " (SELECT CAST(SUM(soa_amount) AS BIGINT) / 10000 FROM scm_so_accepted WHERE soa_pf_id = pf_id),"
                     " CASE WHEN pf_sum = (SELECT SUM(soa_sum + soa_sum_valut) FROM scm_so_accepted WHERE soa_pf_id = pf_id) THEN 1 ELSE 0 END"
                     " FROM scm_proforma ORDER BY pf_dopnomer"),
              "1  4 22 1 | 2  1 4 1 | 3 USD 1 3 1");
    // Three plan rows make up the whole of proforma 1's sum. SUM runs over the entire table, so a
    // plan row of another proforma would upset it too.
    EXPECT_EQ(rowsOf("SELECT COUNT(*), CASE WHEN SUM(sps_sum) = (SELECT pf_sum FROM scm_proforma WHERE pf_dopnomer = 1) THEN 1 ELSE 0 END"
                     " FROM scm_payshedule"),
              "3 1");
    // Payment 101 is linked to two proformas, 102 is in EUR with USD as its second currency and is
    // linked to one, and 103 is the one that points at a row of SCL_PLAT.
    EXPECT_EQ(rowsOf("SELECT spm_inum, spm_cod_valut, spm_cod_valut2, (SELECT COUNT(*) FROM scm_pfpayment WHERE spp_spm_id = spm_id),"
                     " CASE WHEN spm_unicum_plt IN (SELECT UNICUM_PLT FROM SCL_PLAT) THEN 1 ELSE 0 END FROM scm_payments ORDER BY spm_inum"),
              "101   2 0 | 102 EUR USD 1 0 | 103   1 1");
    // Counts request lines promised beyond their amount, ordered and accepted taken together.
    // COALESCE matters: SUM over no rows is NULL, and a comparison with NULL drops the line, so an
    // excess on one side would go unseen when the other has no rows.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_bp_delivery WHERE bpd_amount < (SELECT COALESCE(SUM(bpo_amount), 0) FROM scm_bo_ordered"
                     " WHERE bpo_bof_id = bpd_bof_id AND bpo_pr_id = bpd_pr_id) + (SELECT COALESCE(SUM(boa_amount), 0)"
                     " FROM scm_bo_accepted WHERE boa_bof_id = bpd_bof_id AND boa_pr_id = bpd_pr_id)"),
              "0");
    // The requests behind them are in roubles: each line's currency sum is
    // its rouble sum, and so are the requests' totals.
    EXPECT_EQ(rowsOf("SELECT COUNT(*), SUM(CASE WHEN d.bpd_sum = d.bpd_sum_valut AND d.bpd_sum > 0 THEN 1 ELSE 0 END)"
                     " FROM scm_bp_delivery d JOIN scm_business_offer b ON b.bof_id = d.bpd_bof_id WHERE COALESCE(b.bof_cod_valut, '') = ''"),
              "6 6");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_business_offer WHERE bof_sum <> bof_sum_valut"), "0");
}

MAREL_DB_ENGINES(DemoProformasTest);

} // namespace proformasave
