// The save of a proforma over 20 confirmed orders of 100 products (2,000
// accepted rows), each row of 10 split 6 + 4 with its order and offer
// lines (5 in a parcel invoice) and its request quantity (5 outside
// invoices) cut and moved to the next day, through scm_save_proforma,
// beside the bare bound writes of the same rows in one transaction on the
// same connection. Each run starts from the same unbilled orders.
//
//   bench_proforma_save      (SQLite, then PostgreSQL when MAREL_TEST_PG_* are set)

#include "bench/BenchEngines.h"

#include "server/ProcedureRegistry.h"

#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// Together 20 x 100 = 2,000 accepted rows, the count the split is checked against.
constexpr int kOrders = 20, kProducts = 100;
// Amounts and sums are whole numbers scaled by 10,000: a quantity of 10 is stored as 100,000 and a
// price of 100 as 1,000,000. A row's sum is the plain quantity times kPrice; using the scaled
// quantity as well would apply the factor twice.
constexpr qint64 kUnit = 10000, kPrice = 100 * kUnit;

const QDateTime kDay(QDate(2026, 12, 1), QTime(0, 0));
// Every accepted row starts on this day. The moved part lands on kNext, which must stay the day
// after, because the split rows are counted by that date.
const QDateTime kShip(QDate(2026, 12, 20), QTime(0, 0));
const QDateTime kNext(QDate(2026, 12, 21), QTime(0, 0));

// Writes what the runs leave alone: partner, products, orders and requests. It runs once per
// engine, while reset() rebuilds the rest from scm_so_products before each run.
void fill(mrl::db::Database db)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    db.exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('BENCH', 'Поставщик')"));
    db.exec(QStringLiteral("INSERT INTO scm_partner (par_id, par_nuser) VALUES (1, 'BENCH')"));
    mrl::db::Query product(db, QStringLiteral("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (:p, :a, :a)"));
    for (int p = 1; p <= kProducts; ++p) {
        // One value serves as article and name; product 1 becomes "A00001".
        product.bindAll({{"p", p}, {"a", QStringLiteral("A%1").arg(p, 5, 10, QLatin1Char('0'))}});
        product.exec();
    }
    mrl::db::Query line(db, QStringLiteral("INSERT INTO scm_so_products (sop_suo_id, sop_pr_id, sop_amount) VALUES (:s, :p, :a)"));
    mrl::db::Query asked(db, QStringLiteral("INSERT INTO scm_bp_delivery (bpd_bof_id, bpd_pr_id, bpd_amount) VALUES (:b, :p, :a)"));
    for (int o = 1; o <= kOrders; ++o) {
        db.exec(QStringLiteral("INSERT INTO SCM_supplier_order (suo_id, suo_supplier, suo_date, suo_cod_valut) VALUES (:s, 1, :d, '')"),
                {{"s", o}, {"d", kDay}});
        // The request gets the same number as its order. reset() and the bare writes depend on
        // this when they use the order's id as the request's id.
        db.exec(QStringLiteral("INSERT INTO scm_business_offer (bof_id, bof_person, bof_date) VALUES (:b, 1, :d)"), {{"b", o}, {"d", kDay}});
        for (int p = 1; p <= kProducts; ++p) {
            line.bindAll({{"s", o}, {"p", p}, {"a", 10 * kUnit}});
            line.exec();
            asked.bindAll({{"b", o}, {"p", p}, {"a", 10 * kUnit}});
            asked.exec();
        }
    }
    tx.commit();
}

// Each order's rows of 10 unbilled: 5 in invoice 1 of parcel 1 for its
// request, 5 outside invoices for it.
void reset(mrl::db::Database db)
{
    // One transaction, so a run never starts from a half-rebuilt state.
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // These lines carry the keys of accepted rows, so they go before the rows themselves.
    for (const char *table : {"scm_bo_accepted", "scm_offer_invoice", "scm_order_invoice"})
        db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    // Accepted rows hold the proforma's id; clearing it first leaves nothing pointing at the
    // proformas deleted next.
    db.exec(QStringLiteral("UPDATE scm_so_accepted SET soa_pf_id = NULL"));
    db.exec(QStringLiteral("DELETE FROM scm_proforma"));
    db.exec(QStringLiteral("DELETE FROM scm_so_accepted"));
    // One accepted row for each ordered product, with the full 10 and a sum of 10 x kPrice. The
    // three inserts below select from these rows, so this one comes first.
    db.exec(QStringLiteral("INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount, soa_sum, soa_sum_valut)"
                           " SELECT sop_suo_id, sop_pr_id, :d, sop_amount, :r, 0 FROM scm_so_products"),
            {{"d", kShip}, {"r", 10 * kPrice}});
    db.exec(QStringLiteral("INSERT INTO scm_order_invoice (sdi_pr_id, sdi_suo_id, sdi_soa_deliverydate, sdi_sde_id, sdi_swb_id, sdi_sdp_pr_id,"
                           " sdi_amount, sdi_sdp_amount) SELECT soa_pr_id, soa_suo_id, soa_deliverydate, 1, 1, soa_pr_id, :a, :a"
                           " FROM scm_so_accepted"),
            {{"a", 5 * kUnit}});
    db.exec(QStringLiteral("INSERT INTO scm_offer_invoice (soi_pr_id, soi_swb_id, soi_sde_id, soi_bof_id, soi_suo_id, soi_soa_deliverydate,"
                           " soi_sdp_pr_id, soi_amount, soi_sdp_amount) SELECT soa_pr_id, 1, 1, soa_suo_id, soa_suo_id, soa_deliverydate,"
                           " soa_pr_id, :a, :a FROM scm_so_accepted"),
            {{"a", 5 * kUnit}});
    // The other 5 of each request; with the 5 in the invoice they make up the row's 10.
    db.exec(QStringLiteral("INSERT INTO scm_bo_accepted (boa_bof_id, boa_suo_id, boa_pr_id, boa_soa_deliverydate, boa_amount)"
                           " SELECT soa_suo_id, soa_suo_id, soa_pr_id, soa_deliverydate, :a FROM scm_so_accepted"),
            {{"a", 5 * kUnit}});
    tx.commit();
    // Refreshes the planner's statistics after the bulk delete and reload, so that both sides are
    // planned for the present row counts. It is outside the measured call.
    db.exec(QStringLiteral("ANALYZE"));
}

