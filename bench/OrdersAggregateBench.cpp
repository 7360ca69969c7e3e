// Aggregation of customer requests into supplier orders: 10,000 open lines
// of 1,000 requests (ten products each out of 100) prepared into one order
// per supplier (five) and saved through SCM_AGGREGATE_SAVE — which locks
// the request lines and re-reads what is still open — beside the bare bound
// inserts of the same orders, lines and links in one transaction on the
// same connection. Best of three each; the orders are removed between runs.
// Then the supplier orders register read over 100,000 orders (a line each,
// every tenth confirmed) beside the bare steps through its statement.
//
//   bench_orders_aggregate      (SQLite, then PostgreSQL when MAREL_TEST_PG_* are set)

#include "bench/BenchEngines.h"

#include "orders/BusOffer/model/SupplierOrderRegister.h"
#include "server/ProcedureRegistry.h"

#include "platform/db/ProcedureClient.h"
#include "platform/db/Query.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>

namespace {

// Seeds the database once per engine, then takes two measurements on it in a fixed order. The
// orders to save are built in memory from the same productOf() formula that wrote the request
// lines, without reading the database, so the two must change together. The procedure and the bare
// inserts fill the same three tables, which are emptied before each of them so that both start
// level. The register measurement comes last: it replaces those orders with its own under explicit
// ids and relies on the suppliers and products of the first seeding.
constexpr int kRequests = 1000, kLinesPerRequest = 10, kProducts = 100, kSuppliers = 5;
constexpr qint64 kAmount = 20000; // 2 pieces a line

// A step of 10 over ten lines modulo 100 gives one request ten different products with the same
// last digit: request 1 asks for 8, 18, up to 98. As 7 and 10 share no factor, the requests spread
// evenly over the last digits, and each product is asked for by exactly 100 of the 1,000 requests.
int productOf(int request, int line)
{
    return 1 + (request * 7 + line * 10) % kProducts;
}

// Products and requests get explicit ids counted from 1, so that productOf() and the loop counters
// can serve as keys in preparedOrders(). Partner ids come from the database and are looked up by
// code.
void fill(mrl::db::Database db)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    mrl::db::Query product(db, QStringLiteral("INSERT INTO crm_product (pr_id, pr_articul, pr_name) VALUES (:i, :a, :n)"));
    for (int p = 1; p <= kProducts; ++p) {
        product.bindAll({{"i", p}, {"a", QStringLiteral("A%1").arg(p, 3, 10, QLatin1Char('0'))}, {"n", QStringLiteral("Товар %1").arg(p)}});
        product.exec();
    }
    mrl::db::Query party(db, QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES (:c, :n)"));
    mrl::db::Query partner(db, QStringLiteral("INSERT INTO scm_partner (par_nuser) VALUES (:c)"));
    // Number 0 is the customer К1 that places the requests; 1 to 5 become the suppliers П1 to П5.
    for (int s = 0; s <= kSuppliers; ++s) {
        const QString code = s == 0 ? QStringLiteral("К1") : QStringLiteral("П%1").arg(s);
        party.bindAll({{"c", code}, {"n", code}});
        party.exec();
        partner.bindAll({{"c", code}});
        partner.exec();
    }
    const qint64 customer = db.scalar(QStringLiteral("SELECT par_id FROM scm_partner WHERE par_nuser = 'К1'")).toLongLong();
    mrl::db::Query head(db, QStringLiteral("INSERT INTO scm_business_offer (bof_id, bof_person, bof_date, bof_cod_valut, bof_sum,"
                                           " bof_sum_valut) VALUES (:i, :p, :d, '', 0, 0)"));
    mrl::db::Query line(db, QStringLiteral("INSERT INTO scm_bp_delivery (bpd_bof_id, bpd_pr_id, bpd_amount, bpd_sum, bpd_sum_valut)"
                                           " VALUES (:b, :p, :a, :s, 0)"));
    for (int r = 1; r <= kRequests; ++r) {
        head.bindAll({{"i", r}, {"p", customer}, {"d", QDateTime(QDate(2026, 12, 1), QTime(0, 0))}});
        head.exec();
        for (int l = 0; l < kLinesPerRequest; ++l) {
            // The sum of 2000000 is repeated for each link in preparedOrders(), so an order line
            // adds up to the request lines it covers.
            line.bindAll({{"b", r}, {"p", productOf(r, l)}, {"a", kAmount}, {"s", 2000000}});
            line.exec();
        }
    }
    tx.commit();
    // Refreshes the planner's statistics after the bulk load, so that the timed statements are
    // planned for the real table sizes.
    db.exec(QStringLiteral("ANALYZE"));
}

// One order per supplier: its products, each linked to every request asking it.
QVariantList preparedOrders()
{
    // The map keeps products in ascending order, so the order lines come out the same on each run.
    QMap<int, QVariantList> links; // product -> links
    for (int r = 1; r <= kRequests; ++r)
        for (int l = 0; l < kLinesPerRequest; ++l)
            links[productOf(r, l)] << QVariantMap{{"bof_id", r}, {"amount", kAmount}};
    QVariantList orders;
    for (int s = 1; s <= kSuppliers; ++s) {
        QVariantList lines;
        // The remainder by five picks the supplier, 20 products each. Product 8 leaves 3 and goes
        // to П4; its 100 links make an amount of 2,000,000 and a sum of 200,000,000.
        for (auto it = links.cbegin(); it != links.cend(); ++it)
            if (it.key() % kSuppliers == s - 1)
                lines << QVariantMap{{"pr_id", it.key()},
                                     {"amount", kAmount * it.value().size()},
                                     {"sum", 2000000LL * it.value().size()},
                                     {"deliverydate", "2026-12-20"},
                                     {"links", it.value()}};
        // The order date is text with the day first, while the delivery date above is year first.
        // bareInserts() writes the same two days as date values.
        orders << QVariantMap{{"n_user", QStringLiteral("П%1").arg(s)}, {"date", "02.12.2026"}, {"lines", lines}};
    }
    return orders;
}

// Deletes the links first, then the order lines, then the orders, so that no row is left pointing
// at a deleted order.
void clearOrders(mrl::db::Database db)
{
    for (const char *table : {"scm_bo_ordered", "scm_so_products", "SCM_supplier_order"})
        db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
}

// The same rows by bound inserts in one transaction.
void bareInserts(mrl::db::Database db, const QVariantList &orders)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    mrl::db::Query head(db, QStringLiteral("INSERT INTO SCM_supplier_order (suo_supplier, suo_date, suo_cod_valut, suo_sum,"
                                           " suo_sum_valut, suo_createdate, suo_updatedate) VALUES (:p, :d, '', :s, 0, :d, :d)"));
    // Order ids are generated here, and the lines and links need them, so the insert has to hand
    // back suo_id.
    head.returnId(QStringLiteral("suo_id"));
    mrl::db::Query line(db, QStringLiteral("INSERT INTO scm_so_products (sop_suo_id, sop_pr_id, sop_amount, sop_sum, sop_sum_valut,"
                                           " sop_deliverydate) VALUES (:o, :p, :a, :s, 0, :d)"));
    mrl::db::Query link(db, QStringLiteral("INSERT INTO scm_bo_ordered (bpo_bof_id, bpo_suo_id, bpo_pr_id, bpo_amount) VALUES (:b, :o, :p, :a)"));
    const QDateTime day(QDate(2026, 12, 2), QTime(0, 0));
    for (const QVariant &o : orders) {
        const QVariantMap order = o.toMap();
        // The prepared order names its supplier by code, while the table stores par_id; this
        // lookup is part of the bare time, once per order.
        const qint64 supplier =
            db.scalar(QStringLiteral("SELECT par_id FROM scm_partner WHERE par_nuser = :c"), {{"c", order.value("n_user")}}).toLongLong();
        head.bindAll({{"p", supplier}, {"d", day}, {"s", 0}});
        head.exec();
        const QVariant id = head.lastInsertId();
        for (const QVariant &l : order.value("lines").toList()) {
            const QVariantMap m = l.toMap();
            line.bindAll({{"o", id}, {"p", m.value("pr_id")}, {"a", m.value("amount")}, {"s", m.value("sum")},
                          {"d", QDateTime(QDate(2026, 12, 20), QTime(0, 0))}});
            line.exec();
            // A link carries just the request and the amount; its product comes from the order
            // line and its order from the id returned above.
            for (const QVariant &k : m.value("links").toList()) {
                const QVariantMap km = k.toMap();
                link.bindAll({{"b", km.value("bof_id")}, {"o", id}, {"p", m.value("pr_id")}, {"a", km.value("amount")}});
                link.exec();
            }
        }
    }
    tx.commit();
}

