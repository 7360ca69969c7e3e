// Requests and supplier orders written through their procedures: the head's
// sums follow its lines after every write, the party and the creator come
// from the server, a repeated product or a vanished document writes
// nothing, received goods keep their document, rights are read from the
// login's own grants, and two workstations adding lines at once both count.

#include "server/ProcedureRegistry.h"
#include "server/orders/OrderSecurity.h"

#include "platform/base/Errors.h"
#include "platform/db/Logins.h"
#include "platform/db/Procedure.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/SqlError.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using mrl::db::Params;

// Calls the server's procedures for requests and supplier orders and compares what they leave in
// the tables with SQL written here. TKind names the procedures, tables and messages of one
// document kind, so a single test body can loop over both. OrderDocumentWritesTest supplies the
// calls and checks, and OrderAggregationTest adds a ready request to turn into orders. Quantities
// and sums are integers in ten-thousandths, so 30000 is 3.0000. Refusals are recognised by their
// message, and the tables are then read again to show that nothing was written.
struct TKind {
    const char *name;
    const char *save, *lineSave, *lineDelete, *remove;
    const char *head, *id, *sums; // the head table, its key and its two sums
    const char *lines, *lineKey, *lineSums;
    const char *repeated, *deleted;
};

// Tests also take entries by position: 0 is the request, 1 the supplier order. The line sums are
// coalesced so that a document without lines gives 0 rather than null, and cast so that they print
// like the head's integers. The %1 in the deletion message takes the document's id.
const TKind kKinds[] = {
    {"request", "SCM_OFFER_SAVE", "SCM_OFFER_LINE_SAVE", "SCM_OFFER_LINE_DELETE", "scm_delete_business_offer",
     "scm_business_offer", "bof_id", "bof_sum, bof_sum_valut", "scm_bp_delivery", "bpd_bof_id",
     "CAST(COALESCE(SUM(bpd_sum), 0) AS BIGINT), CAST(COALESCE(SUM(bpd_sum_valut), 0) AS BIGINT)", "Этот товар уже выбран в заявку", "Заявка %1 удалена другим пользователем"},
    {"order", "SCM_ORDER_SAVE", "SCM_ORDER_LINE_SAVE", "SCM_ORDER_LINE_DELETE", "scm_delete_supplier_order",
     "SCM_supplier_order", "suo_id", "suo_sum, suo_sum_valut", "scm_so_products", "sop_suo_id",
     "CAST(COALESCE(SUM(sop_sum), 0) AS BIGINT), CAST(COALESCE(SUM(sop_sum_valut), 0) AS BIGINT)", "Этот товар уже выбран в заказ", "Заказ %1 удалён другим пользователем"},
};

// Products 1 to 3 and two partners are there for each test; the documents are made by the tests
// themselves.
class OrderDocumentWritesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        // A skip raised in the base SetUp only leaves that function, so it has to be checked
        // before the database is touched.
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'A-1', 'Товар 1'), (2, 'A-2', 'Товар 2'),"
                  " (3, 'A-3', 'Товар 3')");
        // Only _PARTNER is filled. The scm_partner rows that documents point to are left to the
        // save procedures.
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('Р1', 'Ромашка'), ('Л1', 'Лютик')");
    }
    // Id 0 makes a new document and any other id corrects that one; the returned id comes from the
    // procedure's output.
    static qint64 saveHead(mrl::db::Database conn, const TKind &k, qint64 id, const Params &extra = {})
    {
        // A correction sends these defaults again, so a call that changes only the description
        // also rewrites party, date and currency with the same values.
        Params p{{"id", id}, {"n_user", "Р1"}, {"date", "01.12.2026"}, {"cod_valut", "USD"}};
        // Inserting under an existing key replaces its value, so extra wins over the defaults:
        // {"n_user", "Л1"} changes the party and leaves the date alone.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            p.insert(it.key(), it.value());
        return mrl::db::callProcedure(conn, QLatin1String(k.save), p).output("id").toLongLong();
    }
    // The quantity is fixed at 3.0000 and the sums are free, unrelated to any price; tests that
    // need another quantity call the procedure directly. With adding false an existing line is
    // edited.
    static void saveLine(mrl::db::Database conn, const TKind &k, qint64 id, int product, bool adding, qint64 sum,
                         qint64 sumValut)
    {
        mrl::db::callProcedure(conn, QLatin1String(k.lineSave),
                               {{"id", id}, {"pr_id", product}, {"new", adding}, {"amount", 30000}, {"sum", sum},
                                {"sum_valut", sumValut}, {"deliverydate", "2026-12-31"}});
    }
    // The head's sums beside its lines' sums, by statements of the test's own.
    void expectSumsOfLines(const TKind &k, qint64 id)
    {
        const Params p{{"id", id}};
        // The expected text is taken from the lines rather than from numbers in the test, so the
        // check fits any sequence of writes. Alone it can't notice a lost line, since head and
        // lines would still agree.
        const QString lines = rowsOf(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :id")
                                         .arg(QLatin1String(k.lineSums), QLatin1String(k.lines), QLatin1String(k.lineKey)),
                                     p);
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :id").arg(QLatin1String(k.sums), QLatin1String(k.head),
                                                                               QLatin1String(k.id)),
                         p),
                  lines);
    }
    // How many documents there are and how many of them are approved.
    QString accepted(const char *table, const char *flag)
    {
        // One arg call fills both places of %1. The answer is a pair such as "2 1", two documents
        // with one approved, and an empty table still gives "0 0".
        return rowsOf(QStringLiteral("SELECT COUNT(*), (SELECT COUNT(*) FROM %1 WHERE %2 = :yes) FROM %1")
                          .arg(QLatin1String(table), QLatin1String(flag)),
                      {{"yes", true}});
    }
    // Turns a call's outcome into text, so that tables of cases can hold success and refusal in
    // one column. Exceptions outside mrl::Error pass through and fail the test.
    QString messageOf(const std::function<void()> &call)
    {
        try {
            call();
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return QStringLiteral("(done)");
    }
};

