// bench_waybill_save: a new parcel of 5,000 products (--rows=N for another
// count), each with an order line and two offer lines, saved through
// scm_save_waybill — which locks the confirmed lines and the accepted rows,
// checks each confirmed line against all parcels and takes the offer lines
// off the accepted quantities — beside the bare bound inserts of the same
// rows and the updates of scm_bo_accepted in one transaction on the same
// connection (rolled back). Best of three each; the parcel is deleted
// through scm_delete_waybill between runs, which gives the quantities back.
// The aim is the save within 3 times the bare writes, on both engines.
//
//   bench_waybill_save      (SQLite, then PostgreSQL when MAREL_TEST_PG_* are set)

#include "bench/BenchArgs.h"
#include "bench/BenchEngines.h"

#include "server/ProcedureRegistry.h"

#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QDateTime>

#include <chrono>
#include <cstdio>

namespace {

// An order line carries 2 * U and each of its two offers U, so the two offers together use up the
// confirmed quantity exactly.
constexpr qint64 U = 10000;
// The day is part of the key of the confirmed and accepted rows, so filling and saving must use
// this same value. With another day the bare update below would match no row.
const QDateTime kDay(QDate(2026, 12, 1), QTime(0, 0));

// Products 1..N of supplier 1, order 1 confirmed 2 of each on one day,
// requests 1 and 2 with 1 of each accepted.
void fill(mrl::db::Database db, int products)
{
    // One transaction spans the whole fill, which spares a commit per row: each product takes 3
    // inserts and each of its two offers 2 more, so 5,000 products make 35,000 inserts.
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    db.exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('П1', 'Поставщик'), ('К1', 'Покупатель')");
    db.exec("INSERT INTO scm_partner (par_id, par_nuser) VALUES (1, 'П1'), (2, 'К1')");
    db.exec("INSERT INTO SCM_supplier_order (suo_id, suo_supplier, suo_date) VALUES (1, 1, :d)", {{"d", kDay}});
    for (int offer : {1, 2})
        db.exec("INSERT INTO scm_business_offer (bof_id, bof_person, bof_date) VALUES (:b, 2, :d)", {{"b", offer}, {"d", kDay}});
    // The five statements are built once here and only bound again in the loop, so their SQL text
    // is not set up anew for each product.
    mrl::db::Query product(db, QStringLiteral("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (:i, :a, :n)"));
    mrl::db::Query ordered(db, QStringLiteral("INSERT INTO scm_so_products (sop_suo_id, sop_pr_id, sop_amount) VALUES (1, :p, :a)"));
    // The single :a fills the quantity and both sums, so one bound value of 2 * U serves three
    // columns.
    mrl::db::Query confirmed(db, QStringLiteral("INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount,"
                                                " soa_sum, soa_sum_valut) VALUES (1, :p, :d, :a, :a, :a)"));
    mrl::db::Query asked(db, QStringLiteral("INSERT INTO scm_bp_delivery (bpd_bof_id, bpd_pr_id, bpd_amount) VALUES (:b, :p, :a)"));
    mrl::db::Query accepted(db, QStringLiteral("INSERT INTO scm_bo_accepted (boa_bof_id, boa_suo_id, boa_pr_id, boa_soa_deliverydate,"
                                               " boa_amount) VALUES (:b, 1, :p, :d, :a)"));
    for (int p = 1; p <= products; ++p) {
        // The article is padded with zeros to five digits, so product 42 becomes W00042. From
        // 100000 on the number simply takes more digits, and the articles stay distinct.
        product.bindAll({{"i", p}, {"a", QStringLiteral("W%1").arg(p, 5, 10, QLatin1Char('0'))}, {"n", QStringLiteral("Товар %1").arg(p)}});
        product.exec();
        ordered.bindAll({{"p", p}, {"a", 2 * U}});
        ordered.exec();
        confirmed.bindAll({{"p", p}, {"d", kDay}, {"a", 2 * U}});
        confirmed.exec();
        // Each offer asks for U and has U accepted on the same day, which gives every product two
        // accepted rows that differ only in their offer.
        for (int offer : {1, 2}) {
            asked.bindAll({{"b", offer}, {"p", p}, {"a", U}});
            asked.exec();
            accepted.bindAll({{"b", offer}, {"p", p}, {"d", kDay}, {"a", U}});
            accepted.exec();
        }
    }
    tx.commit();
}

void run(mrl::db::Database db, const char *engine, int products)
{
    // The fill runs once per engine and outside both timings. The saves and the bare writes then
    // work on the same rows.
    fill(db, products);
    // The argument lists are built once, before the clock starts, and serve all three saves. For
    // 5,000 products they hold 5,000 product rows, 5,000 order lines and 10,000 offer lines. Each
    // row carries link 1, the number of the one invoice below, because that invoice has no id of
    // its own yet and its sde_id is 0.
    QVariantList productRows, orderLines, offerLines;
    for (int p = 1; p <= products; ++p) {
        productRows << QVariantMap{{"action", "insert"}, {"link", 1}, {"sde_id", 0}, {"pr_id", p}, {"sdp_amount", 2 * U},
                                   {"sdp_amount2", 2 * U}, {"sdp_sum", 200 * U}, {"sdp_sum_val", 2 * U}};
        orderLines << QVariantMap{{"action", "insert"}, {"link", 1}, {"sde_id", 0}, {"pr_id", p}, {"suo_id", 1}, {"date", kDay},
                                  {"amount", 2 * U}};
        for (int offer : {1, 2})
            offerLines << QVariantMap{{"action", "insert"}, {"link", 1},      {"sde_id", 0},   {"pr_id", p},
                                      {"suo_id", 1},        {"date", kDay},   {"bof_id", offer}, {"amount", U}};
    }
    const QVariantMap head{{"swb_departure_platform", "Шанхай"}, {"swb_department", kDay}, {"swb_plan_arrival_date", kDay},
                           {"swb_stepdate", kDay}};
    const QVariantList invoices{QVariantMap{{"action", "insert"}, {"link", 1}, {"sde_id", 0}, {"sde_supplier", 1},
                                            {"sde_invoice_num", "B-1"}, {"sde_invoice_date", kDay}}};
    // Zero means that no parcel has been saved yet, so the first run skips the deletion.
    qint64 parcel = 0;
    // The start value is far above any real time, so the first run always replaces it.
    double save = 1e30;
    for (int run = 0; run < 3; ++run) {
        // The previous parcel goes before the clock starts, so its deletion is not timed. Without
        // it the next save would find the accepted quantities already taken: U less U leaves 0.
        if (parcel)
            mrl::db::callProcedure(db, QStringLiteral("scm_delete_waybill"), {{"swb_id", parcel}});
        const auto start = std::chrono::steady_clock::now();
        parcel = mrl::db::callProcedure(db, QStringLiteral("scm_save_waybill"),
                                        {{"swb_id", 0}, {"head", head}, {"invoices", invoices}, {"products", productRows},
                                         {"order_lines", orderLines}, {"offer_lines", offerLines}})
                     .output(QStringLiteral("swb_id"))
                     .toLongLong();
        // The clock stops only after the new parcel's id has been read from the result, so the
        // time covers the whole call.
        save = std::min(save, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // The count must be taken while the last parcel is still stored. It is printed to show that
    // the save wrote its offer lines, 10,000 for 5,000 products.
    const qint64 written = db.scalar(QStringLiteral("SELECT COUNT(*) FROM scm_offer_invoice")).toLongLong();
    // Deleting the last parcel too gives the bare writes the full accepted quantities to start
    // from.
    mrl::db::callProcedure(db, QStringLiteral("scm_delete_waybill"), {{"swb_id", parcel}});

    const double bare = bench::BestSeconds(
        [&] {
            // Begin and rollback are called by hand because nothing here may stay: each repeat has
            // to find the same accepted quantities and no rows of the one before. The measured
            // time therefore ends with a rollback in place of a commit.
            db.begin(mrl::db::TxMode::Write);
            mrl::db::Query wb(db, QStringLiteral("INSERT INTO scm_waybill (swb_departure_platform, swb_department) VALUES (:s, :d)"));
            // The id column is named before the insert runs, since the id is read right after it
            // and goes into the invoice and all lines.
            wb.returnId(QStringLiteral("swb_id"));
            wb.bindAll({{"s", "Шанхай"}, {"d", kDay}});
            wb.exec();
            const qint64 w = wb.lastInsertId().toLongLong();
            mrl::db::Query dl(db, QStringLiteral("INSERT INTO scm_delivery (sde_swb_id, sde_supplier, sde_invoice_num, sde_invoice_date)"
                                                 " VALUES (:w, 1, 'B-1', :d)"));
            dl.returnId(QStringLiteral("sde_id"));
            dl.bindAll({{"w", w}, {"d", kDay}});
            dl.exec();
            const qint64 i = dl.lastInsertId().toLongLong();
            // Here :a stands for both quantities and the currency sum, 2 * U each, and :s for the
            // sum of 200 * U, the same figures as in the rows given to the save.
            mrl::db::Query pr(db, QStringLiteral("INSERT INTO scm_deliveredProduct (sdp_sde_id, sdp_pr_id, sdp_swb_id, sdp_amount, sdp_amount2,"
                                                 " sdp_sum, sdp_sum_val) VALUES (:i, :p, :w, :a, :a, :s, :a)"));
            mrl::db::Query oi(db, QStringLiteral("INSERT INTO scm_order_invoice (sdi_pr_id, sdi_suo_id, sdi_soa_deliverydate, sdi_sde_id,"
                                                 " sdi_swb_id, sdi_amount, sdi_sdp_pr_id, sdi_sdp_amount) VALUES (:p, 1, :d, :i, :w, :a, :p, :a)"));
            mrl::db::Query of(db, QStringLiteral("INSERT INTO scm_offer_invoice (soi_pr_id, soi_swb_id, soi_sde_id, soi_bof_id, soi_amount,"
                                                 " soi_suo_id, soi_soa_deliverydate, soi_sdp_pr_id, soi_sdp_amount)"
                                                 " VALUES (:p, :w, :i, :b, :a, 1, :d, :p, :a)"));
            // The row is found by product, order, offer and day together. Leaving out the offer
            // would take U off both offers' rows on each pass.
            mrl::db::Query ba(db, QStringLiteral("UPDATE scm_bo_accepted SET boa_amount = boa_amount - :a WHERE boa_pr_id = :p"
                                                 " AND boa_suo_id = 1 AND boa_bof_id = :b AND boa_soa_deliverydate = :d"));
            // Each product costs six statements: its product line, its order line, and an insert
            // and an update for each offer. At 5,000 products that is 30,000, besides the two
            // inserts for the parcel and its invoice.
            for (int p = 1; p <= products; ++p) {
                pr.bindAll({{"i", i}, {"p", p}, {"w", w}, {"a", 2 * U}, {"s", 200 * U}});
                pr.exec();
                oi.bindAll({{"p", p}, {"d", kDay}, {"i", i}, {"w", w}, {"a", 2 * U}});
                oi.exec();
                for (int offer : {1, 2}) {
                    of.bindAll({{"p", p}, {"w", w}, {"i", i}, {"b", offer}, {"a", U}, {"d", kDay}});
                    of.exec();
                    ba.bindAll({{"a", U}, {"p", p}, {"b", offer}, {"d", kDay}});
                    ba.exec();
                }
            }
            db.rollback();
        },
        3);
    // The aim is only printed beside the ratio. A slower save changes neither the exit code nor
    // the rest of the run.
    std::printf("%-10s products %6d offer lines %6lld  save %7.3f s  bare %7.3f s  ratio %5.2fx (aim 3x)\n", engine, products,
                written, save, bare, save / bare);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int products = bench::RowsArgument(argc, argv, 5000);
    // A refused option ends the program with code 2 before any engine is started.
    if (!bench::TakeTransportOption(argc, argv))
        return 2;
    // The procedures have to be installed before the engines run, because the benchmark calls them
    // by name.
    srv::installProcedures();
    bench::RunOnBothEngines([&](mrl::db::Database db, const char *engine, bool) { run(db, engine, products); });
    return 0;
}