double timed(const std::function<void()> &step)
{
    // The steady clock is not moved by changes of the system time. The result is in seconds.
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

constexpr int kRegisterOrders = 100000;

// Needs fill() to have run, for П1 and the products, and the order tables to be empty, because the
// orders are inserted with explicit ids from 1.
void fillRegister(mrl::db::Database db)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    const qint64 supplier = db.scalar(QStringLiteral("SELECT par_id FROM scm_partner WHERE par_nuser = 'П1'")).toLongLong();
    mrl::db::Query head(db, QStringLiteral("INSERT INTO SCM_supplier_order (suo_id, suo_supplier, suo_date, suo_cod_valut, suo_sum,"
                                           " suo_sum_valut, suo_description, suo_dopnomer) VALUES (:i, :p, :d, '', 20000, 0, :t, :i)"));
    mrl::db::Query line(db, QStringLiteral("INSERT INTO scm_so_products (sop_suo_id, sop_pr_id, sop_amount, sop_sum, sop_sum_valut)"
                                           " VALUES (:o, :p, 20000, 20000, 0)"));
    mrl::db::Query accepted(db, QStringLiteral("INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount)"
                                               " VALUES (:o, :p, :d, 20000)"));
    const QDateTime day(QDate(2026, 12, 2), QTime(0, 0));
    for (int o = 1; o <= kRegisterOrders; ++o) {
        head.bindAll({{"i", o}, {"p", supplier}, {"d", day}, {"t", QStringLiteral("Заказ %1").arg(o)}});
        head.exec();
        // Walks through the products in turn: order 1 takes product 2, order 99 product 100 and
        // order 100 product 1.
        const int product = 1 + o % kProducts;
        line.bindAll({{"o", o}, {"p", product}});
        line.exec();
        // Orders 10, 20 and so on, 10,000 in all, are confirmed in full: the accepted amount
        // equals the ordered 20000.
        if (o % 10 == 0) {
            accepted.bindAll({{"o", o}, {"p", product}, {"d", day}});
            accepted.exec();
        }
    }
    tx.commit();
    db.exec(QStringLiteral("ANALYZE"));
}

