// The requests register's states: a table of progress cases, each with the
// state it shows and listed by exactly that state's filter (a request with
// more distributed than requested too), completion counted by delivery —
// invoiced when the delivery is complete, received otherwise.

#include "orders/BusOffer/model/OfferRegister.h"

#include "server/ProcedureRegistry.h"

#include "platform/db/ProcedureClient.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace orders {
namespace {

// The scm tables and the procedures keep quantities as integers of 1/10000, so 3 pieces are stored
// as 30000. SCL_MOVE is different: its KOLC_PREDM takes whole pieces unscaled.
constexpr qint64 kPiece = 10000;

// The shared ground for the cases is one supplier order with a line of 100 pieces, all of them
// confirmed for 5 December. Requests take portions of it, and 100 is well above what the cases use
// together, so they do not compete for pieces.
class OfferRegisterTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'A-1', 'Болт')");
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('Р1', 'Ромашка'), ('П1', 'Поставщик')");
        // Inserted before the stock document below, which stores its id.
        warehouse = insertWarehouse(QStringLiteral("Основной"));
        // Document 7 is the one receipt that the stock movements of this file hang on through
        // UNICUM_NUM.
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, ID_SCLAD) VALUES (7, 'П', :d, :s)",
                  {{"d", QDate(2026, 12, 2)}, {"s", warehouse}});
        // Id 0 asks the procedure for a new order; the number it assigns comes back in the output
        // and is kept for the rows that refer to it.
        order = mrl::db::callProcedure(db(), "SCM_ORDER_SAVE", {{"id", 0}, {"n_user", "П1"}, {"date", "01.12.2026"}})
                    .output("id")
                    .toLongLong();
        mrl::db::callProcedure(db(), "SCM_ORDER_LINE_SAVE", {{"id", order}, {"pr_id", 1}, {"new", true}, {"amount", 100 * kPiece}});
        // Rows in scm_bo_accepted and scm_offer_invoice name a confirmation by order, product and
        // delivery date, so the day used in request() has to be this same 5 December.
        db().exec("INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount) VALUES (:s, 1, :d, :a)",
                  {{"s", order}, {"d", QDateTime(QDate(2026, 12, 5), QTime(0, 0))}, {"a", 100 * kPiece}});
    }
    // A request for 3 of product 1, its quantities spread as given (pieces).
    qint64 request(int ordered, int accepted, int shipped, bool complete, int received)
    {
        const qint64 id = mrl::db::callProcedure(db(), "SCM_OFFER_SAVE", {{"id", 0}, {"n_user", "Р1"}, {"date", "01.12.2026"}})
                              .output("id")
                              .toLongLong();
        // Head and line go through the procedures as in real use, while the portions below are
        // inserted directly so that a case can also hold a spread such as 3 + 2 for 3 requested.
        mrl::db::callProcedure(db(), "SCM_OFFER_LINE_SAVE", {{"id", id}, {"pr_id", 1}, {"new", true}, {"amount", 3 * kPiece}});
        const QDateTime day(QDate(2026, 12, 5), QTime(0, 0));
        if (ordered)
            db().exec("INSERT INTO scm_bo_ordered (bpo_bof_id, bpo_suo_id, bpo_pr_id, bpo_amount) VALUES (:b, :s, 1, :a)",
                      {{"b", id}, {"s", order}, {"a", ordered * kPiece}});
        if (accepted)
            db().exec("INSERT INTO scm_bo_accepted (boa_bof_id, boa_suo_id, boa_pr_id, boa_soa_deliverydate, boa_amount)"
                      " VALUES (:b, :s, 1, :d, :a)",
                      {{"b", id}, {"s", order}, {"d", day}, {"a", accepted * kPiece}});
        if (shipped) {
            // Derived from the request's id, so each shipped request gets a delivery of its own
            // and marking one complete does not touch another.
            const qint64 delivery = 100 + id;
            db().exec("INSERT INTO scm_delivery (sde_id, sde_complited) VALUES (:d, :c)", {{"d", delivery}, {"c", complete}});
            db().exec("INSERT INTO scm_offer_invoice (soi_pr_id, soi_swb_id, soi_sde_id, soi_bof_id, soi_suo_id, soi_soa_deliverydate,"
                      " soi_sdp_pr_id, soi_amount, soi_sdp_amount) VALUES (1, 9, :d, :b, :s, :day, 1, :a, :a)",
                      {{"d", delivery}, {"b", id}, {"s", order}, {"day", day}, {"a", shipped * kPiece}});
            if (received) {
                // The request's id serves as the line number within document 7, which keeps the
                // movements of several requests apart. The quantity is bound without kPiece.
                db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, KOLC_PREDM)"
                          " VALUES (7, :n, 'A-1', :w, 'П', :day, :q)",
                          {{"n", id}, {"w", warehouse}, {"day", QDate(2026, 12, 2)}, {"q", received}});
                // The insert gives no RECNO, so the number is read back as the highest one. That
                // is right because nothing else writes movements between the two statements.
                const qint64 recno = db().scalar("SELECT MAX(RECNO) FROM SCL_MOVE").toLongLong();
                // Ties the stock movement to its invoice line by delivery, waybill, request,
                // order, product and date. With one of them different, the receipt would not
                // belong to the shipped portion.
                db().exec("INSERT INTO SCM_TOMOVE (RECNO, soi_sde_id, soi_sdp_pr_id, soi_swb_id, soi_bof_id, soi_suo_id, soi_pr_id,"
                          " soi_soa_deliverydate) VALUES (:r, :d, 1, 9, :b, :s, 1, :day)",
                          {{"r", recno}, {"d", delivery}, {"b", id}, {"s", order}, {"day", day}});
            }
        }
        return id;
    }
    int warehouse = 0;
    // Set in SetUp and used by request(), so request() can be called from test bodies only after
    // the fixture is ready.
    qint64 order = 0;
};