// The head is compared after each single step, so a procedure that forgets to refresh the sums
// fails at its own step instead of being covered up by a later one.
TEST_P(OrderDocumentWritesTest, TheHeadsSumsAreTheLinesSumsAfterEveryWrite)
{
    for (const TKind &k : kKinds) {
        SCOPED_TRACE(k.name);
        const qint64 id = saveHead(db(), k, 0);
        ASSERT_GT(id, 0);
        // With no lines yet the head must already hold zeros, not nulls.
        expectSumsOfLines(k, id);
        // The steps build on each other: an edit or delete needs its product added before. The
        // first sums run 300000, then 300015 with product 2, then 300014 after the edit, and
        // 299999 once product 2 is gone. The deletes empty the document, and the last add puts a
        // sum far beyond 32 bits into it.
        const struct {
            int product;
            const char *action; // add, edit, delete
            qint64 sum, sumValut;
        } steps[] = {
            {1, "add", 300000, 120000}, {2, "add", 15, -5},          {1, "edit", 299999, 119999},
            {3, "add", 0, 0},           {2, "delete", 0, 0},         {1, "delete", 0, 0},
            {3, "delete", 0, 0},        {2, "add", 9'000'000'000'000'000, 1},
        };
        for (const auto &s : steps) {
            SCOPED_TRACE(std::string(s.action) + " " + std::to_string(s.product));
            // Wrapped in QLatin1String because == on two const char pointers would compare
            // addresses, not text.
            if (QLatin1String(s.action) == QLatin1String("delete"))
                mrl::db::callProcedure(db(), QLatin1String(k.lineDelete), {{"id", id}, {"pr_id", s.product}});
            else
                saveLine(db(), k, id, s.product, QLatin1String(s.action) == QLatin1String("add"), s.sum, s.sumValut);
            expectSumsOfLines(k, id);
        }
    }
}

// Sends values that a client has no say in, and checks that the stored ones come from the
// connection's login and the server.
TEST_P(OrderDocumentWritesTest, ThePartyTheCreatorTheDatesAndTheNumberComeFromTheServer)
{
    // The creator is found through the login of the current connection, so its CRM_USERS row has
    // to exist before the first save.
    db().exec("INSERT INTO CRM_USERS (US_LOGIN, US_ACTIVE) VALUES (:l, :a)",
              {{"l", mrl::db::LoginCatalogue(db()).currentUser()}, {"a", true}});
    // There is one user in the table, so this text is a single id and can be put straight into the
    // expected rows.
    const QString user = rowsOf("SELECT US_ID FROM CRM_USERS");
    const TKind &request = kKinds[0], &order = kKinds[1];
    const qint64 first = saveHead(db(), request, 0, {{"dopnomer", "7"}});
    // A foreign creator and an old creation date are sent along; the checks below expect neither
    // to be stored. No number is typed either, so the counter goes on from the typed 7 to 8.
    const qint64 second = saveHead(db(), request, 0, {{"bof_user_id", 999}, {"bof_createdate", "01.01.2001"}});
    const qint64 supplier = saveHead(db(), order, 0, {{"n_user", "Л1"}});
    EXPECT_EQ(rowsOf("SELECT par_nuser FROM scm_partner ORDER BY par_nuser"), "Л1 | Р1"); // each made once
    EXPECT_EQ(rowsOf("SELECT bof_dopnomer, bof_user_id FROM scm_business_offer ORDER BY bof_id"),
              QStringLiteral("7 %1 | 8 %1").arg(user));
    // Null is tested separately because a comparison with null is never true and such a row would
    // slip past the date condition.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_business_offer WHERE bof_createdate IS NULL OR bof_createdate < :d",
                     {{"d", QDateTime(QDate(2026, 1, 1), QTime(0, 0))}}),
              "0");
    EXPECT_EQ(rowsOf("SELECT P.par_nuser, O.suo_user_id FROM SCM_supplier_order O JOIN scm_partner P ON P.par_id = O.suo_supplier"),
              QStringLiteral("Л1 %1").arg(user));
    // A correction keeps the number unless one is typed.
    saveHead(db(), request, first, {{"description", "срочно"}});
    // The save just before sent no number, so the 7 must have been kept while the description was
    // written.
    EXPECT_EQ(rowsOf("SELECT bof_dopnomer, bof_description FROM scm_business_offer WHERE bof_id = :id", {{"id", first}}),
              "7 срочно");
    // The expected "7 | 8" above is ordered by id and relies on the second request having the
    // larger one.
    EXPECT_GT(second, first);
    EXPECT_GT(supplier, 0);
}

// Each refused call is followed by a new reading of the tables, since a procedure could report an
// error after having written part of its work.
TEST_P(OrderDocumentWritesTest, RefusalsWriteNothing)
{
    for (const TKind &k : kKinds) {
        SCOPED_TRACE(k.name);
        const qint64 id = saveHead(db(), k, 0);
        saveLine(db(), k, id, 1, true, 100, 40);
        // Neither query is limited to this document: a head wrongly created by the cases without a
        // party or a date would show as an additional row.
        const QString before = rowsOf(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(k.lines)))
                               + rowsOf(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(k.sums), QLatin1String(k.head)));
        // Only one document of this kind exists here, so an id 100 higher belongs to none.
        const qint64 gone = id + 100;
        // The expected messages are built inside the loop because they carry this document's id
        // and differ between the kinds. The first letter of the name, 'r' or 'o', selects the
        // field named in the missing-party message.
        const struct {
            const char *what;
            std::function<void()> call;
            QString message; // empty: the engine's own
        } cases[] = {
            {"a product twice", [&] { saveLine(db(), k, id, 1, true, 5, 5); }, QString::fromUtf8(k.repeated)},
            {"a line into a deleted document", [&] { saveLine(db(), k, gone, 2, true, 5, 5); },
             QString::fromUtf8(k.deleted).arg(gone)},
            {"a deleted document corrected", [&] { saveHead(db(), k, gone); }, QString::fromUtf8(k.deleted).arg(gone)},
            {"no party", [&] { saveHead(db(), k, 0, {{"n_user", ""}}); },
             QStringLiteral("Поле «%1» должно иметь значение").arg(k.name[0] == 'r' ? "От кого" : "Поставщик")},
            {"no date", [&] { saveHead(db(), k, 0, {{"date", ""}}); }, "Неверное значение даты"},
            {"a negative quantity",
             [&] {
                 // Called directly, because saveLine can't send a quantity other than 30000.
                 mrl::db::callProcedure(db(), QLatin1String(k.lineSave),
                                        {{"id", id}, {"pr_id", 2}, {"new", true}, {"amount", -1}});
             },
             "Неверное значение amount (-1)"},
            {"a product that does not exist", [&] { saveLine(db(), k, id, 77, true, 5, 5); }, QString()},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            const QString message = messageOf(c.call);
            // The missing product is stopped by the database itself, whose wording depends on the
            // engine, so only the failure is checked there.
            if (c.message.isEmpty())
                EXPECT_NE(message, "(done)");
            else
                EXPECT_EQ(message, c.message);
            EXPECT_EQ(rowsOf(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(k.lines)))
                          + rowsOf(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(k.sums), QLatin1String(k.head))),
                      before);
        }
        // The parameter's name is the key column of the kind, bof_id or suo_id. That the delete
        // goes through also shows the refusals left the document usable.
        mrl::db::callProcedure(db(), QLatin1String(k.remove), {{k.id, id}});
    }
}

