// Aggregation of approved requests into supplier orders, both engines: the
// products summed with their request numbers and urgency, covered lines
// left out, the cheapest supplier in roubles proposed (an unquoted currency
// never, and named), the supplier lines spread over the request lines as a
// table of cases, and the save written once — a second, stale aggregation
// of the same requests refused; a new order's warehouse as the order
// editor takes it.

#include "orders/BusOffer/model/RequestAggregation.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/ProcedureClient.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace orders {
namespace {

using mrl::Fixed4;

// Amounts are stored as whole units of a ten-thousandth, so 8 pieces are 80000 units. The widening
// to qint64 comes before the multiplication, which therefore cannot overflow an int.
Fixed4 pieces(int n)
{
    return Fixed4::fromUnits(qint64(n) * Fixed4::Scale);
}

class RequestAggregationTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'A-1', 'Болт'), (2, 'B-2', 'Гайка')");
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('Р1', 'Ромашка'), ('П1', 'Альфа'), ('П2', 'Бета'), ('П3', 'Гамма')");
        for (const char *code : {"П1", "П2", "П3"})
            db().exec("INSERT INTO scm_partner (par_nuser) VALUES (:c)", {{"c", code}});
        // par_id is given out by the database, so tests name a supplier by code and look the id up
        // on each call. A code without a partner row would yield 0.
        supplier = [&](const char *code) {
            return db().scalar("SELECT par_id FROM scm_partner WHERE par_nuser = :c", {{"c", code}}).toLongLong();
        };
        db().exec("INSERT INTO SCM_Library_Urgency (Name, Priority) VALUES ('Срочно', 1), ('Обычно', 2)");
        db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('USD', 'Доллар'), ('XXX', 'Без курса')");
        // USD has two rates, 1.5 and the later 2, so a sum worked out at the older one shows up in
        // the tests. XXX is a known currency that gets no rate at all.
        db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, 'USD', 1.5), (:e, 'USD', 2)",
                  {{"d", QDateTime(QDate(2026, 11, 1), QTime(0, 0))}, {"e", QDateTime(QDate(2026, 11, 20), QTime(0, 0))}});
    }
    qint64 urgency(const char *name)
    {
        return db().scalar("SELECT Urgency_ID FROM SCM_Library_Urgency WHERE Name = :n", {{"n", QString::fromUtf8(name)}}).toLongLong();
    }
    // An approved request for N of product 1.
    qint64 request(int amount, const char *urgencyName)
    {
        // The head comes first because the line and the flag need the id it returns. The line's
        // amount is passed in units, so 5 pieces go in as 50000.
        const qint64 id = mrl::db::callProcedure(db(), "SCM_OFFER_SAVE",
                                                 {{"id", 0}, {"n_user", "Р1"}, {"date", "01.12.2026"}, {"urgency_id", urgency(urgencyName)}})
                              .output("id")
                              .toLongLong();
        mrl::db::callProcedure(db(), "SCM_OFFER_LINE_SAVE", {{"id", id}, {"pr_id", 1}, {"new", true}, {"amount", pieces(amount).units()}});
        mrl::db::callProcedure(db(), "SCM_SET_FLAG", {{"table", "scm_business_offer"}, {"id", id}, {"flag", "accepted"}, {"value", true}});
        return id;
    }
    void mapping(const char *code, double price, const char *currency)
    {
        // An empty currency means a price in roubles. The supplier's code doubles as its article,
        // and the mapping is for product 1, the product that request() asks for.
        db().exec("INSERT INTO scm_artcmap (sam_pr_id, sam_prv_id, sam_artc, sam_price, SAM_CODVAL) VALUES (1, :s, :a, :p, :c)",
                  {{"s", supplier(code)}, {"a", QString::fromUtf8(code)}, {"p", price}, {"c", QString::fromLatin1(currency)}});
    }
    // "supplier currency urgency: amount, links request:amount ..." per order.
    QString ordersText(const TdmAggSupplierOrder &agg, const QHash<qint64, QString> &names)
    {
        // An example of the result is "П1 Срочно: 6 r1:5 r2:1 | П2 USD Срочно: 2 r2:2". The line
        // amounts are joined without a separator, so the text is readable only while an order has
        // a single line, as it has with one product.
        QStringList out;
        for (const TAggOrder &o : agg.Orders()) {
            QStringList links;
            // Request ids differ from run to run, so they are shown by the short names the caller
            // gives them; an id missing from the map would print as an empty name.
            for (const TAggLink &k : o.links)
                links << names.value(k.request) + QLatin1Char(':') + k.amount.toString(0);
            QString amounts;
            for (const TAggOrderLine &l : o.lines)
                amounts += l.amount.toString(0);
            const QString code = rowsOf("SELECT par_nuser FROM scm_partner WHERE par_id = :p", {{"p", o.supplier}});
            out << QStringLiteral("%1%2 %3: %4 %5")
                       .arg(code, o.currency.isEmpty() ? QString() : QStringLiteral(" ") + o.currency,
                            rowsOf("SELECT Name FROM SCM_Library_Urgency WHERE Urgency_ID = :u", {{"u", o.urgency.value_or(0)}}),
                            amounts, links.join(QLatin1Char(' ')));
        }
        return out.join(QStringLiteral(" | "));
    }
    // Filled in SetUp once the partners exist, so it may be called from the tests and from
    // mapping(), but not before.
    std::function<qint64(const char *)> supplier;
};

