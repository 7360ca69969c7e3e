// A supplier's confirmation saved and removed through its procedures: the
// requests' ordered quantities move with the links (given back before they
// are taken), no request line is ever covered above what it asks, the
// checks refuse a save whole and name its line, and a save that dies inside
// its transaction leaves the old rows.

#include "server/ProcedureRegistry.h"
#include "server/orders/ConfirmationProcedures.h"
#include "server/orders/DemoConfirmations.h"
#include "server/orders/OrderSecurity.h"
#include "server/orders/tests/OrderClerk.h"

#include "platform/base/Errors.h"
#include "platform/db/Logins.h"
#include "platform/db/Procedure.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/SqlError.h"
#include "Schema/tests/ChildProcess.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>


namespace {

using mrl::db::Params;

// Each test seeds order 5 by direct inserts, calls SCM_ACCEPTED_SAVE or SCM_ACCEPT_REMOVE, and
// compares the tables with an expected text built by state(). Quantities are whole units in the
// tests: the helpers multiply by U on the way in and the queries divide by 10000 on the way out.
// The seeds bypass the procedures, so a later change in the ordered rows comes from the call under
// test. The cases of one test share a database, so a loop either empties the tables first or
// relies on a refused save leaving them alone. The demo filler is checked at the end with queries
// of its own.
constexpr qint64 U = 10000; // one unit in ten-thousandths

// Requests 1 (A), 2 (B), 3 (C) each ask 10 of product 1; order 5 (waiting)
// and order 6 order 20 of it. Day 1 and day 2 are shipping dates.
class ConfirmationTest : public marel::testing::CompanyDbTest {
protected:
    // Seeds only the parties, the requests and the orders. Nothing is confirmed and scm_bo_ordered
    // is empty, so a test adds just the quantities it is about with confirmed() and ordered().
    // Both orders start waiting, the state in which deleted links go back to scm_bo_ordered.
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so without this return the
        // inserts below would still run.
        if (IsSkipped())
            return;
        srv::installProcedures();
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'A-1', 'Товар 1'), (2, 'A-2', 'Товар 2')");
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('Р1', 'Ромашка')");
        db().exec("INSERT INTO scm_partner (par_id, par_nuser) VALUES (1, 'Р1')");
        for (int offer : {1, 2, 3}) {
            db().exec("INSERT INTO scm_business_offer (bof_id, bof_person, bof_date) VALUES (:b, 1, :d)", {{"b", offer}, {"d", day1}});
            // The 10 asked here is the ceiling that expectNoRequestOverCovered holds fixtures and
            // results to.
            db().exec("INSERT INTO scm_bp_delivery (bpd_bof_id, bpd_pr_id, bpd_amount) VALUES (:b, 1, :a)", {{"b", offer}, {"a", 10 * U}});
        }
        for (int order : {5, 6}) {
            db().exec("INSERT INTO SCM_supplier_order (suo_id, suo_supplier, suo_date, suo_waiting) VALUES (:s, 1, :d, :w)",
                      {{"s", order}, {"d", day1}, {"w", true}});
            // The 20 ordered limits the confirmed total over all dates: 8 on day 1 and 13 on day 2
            // make 21 and are refused.
            db().exec("INSERT INTO scm_so_products (sop_suo_id, sop_pr_id, sop_amount) VALUES (:s, 1, :a)", {{"s", order}, {"a", 20 * U}});
        }
    }

    // Order 5's line of product 1 on Day with its links {request, quantity}.
    void confirmed(const QDateTime &day, qint64 amount, const std::vector<std::pair<int, qint64>> &links)
    {
        // Written straight to the tables, so nothing is taken from scm_bo_ordered: after a link of
        // 4 the request has 4 confirmed plus whatever ordered() adds. The sum is 100 a unit, as in
        // line().
        db().exec("INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount, soa_sum, soa_sum_valut)"
                  " VALUES (5, 1, :d, :a, :r, 0)",
                  {{"d", day}, {"a", amount * U}, {"r", amount * 100 * U}});
        for (const auto &[offer, q] : links)
            db().exec("INSERT INTO scm_bo_accepted (boa_bof_id, boa_suo_id, boa_pr_id, boa_soa_deliverydate, boa_amount)"
                      " VALUES (:b, 5, 1, :d, :a)",
                      {{"b", offer}, {"d", day}, {"a", q * U}});
    }
    void ordered(int offer, int order, qint64 amount)
    {
        // What a request has ordered but not yet confirmed, which new links are taken from. The
        // order is a parameter because a link of order 5 can also draw on order 6's row.
        db().exec("INSERT INTO scm_bo_ordered (bpo_bof_id, bpo_suo_id, bpo_pr_id, bpo_amount) VALUES (:b, :s, 1, :a)",
                  {{"b", offer}, {"s", order}, {"a", amount * U}});
    }

    static QVariantMap line(const char *action, const QDateTime &date, const QDateTime &oldDate, qint64 amount)
    {
        // date is the line's new day and old_date the stored one; they differ only when an update
        // moves the line. Inserts and deletes here pass the same day twice, and a delete passes 0
        // for the quantity.
        return {{"action", action}, {"pr_id", 1}, {"date", date}, {"old_date", oldDate},
                {"amount", amount * U}, {"sum", amount * 100 * U}, {"sum_valut", 0}};
    }
    static QVariantMap link(const char *action, int offer, int oldOffer, const QDateTime &date, const QDateTime &oldDate,
                            qint64 amount)
    {
        // The two requests work like the two dates: an insert passes old_bof_id 0, a delete passes
        // bof_id 0, and an update with 2 and 1 moves the link from request 1 to request 2.
        return {{"action", action}, {"pr_id", 1}, {"bof_id", offer}, {"old_bof_id", oldOffer},
                {"date", date}, {"old_date", oldDate}, {"amount", amount * U}};
    }
    static void save(mrl::db::Database conn, const QVariantList &lines, const QVariantList &links, bool close = false)
    {
        // The connection is a parameter so that the child process can save over its own. Both
        // lists may be empty, which leaves the quantities as they are, while close still ends the
        // waiting.
        mrl::db::callProcedure(conn, "SCM_ACCEPTED_SAVE", {{"suo_id", 5}, {"close", close}, {"lines", lines}, {"links", links}});
    }

    // Lines "day amount", links "request day amount", ordered "request order amount", whole units.
    QString lines() { return rowsOf("SELECT " + dayOf("soa_deliverydate") + ", soa_amount / 10000 FROM scm_so_accepted WHERE soa_suo_id = 5 ORDER BY 1"); }
    QString links() { return rowsOf("SELECT boa_bof_id, " + dayOf("boa_soa_deliverydate") + ", boa_amount / 10000 FROM scm_bo_accepted ORDER BY 1, 2"); }
    QString orderedRows() { return rowsOf("SELECT bpo_bof_id, bpo_suo_id, bpo_amount / 10000 FROM scm_bo_ordered ORDER BY 1, 2"); }
    // An empty table leaves its part empty, so a state with no lines and no links begins with two
    // bare separators. Links and ordered rows are read for all orders, which shows what was taken
    // from order 6; the lines and the waiting flag are order 5's alone.
    QString state() { return lines() + " / " + links() + " / " + orderedRows() + " / " + rowsOf("SELECT CASE WHEN suo_waiting = :y THEN 1 ELSE 0 END FROM SCM_supplier_order WHERE suo_id = 5", {{"y", true}}); }
    // The day of the month of a date column, on either engine.
    QString dayOf(const char *column) const
    {
        // The cast gives a plain 1 on both engines, where strftime alone gives the text 01.
        // Dropping the month loses nothing because the test dates are days 1 and 2 of one month.
        return isPostgres() ? QStringLiteral("CAST(EXTRACT(DAY FROM %1) AS INTEGER)").arg(QLatin1String(column))
                            : QStringLiteral("CAST(strftime('%d', %1) AS INTEGER)").arg(QLatin1String(column));
    }
    // No request line is covered (ordered, confirmed, shipped) above what it asks.
    void expectNoRequestOverCovered()
    {
        // COALESCE is needed because a SUM over no rows is NULL, and a comparison with NULL would
        // drop the request from the count and hide an excess. Exact cover passes: 10 asked against
        // 4 ordered and 6 confirmed is not counted.
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_bp_delivery WHERE bpd_amount <"
                         " (SELECT COALESCE(SUM(bpo_amount), 0) FROM scm_bo_ordered WHERE bpo_bof_id = bpd_bof_id AND bpo_pr_id = bpd_pr_id)"
                         " + (SELECT COALESCE(SUM(boa_amount), 0) FROM scm_bo_accepted WHERE boa_bof_id = bpd_bof_id AND boa_pr_id = bpd_pr_id)"
                         " + (SELECT COALESCE(SUM(soi_amount), 0) FROM scm_offer_invoice WHERE soi_bof_id = bpd_bof_id AND soi_pr_id = bpd_pr_id)"),
                  "0");
    }
    static QString messageOf(const std::function<void()> &call)
    {
        // A refusal becomes text, so success and failure are checked by the same comparison.
        // Exceptions other than mrl::Error pass through and fail the test.
        try {
            call();
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return QStringLiteral("(done)");
    }

    const QDateTime day1{QDate(2026, 12, 1), QTime(0, 0)};
    const QDateTime day2{QDate(2026, 12, 2), QTime(0, 0)};
};