TEST_P(OfferRegisterTest, EveryRequestHasOneStateAndIsListedByThatStatesFilterAlone)
{
    // Each request is for 3 pieces. A complete delivery counts all it shipped, so 3 of 3 is Done.
    // An open one counts what was received: 1 of 3 is not Done, but the 3 shipped are distributed,
    // hence DoneByOrders. With 2 shipped and 2 received, 2 < 3 leaves it InWork.
    const struct {
        const char *what;
        int ordered, accepted, shipped;
        bool complete;
        int received;
        TOfferState state;
    } cases[] = {
        {"nothing distributed", 0, 0, 0, false, 0, TOfferState::InWork},
        {"two of three ordered", 2, 0, 0, false, 0, TOfferState::InWork},
        {"all ordered", 3, 0, 0, false, 0, TOfferState::DoneByOrders},
        {"ordered and confirmed together", 2, 1, 0, false, 0, TOfferState::DoneByOrders},
        {"more distributed than requested", 3, 2, 0, false, 0, TOfferState::DoneByOrders},
        {"shipped in a delivery marked complete", 0, 0, 3, true, 0, TOfferState::Done},
        {"shipped, one received of an open delivery", 0, 0, 3, false, 1, TOfferState::DoneByOrders},
        {"shipped and all received", 0, 0, 3, false, 3, TOfferState::Done},
        {"shipped in part, received all of that", 0, 0, 2, false, 2, TOfferState::InWork},
    };
    // Keyed by id, so the expectations do not depend on the order in which the register lists
    // requests.
    QHash<qint64, TOfferState> expected;
    QHash<qint64, QString> names;
    for (const auto &c : cases) {
        const qint64 id = request(c.ordered, c.accepted, c.shipped, c.complete, c.received);
        expected.insert(id, c.state);
        names.insert(id, QString::fromUtf8(c.what));
    }
    const QList<TOfferRow> all = ReadOfferRegister(db());
    // Stops the test on a wrong count, since value() on an id that is not in the hash would
    // quietly give a default state.
    ASSERT_EQ(all.size(), int(std::size(cases)));
    for (const TOfferRow &r : all) {
        SCOPED_TRACE(names.value(r.id).toStdString());
        // Compared as integers so that a failure prints readable numbers instead of the bytes of
        // the enum.
        EXPECT_EQ(int(r.state), int(expected.value(r.id)));
        EXPECT_EQ(r.customer, "Ромашка");
    }
    // The cases split into 2 Done, 3 InWork and 4 DoneByOrders, nine in all, so each filter has
    // something to find and something to leave out.
    for (TOfferState state : {TOfferState::Done, TOfferState::InWork, TOfferState::DoneByOrders}) {
        SCOPED_TRACE(int(state));
        QList<qint64> listed, wanted;
        for (const TOfferRow &r : ReadOfferRegister(db(), {state, std::nullopt}))
            listed << r.id;
        // Built by walking the unfiltered list, so a filtered list must also keep the same order.
        for (const TOfferRow &r : all)
            if (expected.value(r.id) == state)
                wanted << r.id;
        EXPECT_EQ(listed, wanted);
    }
    // The marker filter.
    db().exec("UPDATE scm_business_offer SET bof_otmetka = :yes WHERE bof_id = :id", {{"yes", true}, {"id", all.first().id}});
    // The first field is left empty here, so the marker alone selects, over requests of any state.
    const QList<TOfferRow> marked = ReadOfferRegister(db(), {std::nullopt, true});
    ASSERT_EQ(marked.size(), 1);
    EXPECT_EQ(marked.first().id, all.first().id);
}