TEST_P(RequestAggregationTest, ProductsAreSummedOverTheShownApprovedRequestsAndTheCheapestSupplierProposed)
{
    const qint64 first = request(5, "Срочно"), second = request(3, "Срочно");
    const qint64 other = request(2, "Обычно");
    // The third request loses its approval, so the sum has to be 5 + 3 = 8 and not 10, and its
    // number must not appear in the list.
    db().exec("UPDATE scm_business_offer SET bof_accepted = :no WHERE bof_id = :id", {{"no", false}, {"id", other}});
    // USD at its latest rate 2: 10 dollars are 20 roubles, cheaper than 25 roubles; XXX has no rate.
    mapping("П1", 25, "");
    // The lower figure in dollars wins only after conversion, and П3 with the lowest figure of all
    // must lose, since a price of 1 XXX cannot be compared in roubles.
    mapping("П2", 10, "USD");
    mapping("П3", 1, "XXX");
    TdmAggSupplierOrder agg(db(), QDate(2026, 12, 1));
    ASSERT_TRUE(agg.LoadAcceptedRequests(ReadOfferRegister(db())));
    ASSERT_EQ(agg.Products().size(), 1);
    EXPECT_EQ(agg.Products().first().amount.toString(0), "8");
    EXPECT_EQ(agg.Products().first().requests, QStringLiteral("%1;%2").arg(first).arg(second));
    EXPECT_EQ(agg.Products().first().urgency, "Срочно");
    ASSERT_EQ(agg.SupplierLines().size(), 1);
    EXPECT_EQ(agg.SupplierLines().first().supplier, supplier("П2"));
    EXPECT_EQ(agg.SupplierLines().first().rate.toString(2), "2.00");
    // A currency without a rate is reported by name, and asking outright for a line of its
    // supplier gives nothing, even though the mapping exists.
    EXPECT_EQ(agg.UnratedCurrencies(), QStringList{"XXX"});
    EXPECT_FALSE(agg.SupplierLine(supplier("П3"), 1, pieces(1)));

    // Another urgency clears the product's; a covered line is not loaded.
    db().exec("UPDATE scm_business_offer SET bof_accepted = :yes WHERE bof_id = :id", {{"yes", true}, {"id", other}});
    const qint64 order = mrl::db::callProcedure(db(), "SCM_ORDER_SAVE", {{"id", 0}, {"n_user", "П1"}, {"date", "01.12.2026"}})
                             .output("id")
                             .toLongLong();
    mrl::db::callProcedure(db(), "SCM_ORDER_LINE_SAVE", {{"id", order}, {"pr_id", 1}, {"new", true}, {"amount", pieces(5).units()}});
    // The link covers the first request's 5 pieces in full. With the third request approved again,
    // 3 + 2 = 5 pieces stay open, and their differing urgencies leave the product with none.
    db().exec("INSERT INTO scm_bo_ordered (bpo_bof_id, bpo_suo_id, bpo_pr_id, bpo_amount) VALUES (:b, :o, 1, :a)",
              {{"b", first}, {"o", order}, {"a", pieces(5).units()}});
    TdmAggSupplierOrder again(db());
    ASSERT_TRUE(again.LoadAcceptedRequests(ReadOfferRegister(db())));
    EXPECT_EQ(again.Products().first().amount.toString(0), "5");
    EXPECT_EQ(again.Products().first().requests, QStringLiteral("%1;%2").arg(second).arg(other));
    EXPECT_EQ(again.Products().first().urgency, "");
    // Nothing open: nothing to aggregate.
    db().exec("DELETE FROM scm_bp_delivery WHERE bpd_bof_id <> :b", {{"b", first}});
    // The one line left belongs to the first request and is wholly ordered, so loading finds no
    // open need and reports it by returning false.
    EXPECT_FALSE(TdmAggSupplierOrder(db()).LoadAcceptedRequests(ReadOfferRegister(db())));
}