// Follows a request and an order that share two links through a line delete, four refused deletes
// while goods are received, and the final removal.
TEST_P(OrderDocumentWritesTest, DeletesTakeLinesAndLinksAndReceivedGoodsRefuse)
{
    const TKind &request = kKinds[0], &order = kKinds[1];
    const qint64 offer = saveHead(db(), request, 0);
    const qint64 supplierOrder = saveHead(db(), order, 0);
    for (int product : {1, 2}) {
        saveLine(db(), request, offer, product, true, 100, 0);
        saveLine(db(), order, supplierOrder, product, true, 100, 0);
        // The links are inserted by hand, as the line procedures used here are given only their
        // own document's id.
        db().exec("INSERT INTO scm_bo_ordered (bpo_bof_id, bpo_suo_id, bpo_pr_id, bpo_amount) VALUES (:b, :s, :p, 30000)",
                  {{"b", offer}, {"s", supplierOrder}, {"p", product}});
    }
    const auto count = [&](const char *table) { return rowsOf(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))); };
    // A line of the request goes with its link; the order's line stays without it.
    mrl::db::callProcedure(db(), "SCM_OFFER_LINE_DELETE", {{"id", offer}, {"pr_id", 2}});
    // Product 2's link went with the request line, leaving one, while the order still has both of
    // its lines.
    EXPECT_EQ(count("scm_bo_ordered") + " " + count("scm_so_products"), "1 2");

    // Goods of product 1 received from the order: neither document nor that line can go.
    db().exec("INSERT INTO SCM_TOMOVE (RECNO, soi_bof_id, soi_suo_id, soi_pr_id) VALUES (1, :b, :s, 1)",
              {{"b", offer}, {"s", supplierOrder}});
    // The SCM_TOMOVE row names the request, the order and product 1, so it stands in the way of
    // both documents and of each one's line for that product.
    const struct {
        const char *procedure;
        Params params;
    } refused[] = {
        {"scm_delete_business_offer", {{"bof_id", offer}}},
        {"scm_delete_supplier_order", {{"suo_id", supplierOrder}}},
        {"SCM_ORDER_LINE_DELETE", {{"id", supplierOrder}, {"pr_id", 1}}},
        {"SCM_OFFER_LINE_DELETE", {{"id", offer}, {"pr_id", 1}}},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.procedure);
        // Caught here rather than through messageOf, because the kind of the SQL error is what
        // counts: the text depends on the engine.
        try {
            mrl::db::callProcedure(db(), r.procedure, r.params);
            // Not fatal, so the remaining procedures are still tried.
            ADD_FAILURE() << "deleted";
        } catch (const mrl::db::SqlError &e) {
            EXPECT_EQ(e.kind(), mrl::db::SqlError::Kind::ForeignKey);
        }
        // One request line, two order lines and one link, as before the calls. A delete that
        // removed links or lines before failing on the received goods must have been rolled back.
        EXPECT_EQ(count("scm_bp_delivery") + " " + count("scm_so_products") + " " + count("scm_bo_ordered"), "1 2 1");
    }
    // With the received goods gone nothing refers to the documents any more, and the same two
    // deletes now succeed.
    db().exec("DELETE FROM SCM_TOMOVE");
    mrl::db::callProcedure(db(), "scm_delete_supplier_order", {{"suo_id", supplierOrder}});
    mrl::db::callProcedure(db(), "scm_delete_business_offer", {{"bof_id", offer}});
    // Five single counts joined without separators, hence five zeros.
    EXPECT_EQ(count("scm_business_offer") + count("scm_bp_delivery") + count("SCM_supplier_order") + count("scm_so_products")
                  + count("scm_bo_ordered"),
              "00000");
}