// Of 12 of A-1: 5 ordered, 3 confirmed, 2 invoiced of which 1 received,
// so 2 neither; 4 of B-2 not ordered at all. Another request's portions stay out.
TEST_P(OfferRegisterTest, TheRequestStateShowsEachPortionOfItsQuantities)
{
    db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (2, 'B-2', 'Гайка')");
    // Takes 3 pieces of the same product from the same supplier order, so a query that forgot to
    // restrict by request would show 8 ordered instead of 5.
    const qint64 other = request(3, 0, 0, false, 0);
    const qint64 id = mrl::db::callProcedure(db(), "SCM_OFFER_SAVE", {{"id", 0}, {"n_user", "Р1"}, {"date", "01.12.2026"}})
                          .output("id")
                          .toLongLong();
    // The portions below add up to 5 + 3 + 2 = 10 of these 12, which leaves the remainder of 2.
    mrl::db::callProcedure(db(), "SCM_OFFER_LINE_SAVE", {{"id", id}, {"pr_id", 1}, {"new", true}, {"amount", 12 * kPiece}});
    mrl::db::callProcedure(db(), "SCM_OFFER_LINE_SAVE", {{"id", id}, {"pr_id", 2}, {"new", true}, {"amount", 4 * kPiece}});
    const QDateTime day(QDate(2026, 12, 5), QTime(0, 0));
    db().exec("INSERT INTO scm_bo_ordered (bpo_bof_id, bpo_suo_id, bpo_pr_id, bpo_amount) VALUES (:b, :s, 1, :a)",
              {{"b", id}, {"s", order}, {"a", 5 * kPiece}});
    db().exec("INSERT INTO scm_bo_accepted (boa_bof_id, boa_suo_id, boa_pr_id, boa_soa_deliverydate, boa_amount)"
              " VALUES (:b, :s, 1, :d, :a)",
              {{"b", id}, {"s", order}, {"d", day}, {"a", 3 * kPiece}});
    // The delivery below points to this waybill by number 9. The step, its date and the planned
    // arrival appear in the state rows through that link.
    db().exec("INSERT INTO scm_waybill (swb_id, swb_stepname, swb_stepdate, swb_plan_arrival_date) VALUES (9, 'В пути', :s, :p)",
              {{"s", QDateTime(QDate(2026, 12, 6), QTime(0, 0))}, {"p", QDateTime(QDate(2026, 12, 20), QTime(0, 0))}});
    db().exec("INSERT INTO scm_delivery (sde_id, sde_swb_id, sde_invoice_num, sde_invoice_date, sde_complited)"
              " VALUES (31, 9, 'СЧ-31', :d, :c)",
              {{"d", QDateTime(QDate(2026, 12, 4), QTime(0, 0))}, {"c", false}});
    db().exec("INSERT INTO scm_offer_invoice (soi_pr_id, soi_swb_id, soi_sde_id, soi_bof_id, soi_suo_id, soi_soa_deliverydate,"
              " soi_sdp_pr_id, soi_amount, soi_sdp_amount) VALUES (1, 9, 31, :b, :s, :day, 1, :a, :a)",
              {{"b", id}, {"s", order}, {"day", day}, {"a", 2 * kPiece}});
    // One of the 2 invoiced pieces arrives, under document number 77 on 2 December. This splits
    // the invoiced portion into two rows, of which only the received one shows the number and
    // date.
    db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, NUMDOCM_PR, DATE_PREDM, KOLC_PREDM)"
              " VALUES (7, 1, 'A-1', :w, 'П', 77, :day, 1)",
              {{"w", warehouse}, {"day", QDate(2026, 12, 2)}});
    db().exec("INSERT INTO SCM_TOMOVE (RECNO, soi_sde_id, soi_sdp_pr_id, soi_swb_id, soi_bof_id, soi_suo_id, soi_pr_id,"
              " soi_soa_deliverydate) VALUES (:r, 31, 1, 9, :b, :s, 1, :day)",
              {{"r", db().scalar("SELECT MAX(RECNO) FROM SCL_MOVE")}, {"b", id}, {"s", order}, {"day", day}});
    QStringList shown;
    // Joined with a bar so that empty cells stay visible and a value that moved to the next column
    // changes the text.
    for (const QStringList &r : ReadOfferState(db(), id))
        shown << r.join(QLatin1Char('|'));
    // The database assigned the order's number, so it is spliced into the expected rows.
    const QString o = QString::number(order);
    // Rows follow the stages, and each stage fills more cells: ordered has the supplier order,
    // confirmed adds the delivery date, invoiced adds invoice, waybill and delivery. A remainder
    // has the product and quantity alone. For A-1 the quantities add up again: 5 + 3 + 1 + 1 + 2 =
    // 12.
    EXPECT_EQ(shown, (QStringList{
                         "A-1|Болт|5.0000|" + o + "|П1|Поставщик||||||||||",
                         "A-1|Болт|3.0000|" + o + "|П1|Поставщик|05.12.2026|||||||||",
                         "A-1|Болт|1.0000|" + o + "|П1|Поставщик|05.12.2026|СЧ-31|04.12.2026|20.12.2026|9|В пути|06.12.2026|31||",
                         "A-1|Болт|1.0000|" + o + "|П1|Поставщик|05.12.2026|СЧ-31|04.12.2026|20.12.2026|9|В пути|06.12.2026|31|77|02.12.2026",
                         "A-1|Болт|2.0000|||||||||||||",
                         "B-2|Гайка|4.0000|||||||||||||",
                     }));
    // request(3, 0, 0, ...) puts all 3 pieces into one portion, and 3 - 3 leaves no remainder row
    // beside it.
    EXPECT_EQ(ReadOfferState(db(), other).size(), 1); // its 3 not ordered
}

MAREL_DB_ENGINES(OfferRegisterTest);

} // namespace
} // namespace orders