void runRegister(mrl::db::Database db, const char *engine)
{
    // The last bare run leaves its orders in place, and their ids could clash with the explicit
    // ones.
    clearOrders(db);
    fillRegister(db);
    double read = 1e30, bare = 1e30;
    for (int i = 0; i < 3; ++i) {
        int rows = 0;
        read = std::min(read, timed([&] { rows = int(orders::ReadSupplierOrders(db).size()); }));
        // A wrong count is reported on stderr and the run goes on, so the figures should be read
        // together with stderr.
        if (rows != kRegisterOrders)
            std::fprintf(stderr, "%s: %d orders read\n", engine, rows);
        // Building the statement is timed as well, and 19 values of each row are fetched, so that
        // the bare side also pays for taking the data out of the result.
        bare = std::min(bare, timed([&] {
            const orders::TRegisterStatement s = orders::SupplierOrdersSelect(db.dialect());
            mrl::db::Query q(db);
            q.exec(s.sql, s.params);
            while (q.next())
                for (int c = 0; c < 19; ++c)
                    q.value(c);
        }));
    }
    std::printf("%s: ", engine);
    bench::ReportAgainstBare("supplier orders register", read, bare, kRegisterOrders, 1.5);
}

void run(mrl::db::Database db, const char *engine, bool)
{
    fill(db);
    // Built once outside the timing, so both ways of saving receive the same ready data.
    const QVariantList orders = preparedOrders();
    double saved = 1e30, bare = 1e30;
    for (int i = 0; i < 3; ++i) {
        // Without this the orders of the previous round would stay, and the link count below would
        // include them.
        clearOrders(db);
        saved = std::min(saved, timed([&] { mrl::db::callProcedure(db, QStringLiteral("SCM_AGGREGATE_SAVE"), {{"orders", orders}}); }));
        const int links = db.scalar(QStringLiteral("SELECT COUNT(*) FROM scm_bo_ordered")).toInt();
        // Each of the 10,000 request lines should give one link; fewer would mean that the
        // procedure saved less work than the bare inserts do.
        if (links != kRequests * kLinesPerRequest)
            std::fprintf(stderr, "%s: %d links saved\n", engine, links);
        clearOrders(db);
        bare = std::min(bare, timed([&] { bareInserts(db, orders); }));
    }
    std::printf("%s: ", engine);
    bench::ReportAgainstBare("aggregate", saved, bare, kRequests * kLinesPerRequest, 3.0);
    runRegister(db, engine);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The procedures have to be registered before the first run, which calls SCM_AGGREGATE_SAVE by
    // name.
    srv::installProcedures();
    bench::RunOnBothEngines(run);
    return 0;
}