// Each operation is tried twice by a plain login: with all the other rights but not its own, then
// with its own added. This shows that the procedure asks for exactly that right.
TEST_P(OrderDocumentWritesTest, RightsAreReadFromTheLoginsOwnGrants)
{
    installLogins();
    srv::RegisterSecurityItems(db(), srv::OrderSecurityItems());
    // The returned name is the one to use from here on, both in CRM_USERS and for connecting.
    const QString clerk = addLogin(QStringLiteral("ordclerk"), QStringLiteral("p-1"));
    db().exec("INSERT INTO CRM_USERS (US_LOGIN, US_ACTIVE) VALUES (:l, :a)", {{"l", clerk}, {"a", true}});
    const int user = db().scalar("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l", {{"l", clerk}}).toInt();
    // A connection of its own, since the rights are to be those of the clerk and not of the login
    // behind db(). Setup and grants keep going through db().
    mrl::db::Database plain = connectAs(clerk, QStringLiteral("p-1"));
    const QString noRight = QStringLiteral("У Вас нет доступа к выбранной операции");
    // A null table marks the delete cases; the others go through SCM_SET_FLAG and name the table
    // and the flag.
    const struct {
        const char *what;
        int item;
        const char *procedure;
        const char *table; // of the flag
        const char *flag;
    } cases[] = {
        {"request deleted", srv::orderitem::DeleteRequest, "scm_delete_business_offer", nullptr, nullptr},
        {"order deleted", srv::orderitem::DeleteSupplierOrder, "scm_delete_supplier_order", nullptr, nullptr},
        {"request approved", srv::orderitem::ApproveRequest, "SCM_SET_FLAG", "scm_business_offer", "accepted"},
        {"order approved", srv::orderitem::ApproveSupplierOrder, "SCM_SET_FLAG", "SCM_supplier_order", "accepted"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // New documents in each round, because a granted delete in an earlier round has removed
        // one.
        const qint64 offer = saveHead(db(), kKinds[0], 0);
        const qint64 order = saveHead(db(), kKinds[1], 0);
        // Both keys are sent for a delete, so the same parameters serve either procedure. For a
        // flag the id has to be the one belonging to the named table.
        const Params params = c.table ? Params{{"table", c.table}, {"flag", c.flag}, {"value", true},
                                               {"id", QLatin1String(c.table) == QLatin1String("scm_business_offer") ? offer : order}}
                                      : Params{{"bof_id", offer}, {"suo_id", order}};
        // Counts and approvals of both kinds in one text, so that a change to the wrong kind of
        // document is noticed too.
        const QString state = accepted("scm_business_offer", "bof_accepted")
                              + accepted("SCM_supplier_order", "suo_accepted");
        // Every other item held, this one not: refused.
        db().exec("DELETE FROM CRM_USERS_SECURITY");
        // Runs over the item numbers from the first to the last constant, so a new right belongs
        // inside this range if it is to be held during the refusal.
        for (int item = srv::orderitem::OthersRecords; item <= srv::orderitem::ViewOtherDepartments; ++item)
            if (item != c.item)
                db().exec("INSERT INTO CRM_USERS_SECURITY (USC_SC_ID, USC_US_ID) VALUES (:i, :u)", {{"i", item}, {"u", user}});
        EXPECT_EQ(messageOf([&] { mrl::db::callProcedure(plain, c.procedure, params); }), noRight);
        EXPECT_EQ(accepted("scm_business_offer", "bof_accepted")
                      + accepted("SCM_supplier_order", "suo_accepted"),
                  state);
        // Granted: done.
        db().exec("INSERT INTO CRM_USERS_SECURITY (USC_SC_ID, USC_US_ID) VALUES (:i, :u)", {{"i", c.item}, {"u", user}});
        EXPECT_EQ(messageOf([&] { mrl::db::callProcedure(plain, c.procedure, params); }), "(done)");
        // A delete lowers a document count and an approval raises an approved count, so either one
        // changes the text: in the first round "1 0" for requests becomes "0 0".
        EXPECT_NE(accepted("scm_business_offer", "bof_accepted")
                      + accepted("SCM_supplier_order", "suo_accepted"),
                  state);
    }
}

// Guards against a lost update: if the second writer summed the lines before the first had
// committed, the head would keep only one of the two lines.
TEST_P(OrderDocumentWritesTest, TwoWorkstationsAddingLinesAtOnceBothCountInTheSums)
{
    for (const TKind &k : kKinds) {
        SCOPED_TRACE(k.name);
        const qint64 id = saveHead(db(), k, 0);
        // The first line's transaction is held in this process; the second comes as another workstation's.
        const mrl::db::InProcessProcedures inProcess(db());
        db().begin(mrl::db::TxMode::Write);
        saveLine(db(), k, id, 1, true, 100, 10);
        std::atomic<bool> done{false};
        // Started while the first transaction is still open, so that the two overlap. The commit
        // has to come before the join, or the second writer could wait on a transaction that never
        // ends.
        std::thread adding = startConcurrentWork([&](mrl::db::Database &conn) { saveLine(conn, k, id, 2, true, 200, 20); }, done);
        db().commit();
        adding.join();
        expectSumsOfLines(k, id);
        // Checked in numbers as well, 100 + 200 and 10 + 20, because matching head and line sums
        // would also be found if one line had vanished.
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :id").arg(QLatin1String(k.sums), QLatin1String(k.head),
                                                                               QLatin1String(k.id)),
                         {{"id", id}}),
                  "300 30");
    }
}

// Sets flags one at a time on an order that is already approved, then tries names outside the
// known set.
TEST_P(OrderDocumentWritesTest, AFlagWritesOnlyItselfAndUnknownFlagsAreRefused)
{
    const qint64 order = saveHead(db(), kKinds[1], 0);
    // The id is always the order's, whichever table is named; the calls with another table are
    // expected to be refused by name before an id matters.
    const auto flag = [&](const char *table, const char *name, bool value) {
        return messageOf([&] {
            mrl::db::callProcedure(db(), "SCM_SET_FLAG", {{"table", table}, {"id", order}, {"flag", name}, {"value", value}});
        });
    };
    const QString flags = "SELECT suo_accepted, suo_otmetka, suo_waiting FROM SCM_supplier_order";
    // Another workstation approved it meanwhile: marking and waiting keep the approval.
    db().exec("UPDATE SCM_supplier_order SET suo_accepted = :y", {{"y", true}});
    // The next call differs in letter case for both table and flag and must work the same. Otmetka
    // is set and then cleared, so writing false is covered as well.
    EXPECT_EQ(flag("SCM_supplier_order", "otmetka", true), "(done)");
    EXPECT_EQ(flag("scm_supplier_order", "WAITING", true), "(done)");
    EXPECT_EQ(flag("SCM_supplier_order", "otmetka", false), "(done)");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCM_supplier_order WHERE suo_accepted = :y AND suo_otmetka = :n AND suo_waiting = :y",
                     {{"y", true}, {"n", false}}),
              "1");
    const QString before = rowsOf(flags);
    // Waiting is a flag of supplier orders only, so the pair of table and flag is checked, not the
    // flag alone.
    EXPECT_EQ(flag("scm_business_offer", "waiting", true), "Неизвестный признак waiting документа scm_business_offer");
    // A flag name becomes part of a column name, so it has to match a known flag as a whole; this
    // text would otherwise reset the sum along with the flag.
    EXPECT_EQ(flag("SCM_supplier_order", "sum = 0, suo_id", true),
              "Неизвестный признак sum = 0, suo_id документа SCM_supplier_order");
    EXPECT_EQ(flag("CRM_USERS", "accepted", true), "Неизвестный признак accepted документа CRM_USERS");
    EXPECT_EQ(rowsOf(flags), before);
}

