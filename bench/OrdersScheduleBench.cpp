// The save of a supplier's confirmation: 2,000 confirmed lines with 6,000
// request links (three requests a line) through SCM_ACCEPTED_SAVE, which
// takes each link from its request's ordered quantity and checks every
// line, beside the bare bound writes of the same rows (lines and links
// inserted, the ordered rows deleted) in one transaction on the same
// connection. Each run starts from the same unconfirmed order. Then the
// orders report on 100,000 orders (each confirmed, half of them shipped and
// partly received) beside its bare grouped statement stepped through on the
// same connection.
//
//   bench_orders_schedule [--rows=N]   (N orders in the report, 100,000 unless given;
//                                       SQLite, then PostgreSQL when MAREL_TEST_PG_* are set)

#include "bench/BenchArgs.h"
#include "bench/BenchEngines.h"

#include "orders/otbor/model/GlobalOtbors.h"
#include "orders/reports/model/OrdersReport.h"
#include "server/ProcedureRegistry.h"

#include "platform/db/Procedure.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/Query.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// Times two jobs on each engine and prints each beside bare SQL over the same rows. run fills one
// supplier order, then times the procedure and the plain writes through timed, which calls reset
// before each attempt so that both sides find the same unconfirmed order. runOrdersReport then
// loads many orders into the same database and compares the report with its own statement. The
// order of steps matters: the report's data uses the products made by fill, and reset empties a
// table that fillOrders writes to. main sets g_orders before either engine starts.
constexpr int kLines = 2000, kRequests = 3;
// Scaled amounts are multiples of this: 10 pieces are 100,000, and a line of three requests is 3 x
// 10 x 10,000 = 300,000.
constexpr qint64 kUnit = 10000;

const QDateTime kDay(QDate(2026, 12, 1), QTime(0, 0));
// Delivery date of every confirmed line. The links carry the same value, since a link names its
// line by order, product and this date.
const QDateTime kShip(QDate(2026, 12, 20), QTime(0, 0));

// Inserts parents before the rows that name them: partner, order, requests, then each product with
// its order line and three request rows. The order's id is fixed at 1 because reset, the procedure
// call and the bare statements all name it.
void fill(mrl::db::Database db)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    db.exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('BENCH', 'Поставщик')"));
    db.exec(QStringLiteral("INSERT INTO scm_partner (par_id, par_nuser) VALUES (1, 'BENCH')"));
    db.exec(QStringLiteral("INSERT INTO SCM_supplier_order (suo_id, suo_supplier, suo_date, suo_waiting) VALUES (1, 1, :d, :w)"),
            {{"d", kDay}, {"w", true}});
    for (int r = 1; r <= kRequests; ++r)
        db.exec(QStringLiteral("INSERT INTO scm_business_offer (bof_id, bof_person, bof_date) VALUES (:b, 1, :d)"), {{"b", r}, {"d", kDay}});
    mrl::db::Query product(db, QStringLiteral("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (:p, :a, :a)"));
    mrl::db::Query line(db, QStringLiteral("INSERT INTO scm_so_products (sop_suo_id, sop_pr_id, sop_amount) VALUES (1, :p, :a)"));
    mrl::db::Query asked(db, QStringLiteral("INSERT INTO scm_bp_delivery (bpd_bof_id, bpd_pr_id, bpd_amount) VALUES (:b, :p, :a)"));
    for (int p = 1; p <= kLines; ++p) {
        // Padding to five digits gives product 7 the article A00007; :a fills both the article and
        // the name.
        product.bindAll({{"p", p}, {"a", QStringLiteral("A%1").arg(p, 5, 10, QLatin1Char('0'))}});
        product.exec();
        // 300,000, the sum of the three request rows of 100,000 written below.
        line.bindAll({{"p", p}, {"a", kRequests * 10 * kUnit}});
        line.exec();
        for (int r = 1; r <= kRequests; ++r) {
            asked.bindAll({{"b", r}, {"p", p}, {"a", 10 * kUnit}});
            asked.exec();
        }
    }
    tx.commit();
}

