// The save of a supplier's confirmation: 2,000 confirmed lines with 6,000
// request links (three requests a line) through SCM_ACCEPTED_SAVE, which
// takes each link from its request's ordered quantity and checks every
// line, beside the bare bound writes of the same rows (lines and links
// inserted, the ordered rows deleted) in one transaction on the same
// connection. Each run starts from the same unconfirmed order.
//
//   bench_orders_schedule      (SQLite, then PostgreSQL when MAREL_TEST_PG_* are set)

#include "bench/BenchEngines.h"

#include "server/ProcedureRegistry.h"

#include "platform/db/Procedure.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/Query.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

constexpr int kLines = 2000, kRequests = 3;
constexpr qint64 kUnit = 10000;

const QDateTime kDay(QDate(2026, 12, 1), QTime(0, 0));
const QDateTime kShip(QDate(2026, 12, 20), QTime(0, 0));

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
        product.bindAll({{"p", p}, {"a", QStringLiteral("A%1").arg(p, 5, 10, QLatin1Char('0'))}});
        product.exec();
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
    db.exec(QStringLiteral("DELETE FROM scm_bo_accepted"));
    db.exec(QStringLiteral("DELETE FROM scm_so_accepted"));
    db.exec(QStringLiteral("DELETE FROM scm_bo_ordered"));
    db.exec(QStringLiteral("INSERT INTO scm_bo_ordered (bpo_bof_id, bpo_suo_id, bpo_pr_id, bpo_amount)"
                           " SELECT bpd_bof_id, 1, bpd_pr_id, bpd_amount FROM scm_bp_delivery"));
    tx.commit();
    db.exec(QStringLiteral("ANALYZE"));
}

double timed(mrl::db::Database db, const std::function<void()> &save)
{
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        reset(db);
        best = std::min(best, bench::BestSeconds(save, 1));
    }
    return best;
}

void run(mrl::db::Database db, const char *engine, bool)
{
    srv::installProcedures();
    fill(db);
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
    const int saved = db.scalar(QStringLiteral("SELECT COUNT(*) FROM scm_bo_accepted")).toInt();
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
    if (saved != kLines * kRequests)
        std::fprintf(stderr, "%s: the save wrote %d links, not %d\n", engine, saved, kLines * kRequests);
    std::printf("%s: ", engine);
    bench::ReportAgainstBare("schedule save", save, bare, kLines, 3.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!bench::TakeTransportOption(argc, argv))
        return 2;
    bench::RunOnBothEngines(run);
    return 0;
}