// A request of 3 of product 1 and 1 of product 2, aggregated into orders.
class OrderAggregationTest : public OrderDocumentWritesTest {
protected:
    void SetUp() override
    {
        // Brings the procedures, products and partners that the request below needs, and may skip
        // the test, which is why the check is repeated here.
        OrderDocumentWritesTest::SetUp();
        if (IsSkipped())
            return;
        offer = saveHead(db(), kKinds[0], 0);
        saveLine(db(), kKinds[0], offer, 1, true, 300, 0); // 3 of product 1
        // A direct call for the quantity 1.0000, as saveLine would write 3.
        mrl::db::callProcedure(db(), "SCM_OFFER_LINE_SAVE", {{"id", offer}, {"pr_id", 2}, {"new", true}, {"amount", 10000}});
    }
    // One order per element: product, quantity linked to the request (x 10000).
    static QVariantMap orderOf(qint64 offer, const std::vector<std::pair<int, qint64>> &lines)
    {
        // The line and its one link carry the same amount, so everything ordered is meant for this
        // request. The sum is a hundredth of the amount: 30000 gives 300, and 1 gives 0 by integer
        // division.
        QVariantList list;
        for (const auto &[product, amount] : lines)
            list << QVariantMap{{"pr_id", product},
                                {"amount", amount},
                                {"sum", amount / 100},
                                {"links", QVariantList{QVariantMap{{"bof_id", offer}, {"amount", amount}}}}};
        return {{"n_user", "Л1"}, {"date", "02.12.2026"}, {"lines", list}};
    }
    // Gives "(done)", "(no ids)" when the save made no order, or the refusal's message. Static and
    // with its own connection parameter, so that a second workstation's thread can use it.
    static QString aggregate(mrl::db::Database conn, const QVariantList &orders)
    {
        try {
            return mrl::db::callProcedure(conn, "SCM_AGGREGATE_SAVE", {{"orders", orders}}).output("ids").toString().isEmpty()
                       ? QStringLiteral("(no ids)")
                       : QStringLiteral("(done)");
        } catch (const mrl::Error &e) {
            return e.message();
        }
    }
    // Order's product 1 confirmed on Day for this request (x 10000).
    void confirm(qint64 order, qint64 amount)
    {
        // The order's confirmation goes in before the request's share of it, and both carry the
        // same order, product and day, by which the share refers to the confirmation.
        db().exec("INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount) VALUES (:s, 1, :d, :a)",
                  {{"s", order}, {"d", day}, {"a", amount}});
        db().exec("INSERT INTO scm_bo_accepted (boa_bof_id, boa_suo_id, boa_pr_id, boa_soa_deliverydate, boa_amount)"
                  " VALUES (:b, :s, 1, :d, :a)",
                  {{"b", offer}, {"s", order}, {"d", day}, {"a", amount}});
    }
    // No order, nothing ordered or confirmed: the request as it was made.
    void clearOrders()
    {
        // Rows that refer to others go first: shares before confirmations, links and lines before
        // the orders themselves.
        for (const char *table : {"scm_bo_accepted", "scm_so_accepted", "scm_bo_ordered", "scm_so_products", "SCM_supplier_order"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }
    // Sorted by product and amount, so the text doesn't depend on which order got which line.
    QString ordered() { return rowsOf("SELECT bpo_pr_id, bpo_amount FROM scm_bo_ordered ORDER BY bpo_pr_id, bpo_amount"); }
    qint64 offer = 0;
    // Midnight, as the value serves as a delivery date and must be identical in both confirmation
    // tables.
    const QDateTime day{QDate(2026, 12, 5), QTime(0, 0)};
};

// The open quantity is what the request asks less what orders and confirmations already cover. The
// cases go up to that limit and one ten-thousandth past it.
TEST_P(OrderAggregationTest, OnlyWhatIsStillOpenIsOrdered)
{
    // The first arg puts in the request's id, leaving %2 and %3 for each case to fill with the
    // quantity ordered and the quantity open.
    const QString over = QStringLiteral("Заявка %1, товар A-1: заказывается %2, а не заказано %3").arg(offer);
    // The empty, "ordered" and "accepted" states leave 3, 1 and 0 of product 1 open. Amounts are
    // added up over all orders of one save: 5000 + 5001 is above 10000 though neither part is. One
    // bad line refuses the whole save, so the good order for product 2 isn't written either.
    const struct {
        const char *what;
        const char *before; // rows covering product 1 already, x 10000
        QVariantList orders;
        QString result;
        const char *after;
    } cases[] = {
        {"all of it in two orders", "", {orderOf(offer, {{1, 20000}, {2, 10000}}), orderOf(offer, {{1, 10000}})}, "(done)",
         "1 10000 | 1 20000 | 2 10000"},
        {"a quantity above the request", "", {orderOf(offer, {{1, 30001}})}, over.arg("3.0001", "3.0000"), ""},
        {"the rest after an earlier order", "ordered", {orderOf(offer, {{1, 10000}})}, "(done)", "1 10000 | 1 20000"},
        {"more than the rest, split over orders", "ordered", {orderOf(offer, {{1, 5000}}), orderOf(offer, {{1, 5001}})},
         over.arg("1.0001", "1.0000"), "1 20000"},
        {"what confirmations cover is not open", "accepted", {orderOf(offer, {{1, 1}})}, over.arg("0.0001", "0.0000"),
         "1 20000"},
        {"a product the request does not ask", "",
         {orderOf(offer, {{2, 10000}}), orderOf(offer, {{3, 1}})},
         QStringLiteral("Заявка %1, товар A-3: заказывается 0.0001, а не заказано 0.0000").arg(offer), ""},
        {"an empty save", "", {}, "(no ids)", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        clearOrders();
        // Either non-empty state begins with 2 of the 3 already ordered.
        if (*c.before) {
            ASSERT_EQ(aggregate(db(), {orderOf(offer, {{1, 20000}})}), "(done)");
            if (QLatin1String(c.before) == QLatin1String("accepted")) {
                // 2 ordered; a confirmation through another order covers the third.
                const qint64 other = saveHead(db(), kKinds[1], 0);
                // This order has the product but no link to the request, so by itself it covers
                // nothing; only the confirmation of 1 that follows does, and 2 + 1 leaves 0 open.
                saveLine(db(), kKinds[1], other, 1, true, 0, 0);
                confirm(other, 10000);
            }
        }
        // The number of orders is part of the snapshot, so an order left behind without any links
        // would be noticed.
        const QString before = ordered() + rowsOf("SELECT COUNT(*) FROM SCM_supplier_order");
        const QString result = aggregate(db(), c.orders);
        EXPECT_EQ(result, c.result);
        if (result == QLatin1String("(done)")) {
            EXPECT_EQ(ordered(), QString::fromUtf8(c.after));
            // Goes over all orders present, the earlier one included, to see that each head agrees
            // with its lines.
            for (const QString &id : rowsOf("SELECT suo_id FROM SCM_supplier_order").split(" | "))
                expectSumsOfLines(kKinds[1], id.toLongLong());
        } else {
            EXPECT_EQ(ordered() + rowsOf("SELECT COUNT(*) FROM SCM_supplier_order"), before);
        }
    }
}

// Both workstations ask for all 3 of product 1. The second must measure what is open only after
// the first has committed, or the request would be ordered twice.
TEST_P(OrderAggregationTest, TwoWorkstationsAggregatingOneRequestOrderItOnce)
{
    const mrl::db::InProcessProcedures inProcess(db());
    db().begin(mrl::db::TxMode::Write);
    ASSERT_EQ(aggregate(db(), {orderOf(offer, {{1, 30000}})}), "(done)");
    std::atomic<bool> done{false};
    QString second;
    // The result is written by the other thread and read only after the join.
    std::thread other = startConcurrentWork([&](mrl::db::Database &conn) { second = aggregate(conn, {orderOf(offer, {{1, 30000}})}); },
                                            done);
    db().commit();
    other.join();
    // The whole 3.0000 is asked for and 0.0000 is left, which shows that the first save was taken
    // into account.
    EXPECT_EQ(second, QStringLiteral("Заявка %1, товар A-1: заказывается 3.0000, а не заказано 0.0000").arg(offer));
    EXPECT_EQ(rowsOf("SELECT SUM(bpo_amount) FROM scm_bo_ordered"), "30000");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCM_supplier_order"), "1");
}

// The sum that leads is kept and the other is computed from it line by line, after which the head
// must be the sum of the rounded lines.
TEST_P(OrderDocumentWritesTest, ACurrencyChangeRecomputesEveryLineOnceAtTheDocumentsRate)
{
    // The same day as saveHead's default date, on which the document's rate is looked up.
    const QDateTime day(QDate(2026, 12, 1), QTime(0, 0));
    db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('USD', 'Доллар'), ('EUR', 'Евро'), ('GBP', 'Фунт'),"
              " ('XXX', 'Ноль')");
    // XXX has a rate of 0 on the day, and GBP a rate only on the day after; both are to be refused
    // as having none.
    db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, 'USD', 2.5), (:d, 'EUR', 4), (:d, 'XXX', 0),"
              " (:e, 'GBP', 3)",
              {{"d", day}, {"e", day.addDays(1)}});
    // In stored units, 300000 / 2.5 is 120000 and 120000 x 2.5 is 300000 again. Halves go to the
    // even neighbour: 2 / 4 = 0.5 gives 0, 6 / 4 = 1.5 gives 2, 1 x 2.5 gives 2, and 3 x 2.5 = 7.5
    // gives 8. The last column holds a message when the change is refused.
    const struct {
        const char *what;
        const char *code, *lead;
        qint64 sum, sumValut; // of each of the two lines, x 10000
        const char *lines;    // the lines' sums after it, or the refusal
    } cases[] = {
        {"roubles lead", "usd", "rub", 300000, 0, "300000 120000 | 300000 120000"},
        {"the currency leads", "USD", "val", 0, 120000, "300000 120000 | 300000 120000"},
        {"a tie of a quotient rounds down to even", "EUR", "rub", 2, 0, "2 0 | 2 0"}, // 0.0002 / 4 = 0.00005
        {"a tie of a quotient rounds up to even", "EUR", "rub", 6, 0, "6 2 | 6 2"},   // 0.00015
        {"a tie of a product rounds down to even", "USD", "val", 0, 1, "2 1 | 2 1"},  // 0.0001 x 2.5
        {"a tie of a product rounds up to even", "USD", "val", 0, 3, "8 3 | 8 3"},    // 0.00075
        {"back to roubles", "", "val", 0, 77, "77 77 | 77 77"},
        {"a rate of 0 is none", "XXX", "rub", 300000, 1, "Нет котировки валюты XXX на 01.12.2026"},
        {"a rate of another day is none", "GBP", "rub", 300000, 1, "Нет котировки валюты GBP на 01.12.2026"},
        {"an unknown method", "USD", "both", 300000, 1, "Неизвестный метод пересчета both"},
    };
    for (const TKind &k : kKinds)
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(k.name) + ": " + c.what);
            // A new document in roubles for each case, so that no case starts from sums another
            // has rounded.
            const qint64 id = saveHead(db(), k, 0, {{"cod_valut", "RUB"}});
            saveLine(db(), k, id, 1, true, c.sum, c.sumValut);
            saveLine(db(), k, id, 2, true, c.sum, c.sumValut);
            // k refers into kKinds itself, so comparing addresses tells which kind it is.
            const bool request = &k == &kKinds[0];
            // The columns are named here because the lineSums of the kind are already totals, and
            // a total could hide errors in single lines that cancel out.
            const QString lineSums = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :id ORDER BY 1, 2")
                                         .arg(QLatin1String(request ? "bpd_sum, bpd_sum_valut" : "sop_sum, sop_sum_valut"),
                                              QLatin1String(k.lines), QLatin1String(k.lineKey));
            const QString before = rowsOf(lineSums, {{"id", id}});
            const QString message = messageOf([&] {
                mrl::db::callProcedure(db(), "SCM_CURRENCY_CHANGE",
                                       {{"table", k.head}, {"id", id}, {"cod_valut", c.code}, {"lead", c.lead}});
            });
            if (message == QLatin1String("(done)")) {
                EXPECT_EQ(rowsOf(lineSums, {{"id", id}}), c.lines);
                // The currency is stored as it was sent, so "usd" is expected back in small
                // letters although the rate was found under USD.
                EXPECT_EQ(rowsOf(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :id")
                                     .arg(QLatin1String(request ? "bof_cod_valut" : "suo_cod_valut"), QLatin1String(k.head),
                                          QLatin1String(k.id)),
                                 {{"id", id}}),
                      QString::fromUtf8(c.code));
            } else {
                EXPECT_EQ(message, c.lines);
                // The message alone doesn't show that the first line wasn't recomputed before the
                // refusal.
                EXPECT_EQ(rowsOf(lineSums, {{"id", id}}), before);
            }
            // Holds after a refusal as well as after a change.
            expectSumsOfLines(k, id);
        }
}