// Takes the best of three runs. Each needs its own reset, since a save uses up the unbilled rows;
// the reset itself is not timed.
double timed(mrl::db::Database db, const std::function<void()> &save)
{
    // Larger than any real time, so the first run always replaces it.
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        reset(db);
        best = std::min(best, bench::BestSeconds(save, 1));
    }
    return best;
}

// The bare writes of one row's split: the rest on the next day with the
// lines' 2 + 2 moved, the kept 6 billed.
struct TBareWrites {
    // Prepares each statement once for all 2,000 rows. In the parameters s is the order and also
    // its request, p the product, d the delivery day, a an amount to store and x an amount to take
    // off.
    explicit TBareWrites(mrl::db::Database db)
        : soaInsert(db, QStringLiteral("INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_amount, soa_sum, soa_deliverydate, soa_sum_valut)"
                                       " VALUES (:s, :p, :a, :r, :d, 0)")),
          soaBill(db, QStringLiteral("UPDATE scm_so_accepted SET soa_pf_id = :f, soa_amount = :a, soa_sum = :r, soa_sum_valut = 0"
                                     " WHERE soa_suo_id = :s AND soa_pr_id = :p AND soa_deliverydate = :d")),
          sdiDown(db, QStringLiteral("UPDATE scm_order_invoice SET sdi_amount = sdi_amount - :x, sdi_sdp_amount = sdi_sdp_amount - :x"
                                     " WHERE sdi_suo_id = :s AND sdi_pr_id = :p AND sdi_soa_deliverydate = :d AND sdi_sde_id = 1")),
          sdiNew(db, QStringLiteral("INSERT INTO scm_order_invoice (sdi_pr_id, sdi_suo_id, sdi_soa_deliverydate, sdi_sde_id, sdi_swb_id,"
                                    " sdi_amount, sdi_sdp_pr_id, sdi_sdp_amount) VALUES (:p, :s, :d, 1, 1, :a, :p, :a)")),
          soiDown(db, QStringLiteral("UPDATE scm_offer_invoice SET soi_amount = soi_amount - :x, soi_sdp_amount = soi_sdp_amount - :x"
                                     " WHERE soi_suo_id = :s AND soi_pr_id = :p AND soi_soa_deliverydate = :d AND soi_sde_id = 1"
                                     " AND soi_bof_id = :s")),
          soiNew(db, QStringLiteral("INSERT INTO scm_offer_invoice (soi_pr_id, soi_swb_id, soi_sde_id, soi_bof_id, soi_amount, soi_suo_id,"
                                    " soi_soa_deliverydate, soi_sdp_pr_id, soi_sdp_amount) VALUES (:p, 1, 1, :s, :a, :s, :d, :p, :a)")),
          boaDown(db, QStringLiteral("UPDATE scm_bo_accepted SET boa_amount = boa_amount - :x WHERE boa_suo_id = :s AND boa_pr_id = :p"
                                     " AND boa_soa_deliverydate = :d AND boa_bof_id = :s")),
          boaNew(db, QStringLiteral("INSERT INTO scm_bo_accepted (boa_pr_id, boa_suo_id, boa_bof_id, boa_soa_deliverydate, boa_amount)"
                                    " VALUES (:p, :s, :s, :d, :a)"))
    {
    }
    // Kept in the order of the initializers above, since members are built in the order they are
    // declared.
    mrl::db::Query soaInsert, soaBill, sdiDown, sdiNew, soiDown, soiNew, boaDown, boaNew;
};