TEST_P(ConfirmationTest, OrderedQuantitiesFollowTheLinks)
{
    const QDateTime &d1 = day1, &d2 = day2;
    // When a link of 3 moves from request 1 to request 2, request 1 gets a new ordered row of 3
    // and request 2 drops from 4 to 1. When 5 are taken, order 5's own row of 3 is used up first
    // and disappears, then order 6's row gives the other 2 and keeps 2.
    const struct {
        const char *what;
        // Called in the loop after the reset, not while the table is being built.
        std::function<void()> fixture;
        // A link raised from 2 to 6 with 5 ordered shows why the old quantity goes back first: 5 +
        // 2 - 6 leaves 1, while 6 taken from 5 would be refused. In the last case the link still
        // names day 1 as its old date although its line moves to day 2 in the same save.
        QVariantList lines, links;
        bool close;
        const char *after; // lines / links / ordered / waiting
    } cases[] = {
        {"a line lowered from 10 to 6 over links 4, 4, 2",
         [&] { confirmed(d1, 10, {{1, 4}, {2, 4}, {3, 2}}); },
         {line("update", d1, d1, 6)},
         {link("update", 2, 2, d1, d1, 2), link("delete", 0, 3, d1, d1, 0)},
         false,
         "1 6 / 1 1 4 | 2 1 2 / 2 5 2 | 3 5 2 / 1"},
        {"a link of 3 moved from A to B",
         [&] { confirmed(d1, 10, {{1, 3}}); ordered(2, 5, 4); },
         {},
         {link("update", 2, 1, d1, d1, 3)},
         false,
         "1 10 / 2 1 3 / 1 5 3 | 2 5 1 / 1"},
        {"5 taken from 3 ordered here and 4 in another order",
         [&] { confirmed(d1, 10, {}); ordered(1, 5, 3); ordered(1, 6, 4); },
         {},
         {link("insert", 1, 0, d1, d1, 5)},
         false,
         "1 10 / 1 1 5 / 1 6 2 / 1"},
        {"a link raised takes the difference only",
         [&] { confirmed(d1, 10, {{1, 2}}); ordered(1, 5, 5); },
         {},
         {link("update", 1, 1, d1, d1, 6)},
         false,
         "1 10 / 1 1 6 / 1 5 1 / 1"},
        {"a deleted line returns its links while the order waits, the missing row made",
         [&] { confirmed(d1, 10, {{1, 4}, {2, 2}}); ordered(1, 5, 1); },
         {line("delete", d1, d1, 0)},
         {},
         false,
         " /  / 1 5 5 | 2 5 2 / 1"},
        {"a deleted line of an order no longer waiting returns nothing",
         [&] {
             // The confirmed 4 and 2 vanish with the line and request 1 keeps its ordered 1,
             // because the waiting has ended by the time the delete runs.
             confirmed(d1, 10, {{1, 4}, {2, 2}});
             ordered(1, 5, 1);
             db().exec("UPDATE SCM_supplier_order SET suo_waiting = :n WHERE suo_id = 5", {{"n", false}});
         },
         {line("delete", d1, d1, 0)},
         {},
         false,
         " /  / 1 5 1 / 0"},
        {"a new line with its link (a line kept by the user)",
         [&] { confirmed(d1, 10, {{1, 4}}); ordered(3, 5, 2); },
         {line("insert", d2, d2, 2)},
         {link("insert", 3, 0, d2, d2, 2)},
         false,
         "1 10 | 2 2 / 1 1 4 | 3 2 2 /  / 1"},
        {"nothing pending (a new line the user did not keep is not sent)",
         [&] { confirmed(d1, 10, {{1, 4}}); ordered(3, 5, 2); },
         {},
         {},
         false,
         "1 10 / 1 1 4 / 3 5 2 / 1"},
        {"saved with an end to waiting and no other change",
         [&] { confirmed(d1, 10, {{1, 4}}); },
         {},
         {},
         true,
         "1 10 / 1 1 4 /  / 0"},
        {"a line's date moved takes its links along, then a link raised there",
         [&] { confirmed(d1, 10, {{1, 4}, {2, 1}}); ordered(2, 5, 3); },
         {line("update", d2, d1, 10)},
         {link("update", 2, 2, d2, d1, 3)},
         false,
         "2 10 / 1 2 4 | 2 2 3 / 2 5 1 / 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *table : {"scm_bo_accepted", "scm_so_accepted", "scm_bo_ordered"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        // Set before the fixture runs, because a fixture may end the waiting itself and the
        // previous case may have left it ended.
        db().exec("UPDATE SCM_supplier_order SET suo_waiting = :y", {{"y", true}});
        c.fixture();
        // Checked before the save as well, so that an excess found afterwards is the save's and
        // not the fixture's.
        expectNoRequestOverCovered();
        // A refused save ends the whole test here, so the cases after it do not run.
        ASSERT_EQ(messageOf([&] { save(db(), c.lines, c.links, c.close); }), "(done)");
        EXPECT_EQ(state(), c.after);
        expectNoRequestOverCovered();
    }
}

TEST_P(ConfirmationTest, ChecksRefuseTheWholeSaveAndNameItsLine)
{
    const QDateTime &d1 = day1, &d2 = day2;
    // The link case is built so that one limit alone is passed: links of 4 + 2 + 3 = 9 fit the
    // line's 10, but request 3 has only 2 ordered, so 3 is 1 too many.
    const struct {
        const char *what;
        QVariantList lines, links;
        QString message;
        const char *line; // the key the refusal names, "" for none
    } cases[] = {
        {"a product confirmed above its ordered quantity on two dates",
         {line("update", d1, d1, 8), line("insert", d2, d2, 13)},
         {},
         "Товар A-1 на 02.12.2026: подтверждено 21.0000 больше заказанного 20.0000",
         "1;2026-12-02"},
        {"a line's links above the line",
         {line("update", d1, d1, 5)},
         {},
         "Товар A-1 на 01.12.2026: по заявкам распределено 6.0000 больше подтвержденного 5.0000",
         "1;2026-12-01"},
        {"a link above what its request has ordered",
         {},
         {link("insert", 3, 0, d1, d1, 3)},
         "Товар A-1 на 01.12.2026: по заявке 3 распределено на 1.0000 больше, чем заказано",
         "1;2026-12-01"},
        {"a line's key repeated", {line("insert", d1, d1, 1)}, {}, "Товар с такой датой заказа уже существует", ""},
        {"a shipped line's date moved",
         {line("update", d2, d1, 10)},
         {},
         "Заявка уже отправилась. Дату корректировать нельзя",
         ""},
        {"a quantity of 0", {line("update", d1, d1, 0)}, {}, "Неверное значение amount (0.0000)", ""},
    };
    // Seeded once for all cases, since a refused save must leave the same rows for the next one.
    confirmed(d1, 10, {{1, 4}, {2, 2}});
    ordered(3, 5, 2);
    // One unit of the day 1 line is already on an invoice, which is what makes moving that line's
    // date a refusal.
    db().exec("INSERT INTO scm_order_invoice (sdi_pr_id, sdi_suo_id, sdi_soa_deliverydate, sdi_sde_id, sdi_swb_id, sdi_sdp_pr_id,"
              " sdi_amount, sdi_sdp_amount) VALUES (1, 5, :d, 1, 1, 1, 10000, 10000)",
              {{"d", d1}});
    const QString before = state();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString message = "(done)", key;
        try {
            save(db(), c.lines, c.links);
        } catch (const mrl::db::SqlError &e) {
            message = e.message();
            // The constraint text is taken as a line key only under this code. Other refusals
            // leave key empty, as the cases with an empty line expect.
            if (e.nativeCode() == QLatin1String(srv::kConfirmationCheckCode))
                key = e.constraint();
        } catch (const mrl::Error &e) {
            message = e.message();
        }
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(key, QString::fromUtf8(c.line));
        if (!key.isEmpty()) {
            // The key must also be readable by the parser: 1;2026-12-02 has to give product 1.
            const auto parsed = srv::ParseConfirmationCheckKey(key);
            ASSERT_TRUE(parsed);
            EXPECT_EQ(parsed->product, 1);
        }
        EXPECT_EQ(state(), before);
    }
}