// Covers product 1 in three ways at once and checks the view and the aggregation against the same
// figures.
TEST_P(OrderAggregationTest, OrderedConfirmedAndShippedQuantitiesAllCover)
{
    ASSERT_EQ(aggregate(db(), {orderOf(offer, {{1, 10000}, {2, 2500}})}), "(done)");
    const qint64 order = db().scalar("SELECT MAX(suo_id) FROM SCM_supplier_order").toLongLong();
    confirm(order, 5000);
    // Product 1 has 0.2 shipped. Product 2's row has no amount, to show that the null neither
    // counts nor turns the whole total into null.
    db().exec("INSERT INTO scm_offer_invoice (soi_pr_id, soi_swb_id, soi_sde_id, soi_bof_id, soi_suo_id, soi_soa_deliverydate,"
              " soi_sdp_pr_id, soi_amount) VALUES (1, 1, 1, :b, :s, :d, 1, 2000), (2, 1, 1, :b, :s, :d, 2, NULL)",
              {{"b", offer}, {"s", order}, {"d", day}});
    // 3 - (1 + 0.5 + 0.2) of product 1 is open, 1 - 0.25 of product 2 (a shipment without a quantity covers none).
    EXPECT_EQ(rowsOf("SELECT pr_id, amount FROM vBusinessOfferState1 WHERE bof_id = :b ORDER BY pr_id", {{"b", offer}}),
              "1 17000 | 2 2500");
    // One unit above the open quantity: 10000 - 2500 = 7500. Being refused, it leaves the figures
    // for the next call unchanged.
    EXPECT_EQ(aggregate(db(), {orderOf(offer, {{2, 7501}})}),
              QStringLiteral("Заявка %1, товар A-2: заказывается 0.7501, а не заказано 0.7500").arg(offer));
    // Likewise 30000 - 17000 = 13000 for product 1.
    EXPECT_EQ(aggregate(db(), {orderOf(offer, {{1, 13001}})}),
              QStringLiteral("Заявка %1, товар A-1: заказывается 1.3001, а не заказано 1.3000").arg(offer));
}