// The order as it waits: nothing confirmed, each request's 10 ordered in it.
void reset(mrl::db::Database db)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // Links go before the lines whose delivery date they carry.
    db.exec(QStringLiteral("DELETE FROM scm_bo_accepted"));
    db.exec(QStringLiteral("DELETE FROM scm_so_accepted"));
    db.exec(QStringLiteral("DELETE FROM scm_bo_ordered"));
    // Rebuilt from the request rows of fill: 2,000 products by 3 requests give 6,000 rows, all on
    // order 1.
    db.exec(QStringLiteral("INSERT INTO scm_bo_ordered (bpo_bof_id, bpo_suo_id, bpo_pr_id, bpo_amount)"
                           " SELECT bpd_bof_id, 1, bpd_pr_id, bpd_amount FROM scm_bp_delivery"));
    tx.commit();
    // Repeated after each refill, so that every attempt is planned on statistics of the same
    // contents.
    db.exec(QStringLiteral("ANALYZE"));
}

// Best of three with reset outside the clock. BestSeconds is asked for one run at a time, because
// a second save without a reset would start from an order already confirmed.
double timed(mrl::db::Database db, const std::function<void()> &save)
{
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        reset(db);
        best = std::min(best, bench::BestSeconds(save, 1));
    }
    return best;
}

// Not const, as main replaces it from the command line. fillOrders derives its other counts from
// it: 100,000 orders give 1,000 deliveries, 50,000 shipped orders and 50 receipts.
int g_orders = 100000;

