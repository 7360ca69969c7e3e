// Parcels saved, loaded and deleted through their procedures, checked by
// independent reads of the rows: the offer lines move the accepted request
// quantities (taken and given back, never beyond what is held), no
// confirmed line ships more than it holds over all parcels, even from two
// workstations at once, and a refusal writes nothing.

#include "server/ProcedureRegistry.h"
#include "server/orders/OrderSecurity.h"
#include "server/orders/tests/OrderClerk.h"
#include "server/orders/WaybillProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Logins.h"
#include "platform/db/Procedure.h"
#include "platform/db/Database.h"
#include "server/orders/tests/ParcelFixture.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using mrl::db::Params;

// Builds parcels from small row maps, sends them through scm_save_waybill and the delete and load
// procedures, and compares the tables as text. A parcel moves quantity from scm_bo_accepted to
// scm_offer_invoice, so perRequest(), the sum of both, must stay the same through saves and
// deletions. everything() is the snapshot taken around calls that must change nothing, and
// messageOf() turns a refusal into comparable text. Quantities and money are whole numbers of
// ten-thousandths: U is one unit, so 10 pieces are stored as 100000.
constexpr qint64 U = 10000;

// Product 1 of supplier 1; requests 1 and 2 ask 10 of it each;
// order 5 confirmed 10 on day 1 (request 1: 6, request 2: 4) and 4 on
// day 2 (request 1: 4).
class WaybillProcTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base set-up returns only from that function, so it is checked again here
        // before the database is used.
        if (IsSkipped())
            return;
        srv::installProcedures();
        AddParcelParties(db(), day1);
        AddParcelOrder(db(), 5, 1, day1);
        // Quantities here are whole units, unlike those of the row builders below, which take them
        // already multiplied by U. Request 1 then holds 6 + 4 = 10 and request 2 holds 4.
        AddParcelConfirmedLine(db(), 5, day1, 10, {{1, 6}, {2, 4}});
        AddParcelConfirmedLine(db(), 5, day2, 4, {{1, 4}});
    }

    // A head that passes the checks; the tests of bad input copy it and spoil one field. An empty
    // map instead leaves a stored head as it is.
    static QVariantMap head()
    {
        return {{"swb_departure_platform", "Шанхай"}, {"swb_arrival_platform", "Москва"}, {"swb_department", QDate(2026, 12, 3)},
                {"swb_plan_arrival_date", QDate(2026, 12, 20)}, {"swb_stepdate", QDate(2026, 12, 3)}, {"swb_transport_tariff", 15 * U}};
    }
    // Link is a number the caller picks to tie products and lines to an invoice that has no sde_id
    // yet; the save returns it beside the new id. Rows of a stored invoice carry the id and link
    // 0.
    static QVariantMap invoice(const char *action, qint64 link, qint64 id = 0)
    {
        return {{"action", action}, {"link", link}, {"sde_id", id}, {"sde_supplier", 1}, {"sde_currency", "USD"},
                {"sde_invoice_num", "INV-1"}, {"sde_invoice_date", QDate(2026, 12, 2)}, {"sde_tarif", 2 * U}};
    }
    // Amount is already scaled and fills both quantity fields. The sum is amount * 100, so 10
    // pieces give 100000 and 10000000. The weight is per piece: 10 pieces make a parcel of 20.0.
    static QVariantMap product(const char *action, qint64 link, qint64 id, qint64 amount, int pr = 1)
    {
        return {{"action", action}, {"link", link}, {"sde_id", id}, {"pr_id", pr}, {"sdp_amount", amount},
                {"sdp_amount2", amount}, {"sdp_sum", amount * 100}, {"sdp_sum_val", amount}, {"sdp_weight", 2.0}};
    }
    // Tied to product 1 of order 5; the day then picks which of its two confirmed lines is
    // shipped.
    static QVariantMap orderLine(const char *action, qint64 link, qint64 id, const QDateTime &day, qint64 amount)
    {
        return {{"action", action}, {"link", link}, {"sde_id", id}, {"pr_id", 1}, {"suo_id", 5}, {"date", day}, {"amount", amount}};
    }
    // An order line's key plus the request it serves, so one order line can be split over several
    // requests.
    static QVariantMap offerLine(const char *action, qint64 link, qint64 id, const QDateTime &day, int offer, qint64 amount)
    {
        QVariantMap m = orderLine(action, link, id, day, amount);
        m.insert("bof_id", offer);
        return m;
    }
    static QVariantList list(std::initializer_list<QVariantMap> rows)
    {
        QVariantList l;
        for (const QVariantMap &r : rows)
            l << r;
        return l;
    }
    // The connection is a parameter so that threads can save through their own. An empty list
    // means no changes of that kind.
    static mrl::db::ProcResult save(mrl::db::Database conn, qint64 parcel, const QVariantMap &h, const QVariantList &invoices,
                                    const QVariantList &products, const QVariantList &orders, const QVariantList &offers)
    {
        return mrl::db::callProcedure(conn, "scm_save_waybill",
                                      {{"swb_id", parcel}, {"head", h}, {"invoices", invoices}, {"products", products},
                                       {"order_lines", orders}, {"offer_lines", offers}});
    }
    // A new parcel of Amount of day 1 served by request 1 (Offer1) and 2 (Offer2).
    mrl::db::ProcResult newParcel(mrl::db::Database conn, qint64 amount, qint64 offer1, qint64 offer2)
    {
        // A request given 0 gets no offer line at all, so a parcel can also be saved with an order
        // line that serves no request.
        QVariantList offers;
        if (offer1)
            offers << offerLine("insert", 7, 0, day1, 1, offer1 * U);
        if (offer2)
            offers << offerLine("insert", 7, 0, day1, 2, offer2 * U);
        return save(conn, 0, head(), list({invoice("insert", 7)}), list({product("insert", 7, 0, amount * U)}),
                    list({orderLine("insert", 7, 0, day1, amount * U)}), offers);
    }
    // Success and refusal become one kind of value, so a table of cases can hold either and
    // "(done)" proves that the call went through. Only mrl::Error is caught; another exception
    // still fails the test.
    static QString messageOf(const std::function<void()> &call)
    {
        try {
            call();
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return QStringLiteral("(done)");
    }
    QString dayOf(const char *column) const
    {
        // The engines return dates in different forms, so only the day number is compared: 1 for
        // day1, 2 for day2. The %d of strftime isn't a numbered marker, so arg() replaces only %1.
        return isPostgres() ? QStringLiteral("CAST(EXTRACT(DAY FROM %1) AS INTEGER)").arg(QLatin1String(column))
                            : QStringLiteral("CAST(strftime('%d', %1) AS INTEGER)").arg(QLatin1String(column));
    }
    // "request day amount" of the accepted rows, whole units.
    QString accepted() { return rowsOf("SELECT boa_bof_id, " + dayOf("boa_soa_deliverydate") + ", boa_amount / 10000.0 FROM scm_bo_accepted ORDER BY 1, 2"); }
    // Reads as "request day amount amount", the last from soi_sdp_amount, in whole units.
    QString offerRows() { return rowsOf("SELECT soi_bof_id, " + dayOf("soi_soa_deliverydate") + ", soi_amount / 10000.0, soi_sdp_amount / 10000.0 FROM scm_offer_invoice ORDER BY 1, 2"); }
    // Reads as "parcel day amount amount product", in whole units.
    QString orderRows() { return rowsOf("SELECT sdi_swb_id, " + dayOf("sdi_soa_deliverydate") + ", sdi_amount / 10000.0, sdi_sdp_amount / 10000.0, sdi_sdp_pr_id FROM scm_order_invoice ORDER BY 1, 2"); }
    // Accepted, offer and order rows are compared in full, parcels and delivered products by their
    // count.
    QString everything() { return accepted() + " / " + offerRows() + " / " + orderRows() + " / " + rowsOf("SELECT COUNT(*) FROM scm_waybill") + " " + rowsOf("SELECT COUNT(*) FROM scm_deliveredProduct"); }
    // What each request holds accepted or shipped: never changed by a parcel.
    QString perRequest()
    {
        // COALESCE keeps a request with rows in only one of the tables from turning the sum into
        // NULL. With 6 of request 1 shipped, 4 accepted + 6 shipped is still 10, that is 100000.
        return rowsOf("SELECT bof_id, (SELECT COALESCE(SUM(boa_amount), 0) FROM scm_bo_accepted WHERE boa_bof_id = bof_id)"
                      " + (SELECT COALESCE(SUM(soi_amount), 0) FROM scm_offer_invoice WHERE soi_bof_id = bof_id)"
                      " FROM scm_business_offer ORDER BY bof_id");
    }
    // Counts the confirmed lines that all parcels together ship beyond their quantity, so "0" is
    // the answer to expect. A line not shipped yet counts as 0 shipped.
    QString shippedAboveConfirmed()
    {
        return rowsOf("SELECT COUNT(*) FROM scm_so_accepted A WHERE A.soa_amount < (SELECT COALESCE(SUM(sdi_amount), 0)"
                      " FROM scm_order_invoice I WHERE I.sdi_suo_id = A.soa_suo_id AND I.sdi_pr_id = A.soa_pr_id"
                      " AND I.sdi_soa_deliverydate = A.soa_deliverydate)");
    }

    // The delivery day is part of a confirmed line's key, so the same value has to be used when
    // the line is set up and when it is shipped.
    const QDateTime day1{QDate(2026, 12, 1), QTime(0, 0)};
    const QDateTime day2{QDate(2026, 12, 2), QTime(0, 0)};
};