// The reduced line takes the confirmed quantity and a share of the sum in proportion, and the
// links to requests go.
TEST_P(OrderAggregationTest, ReducingAWaitingOrdersLineToTheConfirmedQuantityKeepsItsPrices)
{
    // The line starts as 30000 for 300. With 20000 confirmed the sum is 300 x 20000 / 30000 = 200;
    // with 150 it is 1.5, which goes to 2. When nothing is confirmed no line is left, so the
    // expected text is empty.
    const struct {
        const char *what;
        bool waiting;
        qint64 confirmed; // x 10000, of the line's 3
        QString result;
        const char *line;  // amount sum, or nothing when the line went
        const char *links; // request links left
    } cases[] = {
        {"two of three confirmed", true, 20000, "(done)", "20000 200", "0"},
        {"all confirmed", true, 30000, "(done)", "30000 300", "0"},
        {"nothing confirmed: the line goes", true, 0, "(done)", "", "0"},
        {"a tie in the scaled sum goes to even", true, 150, "(done)", "150 2", "0"},
        {"an order not waiting", false, 20000, "not waiting", "30000 300", "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        clearOrders();
        ASSERT_EQ(aggregate(db(), {orderOf(offer, {{1, 30000}})}), "(done)");
        const qint64 order = rowsOf("SELECT suo_id FROM SCM_supplier_order").toLongLong();
        if (c.confirmed)
            confirm(order, c.confirmed);
        // Set in each case, false included, so that the result doesn't rest on the state a new
        // order happens to have.
        mrl::db::callProcedure(db(), "SCM_SET_FLAG", {{"table", "SCM_supplier_order"}, {"id", order}, {"flag", "waiting"}, {"value", c.waiting}});
        // The refusal names the order, whose id is known only inside the loop, so the case holds a
        // short mark instead.
        const QString expected = c.result == QLatin1String("not waiting") ? QStringLiteral("Заказ %1 не ожидает подтверждения").arg(order) : c.result;
        EXPECT_EQ(messageOf([&] { mrl::db::callProcedure(db(), "SCM_REDUCE_TO_ACCEPTED", {{"suo_id", order}, {"pr_id", 1}}); }), expected);
        EXPECT_EQ(rowsOf("SELECT sop_amount, sop_sum FROM scm_so_products"), QString::fromLatin1(c.line));
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_bo_ordered"), QString::fromLatin1(c.links));
        // When the line went, the head has to be back at zero.
        expectSumsOfLines(kKinds[1], order);
    }
}

// Runs the edits of the distribution grids one after another on shared rows, then repeats some of
// them as a login without the right.
TEST_P(OrderAggregationTest, TheDistributionGridsWriteOneRowEachWithTheAdministrativeRight)
{
    ASSERT_EQ(aggregate(db(), {orderOf(offer, {{1, 20000}})}), "(done)");
    const qint64 order = rowsOf("SELECT suo_id FROM SCM_supplier_order").toLongLong();
    // The parameters are taken by value, so adding grid and action leaves the table of cases as it
    // is.
    const auto edit = [&](mrl::db::Database conn, const char *grid, const char *action, Params p) {
        p.insert("grid", grid);
        p.insert("action", action);
        return messageOf([&] { mrl::db::callProcedure(conn, "SCM_DISTRIBUTION_EDIT", p); });
    };
    // Hides the fixture's day of the same name: the procedure is given the date as text here.
    const QString day = QStringLiteral("05.12.2026");
    // The order of the cases matters. The link raised to 25000 is what the negative amount must
    // leave alone, the order's confirmation precedes the request's share, and the shipped row is
    // inserted before it is changed and looked for under another parcel. The last case deletes the
    // link, so that the part about rights starts without one.
    const struct {
        const char *what, *grid, *action;
        Params params;
        QString result;
        const char *query, *rows;
    } cases[] = {
        {"a link's amount changed", "ordered", "update", {{"bpo_bof_id", offer}, {"bpo_suo_id", order}, {"bpo_pr_id", 1}, {"bpo_amount", 25000}},
         "(done)", "SELECT bpo_amount FROM scm_bo_ordered", "25000"},
        {"an order confirmation added", "order_accepted", "insert",
         {{"soa_suo_id", order}, {"soa_pr_id", 1}, {"soa_deliverydate", day}, {"soa_amount", 10000}, {"soa_sum", 100}},
         "(done)", "SELECT soa_amount, soa_sum, soa_sum_valut FROM scm_so_accepted", "10000 100 0"},
        {"the request's share of it", "offer_accepted", "insert",
         {{"boa_pr_id", 1}, {"boa_suo_id", order}, {"boa_bof_id", offer}, {"boa_soa_deliverydate", day}, {"boa_amount", 10000}},
         "(done)", "SELECT boa_amount FROM scm_bo_accepted", "10000"},
        {"a shipped row takes its product and amount twice", "shipped", "insert",
         {{"soi_pr_id", 1}, {"soi_swb_id", 7}, {"soi_sde_id", 8}, {"soi_bof_id", offer}, {"soi_suo_id", order},
          {"soi_soa_deliverydate", day}, {"soi_amount", 5000}},
         "(done)", "SELECT soi_sdp_pr_id, soi_sdp_amount, soi_swb_id FROM scm_offer_invoice", "1 5000 7"},
        {"and changed by its whole key", "shipped", "update",
         {{"soi_pr_id", 1}, {"soi_swb_id", 7}, {"soi_sde_id", 8}, {"soi_bof_id", offer}, {"soi_suo_id", order},
          {"soi_soa_deliverydate", day}, {"soi_sdp_pr_id", 1}, {"soi_amount", 4000}},
         "(done)", "SELECT soi_amount, soi_sdp_amount FROM scm_offer_invoice", "4000 4000"},
        {"an order's row of a parcel the same", "order_shipped", "insert",
         {{"sdi_pr_id", 1}, {"sdi_swb_id", 7}, {"sdi_sde_id", 8}, {"sdi_suo_id", order}, {"sdi_soa_deliverydate", day}, {"sdi_amount", 5000}},
         "(done)", "SELECT sdi_sdp_pr_id, sdi_sdp_amount, sdi_swb_id, sdi_sde_id FROM scm_order_invoice", "1 5000 7 8"},
        {"a negative amount", "ordered", "update", {{"bpo_bof_id", offer}, {"bpo_suo_id", order}, {"bpo_pr_id", 1}, {"bpo_amount", -1}},
         "Неверное значение bpo_amount (-1)", "SELECT bpo_amount FROM scm_bo_ordered", "25000"},
        {"a row another user removed", "ordered", "delete", {{"bpo_bof_id", offer}, {"bpo_suo_id", order}, {"bpo_pr_id", 2}},
         "Строка распределения изменена другим пользователем", "SELECT COUNT(*) FROM scm_bo_ordered", "1"},
        {"a shipped row on another parcel is not this one", "shipped", "delete",
         {{"soi_pr_id", 1}, {"soi_swb_id", 9}, {"soi_sde_id", 8}, {"soi_bof_id", offer}, {"soi_suo_id", order},
          {"soi_soa_deliverydate", day}, {"soi_sdp_pr_id", 1}},
         "Строка распределения изменена другим пользователем", "SELECT COUNT(*) FROM scm_offer_invoice", "1"},
        {"a table outside the grids", "SCM_supplier_order", "delete", {{"suo_id", order}}, "Неизвестная правка распределения SCM_supplier_order delete",
         "SELECT COUNT(*) FROM SCM_supplier_order", "1"},
        {"the link deleted", "ordered", "delete", {{"bpo_bof_id", offer}, {"bpo_suo_id", order}, {"bpo_pr_id", 1}},
         "(done)", "SELECT COUNT(*) FROM scm_bo_ordered", "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(edit(db(), c.grid, c.action, c.params), c.result);
        // Read after refusals too, where the rows must be those of the earlier cases.
        EXPECT_EQ(rowsOf(QString::fromLatin1(c.query)), QString::fromLatin1(c.rows));
    }

    // A login without 100013 is refused inside the procedure; granted, it writes.
    installLogins();
    srv::RegisterSecurityItems(db(), srv::OrderSecurityItems());
    const QString clerk = addLogin(QStringLiteral("distclerk"), QStringLiteral("p-1"));
    db().exec("INSERT INTO CRM_USERS (US_LOGIN, US_ACTIVE) VALUES (:l, :a)", {{"l", clerk}, {"a", true}});
    const int user = db().scalar("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l", {{"l", clerk}}).toInt();
    // Kept open through the refusal and the grant, so the later success shows that the right is
    // read at the call and not when connecting.
    mrl::db::Database plain = connectAs(clerk, QStringLiteral("p-1"));
    const Params link{{"bpo_bof_id", offer}, {"bpo_suo_id", order}, {"bpo_pr_id", 1}, {"bpo_amount", 10000}};
    EXPECT_EQ(edit(plain, "ordered", "insert", link), "У Вас нет доступа к выбранной операции");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_bo_ordered"), "0");
    // The parcels register's rows alike.
    EXPECT_EQ(edit(plain, "order_shipped", "insert",
                   {{"sdi_pr_id", 1}, {"sdi_swb_id", 7}, {"sdi_sde_id", 9}, {"sdi_suo_id", order}, {"sdi_soa_deliverydate", day},
                    {"sdi_amount", 5000}}),
              "У Вас нет доступа к выбранной операции");
    EXPECT_EQ(edit(plain, "shipped", "insert",
                   {{"soi_pr_id", 1}, {"soi_swb_id", 7}, {"soi_sde_id", 9}, {"soi_bof_id", offer}, {"soi_suo_id", order},
                    {"soi_soa_deliverydate", day}, {"soi_amount", 5000}}),
              "У Вас нет доступа к выбранной операции");
    // The refused rows were given delivery 9, while the cases above wrote 8, so these counts see
    // only what the clerk tried to add.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_order_invoice WHERE sdi_sde_id = 9"), "0");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_offer_invoice WHERE soi_sde_id = 9"), "0");
    db().exec("INSERT INTO CRM_USERS_SECURITY (USC_SC_ID, USC_US_ID) VALUES (:i, :u)",
              {{"i", srv::orderitem::AdminRegisterEdit}, {"u", user}});
    // The same call as the refused one; only the grant lies between them.
    EXPECT_EQ(edit(plain, "ordered", "insert", link), "(done)");
    EXPECT_EQ(rowsOf("SELECT bpo_amount FROM scm_bo_ordered"), "10000");
}

// Tests defined on the base fixture belong to that suite and aren't run again here, so each of the
// two fixtures needs its own line.
MAREL_DB_ENGINES(OrderAggregationTest);

MAREL_DB_ENGINES(OrderDocumentWritesTest);

} // namespace