TEST_P(ConfirmationTest, ASaveKilledInsideItsTransactionLeavesTheOldRows)
{
    confirmed(day1, 10, {{1, 4}, {2, 4}, {3, 2}});
    const QString before = state();
    // Taken in the parent so that the child can open a connection of its own and leave the
    // fixture's alone.
    const mrl::db::ConnectionParams where = params();
    const QVariantList lines{line("delete", day1, day1, 0)};
    // The save runs to its end inside a transaction that never commits: the process dies holding it.
    const int status = schema::test::RunInChild([&] {
        mrl::db::Database conn = mrl::db::Database::open(where, QStringLiteral("killed_schedule"));
        const mrl::db::InProcessProcedures inProcess(conn);
        conn.begin(mrl::db::TxMode::Write);
        save(conn, lines, {});
        // SIGKILL cannot be caught and runs no destructors, so the client sends no rollback and
        // the database itself has to drop the changes.
        kill(getpid(), SIGKILL);
    });
    // A child that ended in another way may never have finished the save, and the unchanged rows
    // checked below would then prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save did not reach its end: " << WEXITSTATUS(status);
    EXPECT_EQ(state(), before);
    // The same delete now commits, which also shows that the dead process left no lock in the way.
    // Links of 4, 4 and 2 come back as three new ordered rows.
    save(db(), lines, {});
    EXPECT_EQ(state(), " /  / 1 5 4 | 2 5 4 | 3 5 2 / 1");
}