// g_orders orders of 20 suppliers and three urgencies, one line each (of the
// 2,000 products), confirmed whole; every second one shipped in a delivery
// of 50 orders, every fourth delivery completed, the others half received.
void fillOrders(mrl::db::Database db)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // Partner ids start at 100, clear of partner 1 from fill; codes run from S00 to S19.
    for (int s = 0; s < 20; ++s) {
        db.exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES (:c, :n)"),
                {{"c", QStringLiteral("S%1").arg(s, 2, 10, QLatin1Char('0'))}, {"n", QStringLiteral("Поставщик %1").arg(s)}});
        db.exec(QStringLiteral("INSERT INTO scm_partner (par_id, par_nuser) VALUES (:p, :c)"),
                {{"p", 100 + s}, {"c", QStringLiteral("S%1").arg(s, 2, 10, QLatin1Char('0'))}});
    }
    for (int u = 1; u <= 3; ++u)
        db.exec(QStringLiteral("INSERT INTO SCM_Library_Urgency (Urgency_ID, Name, Priority) VALUES (:u, :n, :u)"),
                {{"u", u}, {"n", QStringLiteral("Срочность %1").arg(u)}});
    // Yields 1 up to the given count inside the engine, so one statement fills a whole table. The
    // first SELECT has no condition, so a count of 0 still gives the row 1. arg is applied to this
    // prefix before the statement is appended, so the modulo signs there are not taken for place
    // markers.
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    const mrl::db::Params day{{"d", kDay}, {"w", true}, {"y", true}, {"n", false}};
    // i = 1 becomes order 1001 of supplier 101 with urgency 2. The offset of 1000 keeps these ids
    // clear of order 1.
    db.exec(numbers.arg(g_orders)
                + QStringLiteral("INSERT INTO SCM_supplier_order (suo_id, suo_supplier, Urgency_ID, suo_date, suo_cod_valut, suo_sum,"
                                 " suo_sum_valut, suo_waiting) SELECT 1000 + i, 100 + i % 20, 1 + i % 3, :d, '', 1000000, 0, :w FROM n"),
            day);
    // Product ids wrap within the 2,000 made by fill: i = 1999 takes product 2000, i = 2000 takes
    // product 1.
    db.exec(numbers.arg(g_orders)
                + QStringLiteral("INSERT INTO scm_so_products (sop_suo_id, sop_pr_id, sop_amount, sop_sum)"
                                 " SELECT 1000 + i, 1 + i % 2000, 100000, 1000000 FROM n"));
    db.exec(numbers.arg(g_orders)
                + QStringLiteral("INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount, soa_sum, soa_sum_valut)"
                                 " SELECT 1000 + i, 1 + i % 2000, :d, 100000, 1000000, 0 FROM n"),
            day);
    const int deliveries = g_orders / 100;
    // Waybill and delivery share the id i, so the rows below use one expression for both.
    db.exec(numbers.arg(deliveries)
                + QStringLiteral("INSERT INTO scm_waybill (swb_id, swb_department, swb_plan_arrival_date) SELECT i, :d, :d FROM n"),
            day);
    db.exec(numbers.arg(deliveries)
                + QStringLiteral("INSERT INTO scm_delivery (sde_id, sde_swb_id, sde_supplier, sde_complited)"
                                 " SELECT i, i, 100, CASE WHEN i % 4 = 0 THEN :y ELSE :n END FROM n"),
            day);
    // Order 1000 + i with i even goes to delivery i / 100 + 1, 50 orders each.
    db.exec(numbers.arg(g_orders / 2)
                + QStringLiteral("INSERT INTO scm_deliveredProduct (sdp_sde_id, sdp_pr_id, sdp_swb_id, sdp_amount, sdp_sum, sdp_sum_val)"
                                 " SELECT (2 * i) / 100 + 1, 1 + (2 * i) % 2000, (2 * i) / 100 + 1, 8, 80, 0 FROM n"));
    // Amounts here are scaled: 80,000 for the 8 that scm_deliveredProduct holds unscaled. i = 1
    // ties order 1002 and product 3 to delivery 1.
    db.exec(numbers.arg(g_orders / 2)
                + QStringLiteral("INSERT INTO scm_order_invoice (sdi_pr_id, sdi_suo_id, sdi_soa_deliverydate, sdi_sde_id, sdi_swb_id,"
                                 " sdi_sdp_pr_id, sdi_amount, sdi_sdp_amount) SELECT 1 + (2 * i) % 2000, 1000 + 2 * i, :d,"
                                 " (2 * i) / 100 + 1, (2 * i) / 100 + 1, 1 + (2 * i) % 2000, 80000, 80000 FROM n"),
            day);
    db.exec(QStringLiteral("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (1, 'Основной')"));
    // A receipt of 1,000 lines a delivery's worth of 20.
    db.exec(numbers.arg(g_orders / 2000)
                + QStringLiteral("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, ID_SCLAD) SELECT i, i, :d, :t, 1 FROM n"),
            {{"d", kShip}, {"t", QStringLiteral("П")}});
    db.exec(numbers.arg(g_orders / 2)
                + QStringLiteral("INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, KOLC_PREDM, SUM_PREDM)"
                                 " SELECT i, 1 + (i - 1) / 1000, 1 + (i - 1) % 1000, 'A', 1, 4, 40 FROM n"));
    // RECNO repeats the stock line's number, and the other expressions match scm_order_invoice, so
    // stock line i leads back to order 1000 + 2i and its delivery.
    db.exec(numbers.arg(g_orders / 2)
                + QStringLiteral("INSERT INTO SCM_TOMOVE (RECNO, soi_sde_id, soi_sdp_pr_id, soi_swb_id, soi_suo_id, soi_pr_id)"
                                 " SELECT i, (2 * i) / 100 + 1, 1 + (2 * i) % 2000, (2 * i) / 100 + 1, 1000 + 2 * i, 1 + (2 * i) % 2000 FROM n"));
    tx.commit();
    db.exec(QStringLiteral("ANALYZE"));
}