TEST_P(RequestAggregationTest, SupplierLinesAreSpreadOverTheRequestLinesInTheirOrder)
{
    const struct {
        const char *what;
        int firstAmount;
        const char *firstUrgency;
        int secondAmount; // 0: no second request
        const char *secondUrgency;
        // These replace the proposed supplier lines and are handed out in this order, each filling
        // the requests from the first one on. With 6 and then 2 against 5 and 3, the 6 cover r1
        // and one piece of r2, and the 2 cover the rest of r2.
        std::vector<std::pair<const char *, int>> lines; // supplier, amount
        const char *orders;
    } cases[] = {
        {"one line of 8 over 5 and 3", 5, "Срочно", 3, "Срочно", {{"П1", 8}}, "П1 Срочно: 8 r1:5 r2:3"},
        {"different urgencies make two orders", 5, "Срочно", 3, "Обычно", {{"П1", 8}}, "П1 Срочно: 5 r1:5 | П1 Обычно: 3 r2:3"},
        {"6 from one supplier, 2 from another", 5, "Срочно", 3, "Срочно", {{"П1", 6}, {"П2", 2}},
         "П1 Срочно: 6 r1:5 r2:1 | П2 USD Срочно: 2 r2:2"},
        {"more than is needed is not ordered", 5, "Срочно", 3, "Срочно", {{"П1", 10}}, "П1 Срочно: 8 r1:5 r2:3"},
        {"two lines of one supplier make one line and one link", 6, "Обычно", 0, "", {{"П1", 3}, {"П1", 3}},
         "П1 Обычно: 6 r1:6"},
    };
    // The mappings stay for all cases, as the cleanup in the loop leaves them alone. П1 sells in
    // roubles and so prints no currency, while П2 prints USD.
    mapping("П1", 25, "");
    mapping("П2", 10, "USD");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Requests of the case before would otherwise be loaded along with the new ones. Nothing
        // is saved as an order in this test, so there are no links to clear first.
        db().exec("DELETE FROM scm_bp_delivery");
        db().exec("DELETE FROM scm_business_offer");
        // r1 is always created before r2, and the expected links depend on that order.
        QHash<qint64, QString> names{{request(c.firstAmount, c.firstUrgency), "r1"}};
        if (c.secondAmount)
            names.insert(request(c.secondAmount, c.secondUrgency), "r2");
        TdmAggSupplierOrder agg(db(), QDate(2026, 12, 1));
        ASSERT_TRUE(agg.LoadAcceptedRequests(ReadOfferRegister(db())));
        agg.SupplierLines().clear();
        // SupplierLine may come back empty, and dereferencing is allowed here because both
        // suppliers have a mapping and a price that can be turned into roubles.
        for (const auto &[code, amount] : c.lines)
            agg.SupplierLines() << *agg.SupplierLine(supplier(code), 1, pieces(amount));
        agg.Distribute();
        EXPECT_EQ(ordersText(agg, names), QString::fromUtf8(c.orders));
    }
}