TEST_P(WaybillProcTest, ANewParcelIsWrittenWholeAndTakesWhatItsRequestsHadAccepted)
{
    const QString requests = perRequest();
    const mrl::db::ProcResult r = newParcel(db(), 10, 6, 4);
    const qint64 parcel = r.output("swb_id").toLongLong();
    ASSERT_GT(parcel, 0);
    EXPECT_EQ(r.output("swb_dopnomer").toInt(), 1) << "drawn from the counter";
    ASSERT_EQ(r.resultSet(0).rowCount(), 1);
    // The new invoice's id is known only from this result set, which pairs it with the caller's
    // link 7.
    const qint64 sde = r.resultSet(0).value(0, "sde_id").toLongLong();
    EXPECT_EQ(r.resultSet(0).value(0, "link").toInt(), 7);
    EXPECT_EQ(rowsOf("SELECT swb_departure_platform, swb_transport_tariff, swb_dopnomer FROM scm_waybill"), "Шанхай 150000 1");
    EXPECT_EQ(rowsOf("SELECT sde_swb_id, sde_invoice_num, sde_tarif FROM scm_delivery"), QStringLiteral("%1 INV-1 20000").arg(parcel));
    EXPECT_EQ(rowsOf("SELECT sdp_sde_id, sdp_swb_id, sdp_amount, sdp_amount2, sdp_sum FROM scm_deliveredProduct"),
              QStringLiteral("%1 %2 100000 100000 10000000").arg(sde).arg(parcel));
    EXPECT_EQ(orderRows(), QStringLiteral("%1 1 10 10 1").arg(parcel));
    EXPECT_EQ(offerRows(), "1 1 6 6 | 2 1 4 4");
    // Accepted rows used up are removed, not kept at 0: a row left behind would show as "1 1 0".
    EXPECT_EQ(accepted(), "1 2 4") << "day 1 taken whole, day 2 left";
    EXPECT_EQ(perRequest(), requests);
    // The next parcel's number follows.
    const mrl::db::ProcResult next = save(db(), 0, head(), list({invoice("insert", 8)}), list({product("insert", 8, 0, U, 2)}), {}, {});
    // This parcel carries product 2 without order lines, so it takes nothing from order 5, whose
    // day 1 is already shipped.
    EXPECT_EQ(next.output("swb_dopnomer").toInt(), 2);
    // A loaded parcel saved without changes writes nothing.
    const QString before = everything();
    save(db(), parcel, {}, {}, {}, {}, {});
    EXPECT_EQ(everything(), before);
}