TEST_P(ConfirmationTest, ARemovalReturnsQuantitiesOnlyWhileTheOrderWaits)
{
    const struct {
        const char *what;
        bool waiting, received;
        QString message;
        const char *after;
    } cases[] = {
        {"waiting: added to a row there and a row made", true, false, "(done)", " /  / 1 5 5 | 2 5 2 / 1"},
        {"no longer waiting: nothing returned", false, false, "(done)", " /  / 1 5 1 / 0"},
        {"goods received", true, true, "Товар доставлен. Существуют приходные накладные\r\nУдаление заказа невозможно", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *table : {"SCM_TOMOVE", "scm_offer_invoice", "scm_order_invoice", "scm_bo_accepted", "scm_so_accepted",
                                  "scm_bo_ordered"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        db().exec("UPDATE SCM_supplier_order SET suo_waiting = :w", {{"w", c.waiting}});
        // Two dates, so the removal has to clear more than one line: request 1 goes from 1 to 1 +
        // 4 = 5, and request 2, with no ordered row, gets one of 2.
        confirmed(day1, 10, {{1, 4}});
        confirmed(day2, 2, {{2, 2}});
        ordered(1, 5, 1);
        // An invoice line by itself does not stop the removal and is deleted with it; the refusal
        // comes from the SCM_TOMOVE row added below.
        db().exec("INSERT INTO scm_order_invoice (sdi_pr_id, sdi_suo_id, sdi_soa_deliverydate, sdi_sde_id, sdi_swb_id, sdi_sdp_pr_id,"
                  " sdi_amount, sdi_sdp_amount) VALUES (1, 5, :d, 1, 1, 1, 10000, 10000)",
                  {{"d", day1}});
        if (c.received)
            db().exec("INSERT INTO SCM_TOMOVE (RECNO, soi_bof_id, soi_suo_id, soi_pr_id) VALUES (1, 1, 5, 1)");
        const QString before = state();
        EXPECT_EQ(messageOf([&] { mrl::db::callProcedure(db(), "SCM_ACCEPT_REMOVE", {{"suo_id", 5}}); }), c.message);
        // An empty after marks the refused case: the state must equal the one before the call, and
        // the invoice line must still be there.
        EXPECT_EQ(state(), *c.after ? QString::fromUtf8(c.after) : before);
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_order_invoice"), *c.after ? "0" : "1");
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_so_products WHERE sop_suo_id = 5"), "1"); // the order keeps its lines
        expectNoRequestOverCovered();
    }
}

TEST_P(ConfirmationTest, ARemovalNeedsTheLoginsOwnRight)
{
    installLogins();
    const QString clerk = addLogin(QStringLiteral("accclerk"), QStringLiteral("p-1"));
    // The clerk lacks DeleteConfirmed and no other item, so the refusal below can be put down to
    // that one right.
    const int user = AddOrderClerk(db(), clerk, srv::orderitem::DeleteConfirmed);
    confirmed(day1, 10, {{1, 4}});
    // The removal runs under the clerk's login, while the fixture and the later grant go through
    // db().
    mrl::db::Database plain = connectAs(clerk, QStringLiteral("p-1"));
    const QString before = state();
    EXPECT_EQ(messageOf([&] { mrl::db::callProcedure(plain, "SCM_ACCEPT_REMOVE", {{"suo_id", 5}}); }),
              "У Вас нет доступа к выбранной операции");
    EXPECT_EQ(state(), before);
    // Granted while the clerk's connection stays open. The second call passes on that same
    // connection, so an earlier refusal must not be remembered.
    db().exec("INSERT INTO CRM_USERS_SECURITY (USC_SC_ID, USC_US_ID) VALUES (:i, :u)", {{"i", srv::orderitem::DeleteConfirmed}, {"u", user}});
    EXPECT_EQ(messageOf([&] { mrl::db::callProcedure(plain, "SCM_ACCEPT_REMOVE", {{"suo_id", 5}}); }), "(done)");
    EXPECT_EQ(lines(), "");
}

class DemoConfirmationsTest : public marel::testing::CompanyDbTest {};

// The demo's three orders: one confirmed whole on two dates, one in part
// and waiting, one whose confirmation was removed; no request covered twice.
TEST_P(DemoConfirmationsTest, ConfirmedInWholeInPartAndRemoved)
{
    srv::installProcedures();
    db().exec("INSERT INTO CRM_PRODUCT (pr_articul, pr_name) VALUES ('A', 'Товар A'), ('B', 'Товар B'), ('C', 'Товар C')");
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('К1', 'Покупатель'), ('П1', 'Поставщик')");
    db().exec("INSERT INTO scm_partner (par_nuser) VALUES ('К1'), ('П1')");
    srv::FillDemoConfirmations(db(), QDate(2026, 12, 20));
    // The columns are the id counted from the smallest, the waiting flag, the number of dates, the
    // units confirmed and the units still ordered. So 1 1 1 5 3 is the second order, waiting, with
    // 5 confirmed on one date and 3 to come. Separate subqueries keep the two sums from
    // multiplying each other, as a join of both tables would.
    EXPECT_EQ(rowsOf("SELECT o.suo_id - (SELECT MIN(suo_id) FROM SCM_supplier_order), CASE WHEN o.suo_waiting = :y THEN 1 ELSE 0 END,"
                     " (SELECT COUNT(DISTINCT soa_deliverydate) FROM scm_so_accepted WHERE soa_suo_id = o.suo_id),"
                     " (SELECT COALESCE(SUM(soa_amount), 0) / 10000 FROM scm_so_accepted WHERE soa_suo_id = o.suo_id),"
                     " (SELECT COALESCE(SUM(bpo_amount), 0) / 10000 FROM scm_bo_ordered WHERE bpo_suo_id = o.suo_id)"
                     " FROM SCM_supplier_order o ORDER BY o.suo_id",
                     {{"y", true}}),
              "0 0 2 21 0 | 1 1 1 5 3 | 2 1 0 0 4");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_bp_delivery WHERE bpd_amount < (SELECT COALESCE(SUM(bpo_amount), 0) FROM scm_bo_ordered"
                     " WHERE bpo_bof_id = bpd_bof_id AND bpo_pr_id = bpd_pr_id) + (SELECT COALESCE(SUM(boa_amount), 0)"
                     " FROM scm_bo_accepted WHERE boa_bof_id = bpd_bof_id AND boa_pr_id = bpd_pr_id)"),
              "0");
}

MAREL_DB_ENGINES(ConfirmationTest);
MAREL_DB_ENGINES(DemoConfirmationsTest);

} // namespace