TEST_P(RequestAggregationTest, TheOrdersAreSavedOnceAndAStaleSecondAggregationIsRefused)
{
    const qint64 first = request(5, "Срочно");
    request(3, "Срочно");
    mapping("П2", 10, "USD");
    // Both aggregations load before either saves, so both believe that 5 and 3 pieces are open.
    // That is the situation of two users working on the same requests at once.
    TdmAggSupplierOrder agg(db(), QDate(2026, 12, 1)), stale(db(), QDate(2026, 12, 1));
    ASSERT_TRUE(agg.LoadAcceptedRequests(ReadOfferRegister(db())));
    ASSERT_TRUE(stale.LoadAcceptedRequests(ReadOfferRegister(db())));
    ASSERT_EQ(agg.Distribute(), 1);
    ASSERT_EQ(stale.Distribute(), 1);
    // Both requests share supplier, currency and urgency, so they end up in one order. In stored
    // units its 8 pieces are 80000, the 80 dollars 800000 and the 160 roubles 1600000.
    EXPECT_EQ(agg.SaveOrders().size(), 1);
    // 8 at 10 dollars: 80 dollars, 160 roubles at the latest rate.
    EXPECT_EQ(rowsOf("SELECT o.suo_cod_valut, u.Name, p.sop_amount, p.sop_sum_valut, p.sop_sum FROM SCM_supplier_order o"
                     " JOIN scm_so_products p ON p.sop_suo_id = o.suo_id JOIN SCM_Library_Urgency u ON u.Urgency_ID = o.Urgency_ID"),
              "USD Срочно 80000 800000 1600000");
    EXPECT_EQ(rowsOf("SELECT SUM(bpo_amount) FROM scm_bo_ordered"), "80000");
    QString message;
    try {
        // Saving has to check the open amounts again at that moment, not those seen at loading. If
        // nothing is thrown, the message stays empty and the comparison below fails.
        stale.SaveOrders();
    } catch (const mrl::Error &e) {
        message = e.message();
    }
    // The refusal names the first request: 5 pieces were to be ordered, but the first save has
    // left 0 of them open.
    EXPECT_EQ(message, QStringLiteral("Заявка %1, товар A-1: заказывается 5.0000, а не заказано 0.0000").arg(first));
    // Still the two links of the first save, 5 and 3 pieces, so the refused save has left no order
    // links behind.
    EXPECT_EQ(rowsOf("SELECT COUNT(*), SUM(bpo_amount) FROM SCM_supplier_order, scm_bo_ordered WHERE bpo_suo_id = suo_id"), "2 80000");
}

TEST_P(RequestAggregationTest, TheSavedOrdersTakeTheWarehouseOfANewOrder)
{
    // With the setting off, a new order takes warehouse 3 from the id_sclad parameter; with it on,
    // it takes 5, the supplier's own from REGIS_USER.
    const struct {
        const char *useSupplier;
        const char *warehouse;
    } cases[] = {{"False", "3"}, {"True", "5"}};
    db().exec("UPDATE _PARTNER SET REGIS_USER = '5' WHERE N_USER = 'П2'");
    db().exec("INSERT INTO sclad_r (id_sclad, name_sclad) VALUES (3, 'Основной'), (5, 'Поставщика')");
    mapping("П2", 10, "USD");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.useSupplier);
        db().exec("DELETE FROM scm_parametrs");
        db().exec("INSERT INTO scm_parametrs (NAME_NASTR, INSIDE_NAME_NASTR, VALUE_NASTR, TYPE_NASTR) VALUES"
                  " ('USE_DOPREGN_SCL', 'USE_DOPREGN_SCL', :u, 0), ('id_sclad', 'id_sclad', '3', 0)",
                  {{"u", QString::fromLatin1(c.useSupplier)}});
        // The round before has ordered its request in full, so only this new one is open and
        // exactly one order comes out each time.
        request(4, "Срочно");
        TdmAggSupplierOrder agg(db(), QDate(2026, 12, 1));
        ASSERT_TRUE(agg.LoadAcceptedRequests(ReadOfferRegister(db())));
        ASSERT_EQ(agg.Distribute(), 1);
        const QStringList ids = agg.SaveOrders();
        ASSERT_EQ(ids.size(), 1);
        EXPECT_EQ(rowsOf("SELECT suo_id_sclad FROM SCM_supplier_order WHERE suo_id = :o", {{"o", ids.first().toLongLong()}}),
                  QString::fromLatin1(c.warehouse));
    }
}

MAREL_DB_ENGINES(RequestAggregationTest);

} // namespace
} // namespace orders