void runOrdersReport(mrl::db::Database db, const char *engine)
{
    fillOrders(db);
    orders::TGlobalOtbors otbors({}, [](const QString &) { return QString(); });
    orders::TVarList filters;
    // One filter list serves both sides, so the report and the bare statement are given the same
    // selection.
    for (const QUuid &id : orders::OrdersReportFilterIds())
        filters.Add(otbors.Shared(id));
    filters.Add(std::make_shared<orders::TVarAccepted>());
    int rows = 0;
    const double report = bench::BestSeconds([&] { rows = int(orders::ReadOrdersReport(db, filters).rows.size()); }, 3);
    const double bare = bench::BestSeconds(
        [&] {
            // Handed to OrdersReportSql while it builds the text, so binding has to wait until the
            // query exists.
            mrl::db::Params params;
            mrl::db::Query q(db, orders::OrdersReportSql(db, filters, &params));
            q.bindAll(params);
            q.exec();
            // Counting the cells that are not null makes the loop fetch every value; the total
            // itself is not used.
            qint64 sum = 0;
            while (q.next())
                for (int c = 0; c < q.fieldCount(); ++c)
                    sum += q.value(c).isNull() ? 0 : 1;
            (void)sum;
        },
        3);
    std::printf("%s: ", engine);
    bench::ReportAgainstBare("orders report", report, bare, rows, 1.5);
}

void run(mrl::db::Database db, const char *engine, bool)
{
    srv::installProcedures();
    fill(db);
    // Built before the clock starts, so that only the call is timed.
    QVariantList lines, links;
    for (int p = 1; p <= kLines; ++p) {
        lines << QVariantMap{{"action", "insert"}, {"pr_id", p}, {"date", kShip}, {"amount", kRequests * 10 * kUnit},
                             {"sum", 0}, {"sum_valut", 0}};
        for (int r = 1; r <= kRequests; ++r)
            links << QVariantMap{{"action", "insert"}, {"pr_id", p}, {"bof_id", r}, {"date", kShip}, {"amount", 10 * kUnit}};
    }
    const double save = timed(db, [&] {
        mrl::db::callProcedure(db, "SCM_ACCEPTED_SAVE", {{"suo_id", 1}, {"close", false}, {"lines", lines}, {"links", links}});
    });
    // Read here because the next timed call resets the order and deletes these links. Each attempt
    // began with a reset, so this counts the last save alone.
    const int saved = db.scalar(QStringLiteral("SELECT COUNT(*) FROM scm_bo_accepted")).toInt();
    // 2,000 lines, 6,000 deletes and 6,000 links make 14,000 executions of three prepared
    // statements. Preparing them and the commit are inside the clock.
    const double bare = timed(db, [&] {
        mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
        mrl::db::Query soa(db, QStringLiteral("INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount,"
                                              " soa_sum, soa_sum_valut) VALUES (1, :p, :d, :a, 0, 0)"));
        mrl::db::Query boa(db, QStringLiteral("INSERT INTO scm_bo_accepted (boa_bof_id, boa_suo_id, boa_pr_id, boa_soa_deliverydate,"
                                              " boa_amount) VALUES (:b, 1, :p, :d, :a)"));
        mrl::db::Query bpo(db, QStringLiteral("DELETE FROM scm_bo_ordered WHERE bpo_bof_id = :b AND bpo_suo_id = 1 AND bpo_pr_id = :p"));
        for (int p = 1; p <= kLines; ++p) {
            soa.bindAll({{"p", p}, {"d", kShip}, {"a", kRequests * 10 * kUnit}});
            soa.exec();
            for (int r = 1; r <= kRequests; ++r) {
                bpo.bindAll({{"b", r}, {"p", p}});
                bpo.exec();
                boa.bindAll({{"b", r}, {"p", p}, {"d", kShip}, {"a", 10 * kUnit}});
                boa.exec();
            }
        }
        tx.commit();
    });
    // A count other than 6,000 is reported, and the timings are still printed.
    if (saved != kLines * kRequests)
        std::fprintf(stderr, "%s: the save wrote %d links, not %d\n", engine, saved, kLines * kRequests);
    std::printf("%s: ", engine);
    bench::ReportAgainstBare("schedule save", save, bare, kLines, 3.0);
    // Comes last because reset deletes every row of scm_so_accepted, where fillOrders puts the
    // report's confirmations.
    runOrdersReport(db, engine);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    g_orders = bench::RowsArgument(argc, argv, g_orders);
    // A refused option ends the program with code 2 before any engine is run.
    if (!bench::TakeTransportOption(argc, argv))
        return 2;
    bench::RunOnBothEngines(run);
    return 0;
}