void run(mrl::db::Database db, const char *engine, bool)
{
    // Comes before the timed call, which finds the procedure by its name.
    srv::installProcedures();
    fill(db);
    // Each entry lowers both of its parts from 5 to 3, one in invoice 1 and one outside invoices
    // (ids 0). That keeps 3 + 3 = 6 of the 10 and leaves 2 + 2 = 4 for the next day; orders and
    // offers must agree on this.
    QVariantList entries;
    for (int o = 1; o <= kOrders; ++o)
        for (int p = 1; p <= kProducts; ++p)
            entries << QVariantMap{
                {"suo_id", o},
                {"pr_id", p},
                {"date", kShip},
                {"price", kPrice},
                {"orders", QVariantList{QVariantMap{{"sde_id", 1}, {"swb_id", 1}, {"saved", 5 * kUnit}, {"amount", 3 * kUnit}},
                                        QVariantMap{{"sde_id", 0}, {"swb_id", 0}, {"saved", 5 * kUnit}, {"amount", 3 * kUnit}}}},
                {"offers", QVariantList{QVariantMap{{"bof_id", o}, {"sde_id", 1}, {"swb_id", 1}, {"saved", 5 * kUnit}, {"amount", 3 * kUnit}},
                                        QVariantMap{{"bof_id", o}, {"sde_id", 0}, {"swb_id", 0}, {"saved", 5 * kUnit}, {"amount", 3 * kUnit}}}}};
    // The sum is 6 x 1,000,000 x 2,000 = 12,000,000,000, beyond 32 bits; it fits because kPrice
    // makes the whole product 64-bit.
    const mrl::db::Params head{{"pf_id", 0}, {"dopnomer", 1}, {"supplier", 1}, {"sum", 6 * kPrice * kOrders * kProducts},
                               {"date", kDay}, {"cod_valut", QString()}, {"surcharge", 0}, {"entries", entries}};
    const double save = timed(db, [&] { mrl::db::callProcedure(db, "scm_save_proforma", head); });
    // Counted before the bare runs, which reset the tables and then write next-day rows of their
    // own.
    const int split = db.scalar(QStringLiteral("SELECT COUNT(*) FROM scm_so_accepted WHERE soa_deliverydate = :d"), {{"d", kNext}}).toInt();
    const double bare = timed(db, [&] {
        mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
        mrl::db::Query pf(db, QStringLiteral("INSERT INTO scm_proforma (pf_dopnomer, pf_supplier, pf_sum, pf_date, pf_cod_valut, pf_surcharge)"
                                             " VALUES (1, 1, 0, :d, '', 0)"));
        // Names the id column before the insert runs, so that lastInsertId() can give the new
        // proforma's id for the billing below.
        pf.returnId(QStringLiteral("pf_id"));
        pf.bindAll({{"d", kDay}});
        pf.exec();
        const qint64 id = pf.lastInsertId().toLongLong();
        // Built once per run, outside the loops, so preparation is paid once and not for each row.
        TBareWrites w(db);
        for (int o = 1; o <= kOrders; ++o)
            for (int p = 1; p <= kProducts; ++p) {
                // The two keys of one split row: its original day and the day after. They differ
                // only in d.
                const mrl::db::Params here{{"s", o}, {"p", p}, {"d", kShip}}, there{{"s", o}, {"p", p}, {"d", kNext}};
                // Takes the key by value, so the added amounts never reach here or there, which
                // are used again by the next statements. Within the loop this name hides the outer
                // function.
                auto run = [](mrl::db::Query &q, mrl::db::Params params, std::initializer_list<std::pair<const char *, QVariant>> more) {
                    for (const auto &[k, v] : more)
                        params.insert(QString::fromLatin1(k), v);
                    q.bindAll(params);
                    q.exec();
                };
                // The rest of 4 with its sum comes first, because the new invoice and request
                // lines below carry this row's key.
                run(w.soaInsert, there, {{"a", 4 * kUnit}, {"r", 4 * kPrice}});
                // The invoice line drops from 5 to 3, and the 2 taken off reappear on the next
                // day; the offer lines and the request quantity follow the same pattern.
                run(w.sdiDown, here, {{"x", 2 * kUnit}});
                run(w.sdiNew, there, {{"a", 2 * kUnit}});
                run(w.soiDown, here, {{"x", 2 * kUnit}});
                run(w.soiNew, there, {{"a", 2 * kUnit}});
                run(w.boaDown, here, {{"x", 2 * kUnit}});
                run(w.boaNew, there, {{"a", 2 * kUnit}});
                // Cuts the original row to 6 and bills it. It matches the original day only, so
                // the 4 moved on do not get the proforma's id.
                run(w.soaBill, here, {{"f", id}, {"a", 6 * kUnit}, {"r", 6 * kPrice}});
            }
        tx.commit();
    });
    // A wrong count is reported on stderr, and the figures are still printed after it.
    if (split != kOrders * kProducts)
        std::fprintf(stderr, "%s: the save split %d rows, not %d\n", engine, split, kOrders * kProducts);
    std::printf("%s: ", engine);
    bench::ReportAgainstBare("proforma save", save, bare, kOrders * kProducts, 3.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A refused option ends the program with code 2 before any engine is started.
    if (!bench::TakeTransportOption(argc, argv))
        return 2;
    bench::RunOnBothEngines(run);
    return 0;
}