// A stored parcel's offer line of request 1 on day 1 changed to Amount:
// what it takes of the accepted rows and what it gives back.
TEST_P(WaybillProcTest, AnOfferLineTakesAndGivesBackOnlyTheDifference)
{
    // Amounts are whole units and are multiplied by U when written. In the fourth case 5 are
    // needed: 2 come from day 1, whose row goes, and 3 from the 4 of day 2, leaving 1. In the
    // fifth, 2 + 2 = 4 can't cover 5. In the last, no accepted row exists, so giving back 4 has to
    // create one.
    const struct {
        const char *what;
        qint64 stored;      // the offer line before (0: none)
        qint64 acceptedDay1, acceptedDay2; // request 1's accepted rows before (-1: none)
        const char *action;
        qint64 amount;
        const char *message;
        // A null pointer expects the rows unchanged, while an empty string expects no rows at all.
        const char *acceptedAfter, *offersAfter;
    } cases[] = {
        {"lowered 5 to 3: 2 given back", 5, 1, 4, "update", 3, "(done)", "1 1 3 | 1 2 4", "1 1 3 3"},
        {"raised 3 to 5: 2 taken", 3, 3, 4, "update", 5, "(done)", "1 1 1 | 1 2 4", "1 1 5 5"},
        {"edited to the same amount: nothing given, no row of 0 made", 3, -1, 4, "update", 3, "(done)", "1 2 4", "1 1 3 3"},
        {"5 new, taken off 2 of its own row and 4 of another date", 0, 2, 4, "insert", 5, "(done)", "1 2 1", "1 1 5 5"},
        {"beyond what is accepted: refused whole", 0, 2, 2, "insert", 5, "Заказ 5 уже распределен по посылкам", nullptr, nullptr},
        {"deleted: all of it given back", 4, -1, -1, "delete", 0, "(done)", "1 1 4", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The tables are emptied from the dependent rows up to the parcel, then the request's
        // accepted rows, so each case sets its own start in place of the fixture's.
        for (const char *t : {"scm_offer_invoice", "scm_order_invoice", "scm_deliveredProduct", "scm_delivery", "scm_waybill", "scm_bo_accepted"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // The stored parcel is written by plain SQL, so the starting state doesn't depend on the
        // procedure under test. Its order line already ships all 10 of day 1 and stays as it is;
        // only the offer line changes.
        db().exec("INSERT INTO scm_waybill (swb_id, swb_departure_platform, swb_department) VALUES (1, 'Шанхай', :d)", {{"d", day1}});
        db().exec("INSERT INTO scm_delivery (sde_id, sde_swb_id, sde_supplier, sde_invoice_num, sde_invoice_date) VALUES (3, 1, 1, 'И', :d)",
                  {{"d", day1}});
        db().exec("INSERT INTO scm_deliveredProduct (sdp_sde_id, sdp_pr_id, sdp_swb_id, sdp_amount, sdp_amount2, sdp_sum, sdp_sum_val)"
                  " VALUES (3, 1, 1, 100000, 100000, 0, 0)");
        db().exec("INSERT INTO scm_order_invoice (sdi_pr_id, sdi_suo_id, sdi_soa_deliverydate, sdi_sde_id, sdi_swb_id, sdi_sdp_pr_id,"
                  " sdi_amount, sdi_sdp_amount) VALUES (1, 5, :d, 3, 1, 1, 100000, 100000)",
                  {{"d", day1}});
        if (c.stored)
            db().exec("INSERT INTO scm_offer_invoice (soi_pr_id, soi_swb_id, soi_sde_id, soi_bof_id, soi_suo_id, soi_soa_deliverydate,"
                      " soi_sdp_pr_id, soi_amount, soi_sdp_amount) VALUES (1, 1, 3, 1, 5, :d, 1, :a, :a)",
                      {{"d", day1}, {"a", c.stored * U}});
        for (const auto &[day, amount] : {std::pair{day1, c.acceptedDay1}, {day2, c.acceptedDay2}})
            if (amount >= 0)
                db().exec("INSERT INTO scm_bo_accepted (boa_bof_id, boa_suo_id, boa_pr_id, boa_soa_deliverydate, boa_amount)"
                          " VALUES (1, 5, 1, :d, :a)",
                          {{"d", day}, {"a", amount * U}});
        const QString before = accepted() + " / " + offerRows();
        // Only the offer line is sent. Link 0 with sde_id 3 points to the stored invoice, and the
        // other empty lists leave its product and order line alone.
        EXPECT_EQ(messageOf([&] { save(db(), 1, {}, {}, {}, {}, list({offerLine(c.action, 0, 3, day1, 1, c.amount * U)})); }),
                  c.message);
        // Rows are joined by " | ", so the first " / " of the snapshot divides accepted rows from
        // offer rows.
        EXPECT_EQ(accepted(), c.acceptedAfter ? QString::fromUtf8(c.acceptedAfter) : before.section(" / ", 0, 0));
        EXPECT_EQ(offerRows(), c.offersAfter ? QString::fromUtf8(c.offersAfter) : before.section(" / ", 1));
    }
}

TEST_P(WaybillProcTest, AConfirmedLineIsShippedOnceOverAllParcels)
{
    newParcel(db(), 10, 6, 4);
    const QString before = everything();
    // Day 1 is shipped in full, so even 1 more is refused. The order line serves no request here,
    // which shows that the confirmed quantity is checked by itself and not only through the offer
    // lines.
    const QString message = messageOf([&] { newParcel(db(), 1, 0, 0); });
    EXPECT_EQ(message, "Заказ 5 уже распределен по посылкам");
    EXPECT_EQ(everything(), before);
    // Day 2 still has 4: one parcel takes it.
    EXPECT_EQ(messageOf([&] {
                  save(db(), 0, head(), list({invoice("insert", 9)}), list({product("insert", 9, 0, 4 * U)}),
                       list({orderLine("insert", 9, 0, day2, 4 * U)}), list({offerLine("insert", 9, 0, day2, 1, 4 * U)}));
              }),
              "(done)");
    // Request 1's last 4 went with the second parcel, and request 2's 4 with the first, so no
    // accepted row is left.
    EXPECT_EQ(accepted(), "");
    EXPECT_EQ(shippedAboveConfirmed(), "0");
}

// Two workstations add the same confirmed line to two new parcels and save
// at once: one parcel is written, the other is refused whole.
TEST_P(WaybillProcTest, TwoWorkstationsSavingOneOrderAtOnceShipItOnce)
{
    const QString requests = perRequest();
    QString answers[2];
    std::vector<std::thread> workstations;
    for (int i = 0; i < 2; ++i)
        workstations.emplace_back([&, i] {
            // Each thread opens a connection of its own, so the database sees two separate
            // sessions. The index is captured by value because the loop goes on, and each thread
            // writes only its own answer, which needs no lock.
            mrl::db::ScopedConnection own(params(), QStringLiteral("WAYBILL_%1").arg(i));
            answers[i] = messageOf([&] { newParcel(own.db(), 10, 6, 4); });
        });
    for (std::thread &t : workstations)
        t.join();
    QStringList got{answers[0], answers[1]};
    // Either thread may win, so the answers are sorted; "(" comes before the Cyrillic letters.
    got.sort();
    EXPECT_EQ(got.join(" | "), "(done) | Заказ 5 уже распределен по посылкам");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_waybill"), "1");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_delivery"), "1");
    EXPECT_EQ(shippedAboveConfirmed(), "0");
    // The refused save must also put back what it took from the requests: they still hold 10 and
    // 4.
    EXPECT_EQ(perRequest(), requests);
}

TEST_P(WaybillProcTest, EachDeletionGivesBackWhatTheParcelTookAndReceivedGoodsRefuseIt)
{
    const QString acceptedBefore = accepted();
    const QString requests = perRequest();
    // From the widest deletion to the narrowest: the flags tell which of the parcel, invoice and
    // product rows go. The order and offer lines go in all four cases.
    const struct {
        const char *procedure;
        bool parcelGoes, invoiceGoes, productGoes;
    } cases[] = {
        {"scm_delete_waybill", true, true, true},
        {"scm_delete_invoice", false, true, true},
        {"scm_deleteDeliveredProduct", false, false, true},
        {"scm_deleteOrderInvoice", false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.procedure);
        const mrl::db::ProcResult r = newParcel(db(), 10, 6, 4);
        const qint64 parcel = r.output("swb_id").toLongLong();
        const qint64 sde = r.resultSet(0).value(0, "sde_id").toLongLong();
        // One set of parameters serves all four procedures, from the parcel down to the order
        // line.
        const Params p{{"swb_id", parcel}, {"sde_id", sde}, {"pr_id", 1}, {"sdp_pr_id", 1}, {"suo_id", 5}, {"soa_deliverydate", day1}};
        // Received goods first: refused, nothing changes.
        db().exec("INSERT INTO SCM_TOMOVE (RECNO, soi_sde_id, soi_swb_id, soi_sdp_pr_id, soi_bof_id, soi_suo_id, soi_pr_id, soi_soa_deliverydate)"
                  " VALUES (1, :i, :w, 1, 1, 5, 1, :d)",
                  {{"i", sde}, {"w", parcel}, {"d", day1}});
        // Taken after the receipt's row is in, and everything() doesn't read SCM_TOMOVE, so only
        // the refused call could change it.
        const QString before = everything();
        EXPECT_EQ(messageOf([&] { mrl::db::callProcedure(db(), c.procedure, p); }), "Товар A-1 уже оприходован на склад. Удаление невозможно");
        EXPECT_EQ(everything(), before);
        db().exec("DELETE FROM SCM_TOMOVE");
        // The same call passes once the receipt's row is gone, so that row alone caused the
        // refusal.
        EXPECT_EQ(messageOf([&] { mrl::db::callProcedure(db(), c.procedure, p); }), "(done)");
        // The save had removed the day 1 rows, so the deletion has to create them again: 6 for
        // request 1 and 4 for request 2, on the same day.
        EXPECT_EQ(accepted(), acceptedBefore);
        EXPECT_EQ(perRequest(), requests);
        EXPECT_EQ(offerRows() + orderRows(), "");
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_waybill"), c.parcelGoes ? "0" : "1");
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_delivery"), c.invoiceGoes ? "0" : "1");
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_deliveredProduct"), c.productGoes ? "0" : "1");
        // The narrower deletions leave the parcel, and some also the invoice and product; without
        // this the next case would count 2 rows where it expects 1 or 0.
        for (const char *t : {"scm_deliveredProduct", "scm_delivery", "scm_waybill"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }
}

TEST_P(WaybillProcTest, DeletingAParcelNeedsTheLoginsOwnRight)
{
    installLogins();
    const QString clerk = addLogin(QStringLiteral("wbclerk"), QStringLiteral("p-1"));
    const int user = AddOrderClerk(db(), clerk, srv::orderitem::DeleteParcel);
    const qint64 parcel = newParcel(db(), 10, 6, 4).output("swb_id").toLongLong();
    // The parcel is made by the fixture's connection, but deleted through the clerk's, since the
    // right is judged by the login that calls.
    mrl::db::Database plain = connectAs(clerk, QStringLiteral("p-1"));
    const QString before = everything();
    EXPECT_EQ(messageOf([&] { mrl::db::callProcedure(plain, "scm_delete_waybill", {{"swb_id", parcel}}); }),
              "У Вас нет доступа к выбранной операции");
    EXPECT_EQ(everything(), before);
    // The clerk's connection stays open while the right is added, and its next call passes: the
    // right is read at the call, not once at connecting.
    db().exec("INSERT INTO CRM_USERS_SECURITY (USC_SC_ID, USC_US_ID) VALUES (:i, :u)", {{"i", srv::orderitem::DeleteParcel}, {"u", user}});
    EXPECT_EQ(messageOf([&] { mrl::db::callProcedure(plain, "scm_delete_waybill", {{"swb_id", parcel}}); }), "(done)");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_waybill"), "0");
}

TEST_P(WaybillProcTest, TheLoadsReadTheParcelAndWhatIsLeftOfAnOrder)
{
    const auto leftOf = [&] {
        const mrl::db::ProcResult r = mrl::db::callProcedure(db(), "scm_LoadOrder2WayBill", {{"suo_id", 5}});
        QStringList sets;
        // Four sets come back in this order: the order's head, its products, its confirmed lines,
        // and the requests' shares in them.
        for (int s = 0; s < 4; ++s) {
            QStringList rows;
            for (const QVariantList &row : r.resultSet(s).rows) {
                QStringList cells;
                // Dates are cut to the day number so that the text is the same on both engines.
                for (const QVariant &v : row)
                    cells << (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate ? QString::number(v.toDate().day())
                                                                                                   : v.toString());
                rows << cells.join(' ');
            }
            sets << rows.join(" | ");
        }
        return sets.join(" / ").toStdString();
    };
    // The shown properties come with the product: the order's supplier's article, not another's.
    db().exec("UPDATE CRM_PRODUCT SET pr_dop2 = 'оцинк.' WHERE pr_id = 1");
    db().exec("INSERT INTO scm_artcmap (sam_pr_id, sam_prv_id, sam_artc) VALUES (1, 2, 'S2-A'), (1, 1, 'S1-A')");
    // The product's 140000 is 10 + 4 pieces over both days. The last set reads product, day,
    // request, amount: 6 for request 1 and 4 for request 2 on day 1, then 4 for request 1 on day
    // 2.
    EXPECT_EQ(leftOf(), "1 USD    / 1 Товар 1 A-1 140000 14000000 140000  оцинк.  S1-A / 1 1 100000 | 1 2 40000"
                        " / 1 1 1 60000 | 1 1 2 40000 | 1 2 1 40000");
    const mrl::db::ProcResult saved = newParcel(db(), 10, 6, 4);
    // Day 1 is shipped, so its lines are gone from the last two sets and the product counts only
    // the 4 of day 2; its sum falls in step, from 14000000 to 4000000.
    EXPECT_EQ(leftOf(), "1 USD    / 1 Товар 1 A-1 40000 4000000 40000  оцинк.  S1-A / 1 2 40000 / 1 2 1 40000");
    save(db(), 0, head(), list({invoice("insert", 9)}), list({product("insert", 9, 0, 4 * U)}),
         list({orderLine("insert", 9, 0, day2, 4 * U)}), list({offerLine("insert", 9, 0, day2, 1, 4 * U)}));
    EXPECT_EQ(leftOf(), " /  /  / ") << "nothing left: the head is empty";

    const qint64 parcel = saved.output("swb_id").toLongLong();
    const mrl::db::ProcResult r = mrl::db::callProcedure(db(), "scm_loadWayBill", {{"swb_id", parcel}});
    // The weight is worked out from the products: 2.0 for a piece times 10 pieces.
    EXPECT_EQ(r.resultSet(0).value(0, "swb_weight").toDouble(), 20.0);
    EXPECT_EQ(r.resultSet(1).rowCount(), 1);
    EXPECT_EQ(r.resultSet(2).value(0, "sdp_articul").toString(), "A-1");
    ASSERT_EQ(r.resultSet(3).rowCount(), 2) << "one row per offer line";
    EXPECT_EQ(r.resultSet(3).value(0, "soi_bof_id").toInt(), 1);
    EXPECT_EQ(r.resultSet(3).value(1, "soi_bof_id").toInt(), 2);
    EXPECT_EQ(messageOf([&] { mrl::db::callProcedure(db(), "scm_loadWayBill", {{"swb_id", 999}}); }),
              "Посылка 999 удалена другим пользователем");
}

TEST_P(WaybillProcTest, BadInputIsRefusedWithItsMessageAndNothingIsWritten)
{
    // Each case spoils one thing in otherwise good input, so its message can come only from that.
    // A quantity of 0 and one below 0 have different messages, and parcel 999 was never stored.
    const struct {
        const char *what;
        qint64 parcel;
        QVariantMap head;
        QVariantList products;
        const char *message;
    } cases[] = {
        {"a quantity below 0", 0, head(), list({product("insert", 7, 0, -U)}), "Недопустимое значение количества"},
        {"a quantity of 0", 0, head(), list({product("insert", 7, 0, 0)}), "Поле Кол-во факт. должно иметь значение"},
        {"an empty planned arrival", 0, [] { QVariantMap h = head(); h["swb_plan_arrival_date"] = QVariant(); return h; }(),
         list({product("insert", 7, 0, U)}), "Неверное значение даты"},
        {"no departure station", 0, [] { QVariantMap h = head(); h["swb_departure_platform"] = ""; return h; }(),
         list({product("insert", 7, 0, U)}), "Поле Станция отправления должно иметь значение"},
        {"an invoice without products", 0, head(), {}, "Нет товаров! Сохранение невозможно!"},
        {"a parcel deleted elsewhere", 999, head(), list({product("insert", 7, 0, U)}), "Посылка 999 удалена другим пользователем"},
    };
    const QString before = everything();
    for (const auto &c : cases) {
        EXPECT_EQ(messageOf([&] { save(db(), c.parcel, c.head, list({invoice("insert", 7)}), c.products, {}, {}); }), c.message) << c.what;
        EXPECT_EQ(everything(), before) << c.what;
    }
    // The field check is also called directly, without a save. No error comes back as an empty
    // optional, read here as "": sdp_amount2 may be 0, while an invoice number of one blank counts
    // as empty.
    for (const auto &[field, value, error] : {std::tuple{"soi_amount", QVariant(-1), "Недопустимое значение количества"},
                                              {"swb_stepdate", QVariant(), "Неверное значение даты"},
                                              {"sdp_amount2", QVariant(0), ""},
                                              {"sde_invoice_num", QVariant(" "), "Поле № счета должно иметь значение"}})
        EXPECT_EQ(srv::WaybillFieldError(QString::fromLatin1(field), value).value_or(QString()), QString::fromUtf8(error)) << field;
}

MAREL_DB_ENGINES(WaybillProcTest);

} // namespace
