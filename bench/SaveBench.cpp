// Saving goods documents through the server procedures (staging, then the
// save) against the bare inserts of the same rows, and several workstations
// saving at once; then a back-dated invoice tested on its dates over a large
// ledger against the same save untested. SQLite company file in a temporary
// folder, then PostgreSQL when the test server is configured.
//
//   bench_save [--on-date-only | --saves-only] [--rows=N]   N ledger rows (1,000,000)
//              [--transport=procd|inprocess]

#include "bench/BenchArgs.h"
#include "bench/BenchEngines.h"
#include "bench/BenchMovementLines.h"
#include "bench/SaveCalls.h"
#include "server/ProcedureRegistry.h"
#include "server/documents/SaveProcedures.h"

#include <QCoreApplication>
#include <QUuid>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Also the divisor for the per-line figures, since the big document holds each of these goods
// exactly once.
constexpr int kGoods = 1000;

using bench::line;
using bench::saveDocument;

// The rows the save writes, inserted one by one on the same connection.
void bareInserts(mrl::db::Database db, const QList<srv::TStagingLine> &lines, int doc)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    for (const srv::TStagingLine &l : lines)
        db.exec("INSERT INTO TMP_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, KOLC_PREDM, CENA_PREDM, SUM_PREDM, TYPDOCM_PR,"
                " ID_SCLAD) VALUES (:u, :n, :a, :q, :p, :s, :k, 1)",
                {{"u", doc}, {"n", l.number}, {"a", l.article}, {"q", l.quantity}, {"p", l.price}, {"s", l.sum}, {"k", l.kind}});
    // The document number doubles as N_PLAT_POR, so bare documents with different numbers never
    // share a payment number.
    db.exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, ID_SCLAD, N_PLAT_POR) VALUES (:u, :k, :d, 1, :u)",
            {{"u", doc}, {"k", srv::KindOutgoing}, {"d", QDate(2026, 3, 15)}});
    for (const srv::TStagingLine &l : lines) {
        db.exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, KOLC_PREDM, CENA_PREDM,"
                " SUM_PREDM) VALUES (:u, :n, :a, 1, :k, :q, :p, :s)",
                {{"u", doc}, {"n", l.number}, {"a", l.article}, {"k", l.kind}, {"q", l.quantity}, {"p", l.price}, {"s", l.sum}});
        // The ledger insert alone leaves the balances untouched, so each line lowers them itself.
        // With lines of one unit, a run takes 1 from every good.
        db.exec("UPDATE SCL_ARTC SET KON_KOLCH = KON_KOLCH - :q, REZ_KOLCH = REZ_KOLCH - :q WHERE COD_ARTIC = :a AND ID_SCLAD = 1",
                {{"q", l.quantity}, {"a", l.article}});
    }
    db.exec("DELETE FROM TMP_MOVE WHERE UNICUM_NUM = :u", {{"u", doc}});
    tx.commit();
}

// One text line per good, in article order, so that two snapshots can be compared by position.
QString balances(mrl::db::Database db)
{
    QString text;
    mrl::db::Query q(db, "SELECT COD_ARTIC, KON_KOLCH, REZ_KOLCH FROM SCL_ARTC ORDER BY 1");
    q.exec();
    while (q.next())
        text += q.value(0).toString() + ' ' + q.value(1).toString() + ' ' + q.value(2).toString() + '\n';
    return text;
}

// The first two are atomic because the workstations' save callbacks increment them while saving at
// once; runOn adds to the plain ones after those runs are over. All of them accumulate over both
// engines.
struct RunTotals {
    std::atomic<int> saved = 0, refused = 0;
    int oversold = 0, duplicates = 0, mismatches = 0;
};

void runOn(mrl::db::Database db, const char *engine, std::initializer_list<int> workstationCounts, RunTotals &totals)
{
    db.exec("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (1, 'Основной')");
    {
        mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
        // The codes come from line() itself, so the goods match those of the saved lines: G00000
        // to G00999. A billion units of each keeps saves of single units far from zero stock.
        for (int i = 0; i < kGoods; ++i)
            db.exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH)"
                    " VALUES (:a, 1, :a, 1e9, 1e9, 1e9)",
                    {{"a", line(0, i).article}});
        tx.commit();
    }
    // A company's tables have their statistics (autovacuum's analyze): without
    // them the lookups of a run of goods read the whole warehouse.
    if (db.engine() == mrl::db::Engine::PostgreSQL)
        db.exec("ANALYZE");

    QList<srv::TStagingLine> big;
    for (int i = 0; i < kGoods; ++i)
        big << line(i + 1, i);
    // Each bare run needs a fresh document number. The increment comes first, so the first run
    // uses 1000001, and the deletes below find these documents by their range.
    int bareDoc = 1000000;
    const double save = bench::BestSeconds([&] { saveDocument(db, big); }, 5);
    const double bare = bench::BestSeconds([&] { bareInserts(db, big, ++bareDoc); }, 5);
    std::printf("%s\n", engine);
    bench::ReportAgainstBare("save", save, bare, kGoods, 3.0);
    db.exec("DELETE FROM SCL_MOVE WHERE UNICUM_NUM > 999999");
    db.exec("DELETE FROM SCL_NAKL WHERE UNICUM_NUM > 999999");
    // The deletes leave SCL_ARTC as bareInserts lowered it. Without this recalculation, the
    // comparison at the end would count those goods as mismatches.
    mrl::db::callProcedure(db, "B_ALL_CALC_ARTIC", {{"sID_SCLAD", ""}});

    for (const bool same : {false, true})
        for (const int workstations : workstationCounts) {
            // The outer lambda prepares the lines of workstation w, and the one it returns saves
            // them on the connection it is given. The lines are captured by value because the
            // local list is gone by then; the totals are shared by reference.
            const double rate = bench::WorkstationRate(db, workstations, 30, [&](int w) {
                QList<srv::TStagingLine> lines;
                for (int i = 0; i < 20; ++i)
                    lines << (same ? line(i + 1, i % 10, QString::number(i / 10)) : line(i + 1, w * 20 + i));
                return [&totals, lines](mrl::db::Database conn) {
                    (saveDocument(conn, lines) == 0 ? totals.saved : totals.refused)++;
                };
            });
            std::printf("%-9s goods  %d workstations  %.1f documents/s per workstation\n", same ? "same ten" : "distinct",
                        workstations, rate);
        }

    totals.oversold += db.scalar("SELECT COUNT(*) FROM SCL_ARTC WHERE KON_KOLCH < 0 OR REZ_KOLCH < 0").toInt();
    // Counts repeated numbers, not surplus documents: three documents of one type and warehouse
    // sharing a number add 1.
    totals.duplicates += db.scalar("SELECT COUNT(*) FROM (SELECT N_PLAT_POR FROM SCL_NAKL GROUP BY TYPE_DOC, ID_SCLAD,"
                                   " N_PLAT_POR HAVING COUNT(*) > 1) D")
                             .toInt();
    // The balances the saves maintained must be captured before the recalculation overwrites them.
    // A good whose text then differs adds 1, even when both its quantities are off.
    const QString kept = balances(db);
    mrl::db::callProcedure(db, "B_ALL_CALC_ARTIC", {{"sID_SCLAD", ""}});
    const QStringList a = kept.split('\n'), b = balances(db).split('\n');
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        totals.mismatches += a[i] != b[i];
}

// A 100-line invoice dated 30 days back over a ledger of Rows lines (a year
// of documents of 20 lines), saved with the test on its dates (@test_zap 4)
// and without it, in turns on the same company; the best of each.
void runOnDate(mrl::db::Database db, const char *engine, int rows)
{
    const QDate today = QDate::currentDate();
    const QList<int> warehouses = bench::FillMovementLines(db, engine, rows, today.addDays(-365));
    // Enough opening stock that no day of the ledger is short: both saves store their invoice.
    db.exec("UPDATE SCL_ARTC SET NACH_KOLCH = 1000000, CHECK_SAVE = :y", {{"y", true}});
    // The update changed only the opening stock, so the balances have to be brought in line with
    // it before the first save.
    mrl::db::callProcedure(db, "B_ALL_CALC_ARTIC", {{"sID_SCLAD", ""}});
    const int warehouse = warehouses.first();
    QList<srv::TStagingLine> lines;
    for (int i = 0; i < 100; ++i) {
        srv::TStagingLine l = line(i + 1, 0);
        // Steps of 193 spread the invoice over the goods: A1, A194, A387 and so on to A19108, with
        // no article repeated.
        l.article = QStringLiteral("A%1").arg(i * 193 + 1);
        l.warehouse = warehouse;
        lines << l;
    }
    const QString date = today.addDays(-30).toString("dd.MM.yyyy");
    const auto saveWith = [&](int testZap) {
        int staging = 0;
        // The first call passes 0 and returns a staging number; later calls pass that number back,
        // so every pack joins the same staged document.
        for (const QStringList &texts : srv::PackStagingCalls(lines))
            staging = mrl::db::callProcedure(db, "INS_TMP_MOV3",
                                             {{"unicum_num", staging}, {"p1", texts[0]}, {"p2", texts[1]}, {"p3", texts[2]}, {"p4", texts[3]}})
                          .output("unicum_num")
                          .toInt();
        const mrl::db::ProcResult r = mrl::db::callProcedure(
            db, "INSERT_NAKL2", {{"unicum_tmp", staging}, {"type_doc", srv::KindOutgoing}, {"date_p_por", date},
                                 {"sclad", warehouse}, {"brieforg", "ORG1"}, {"test_zap", testZap}});
        if (r.returnValue != 0)
            std::fprintf(stderr, "%s: the save answered %d\n", engine, r.returnValue);
    };
    double on = 1e9, off = 1e9;
    // Every save adds its invoice to the ledger, so alternating the two variants keeps the growth
    // from weighing on one of them only.
    for (int round = 0; round < 5; ++round) {
        on = std::min(on, bench::BestSeconds([&] { saveWith(4); }, 1));
        off = std::min(off, bench::BestSeconds([&] { saveWith(0); }, 1));
    }
    std::printf("%s: 100-line invoice 30 days back over %d ledger rows: tested on dates %.1f ms, untested %.1f ms,"
                " ratio %.2f (limit 1.5)\n",
                engine, rows, on * 1000, off * 1000, on / off);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Stops with exit code 2, before any procedure is installed or database opened, when the
    // transport option is not accepted.
    if (!bench::TakeTransportOption(argc, argv))
        return 2;
    srv::installProcedures();
    const bool onDateOnly = bench::FlagArgument(argc, argv, "--on-date-only");
    const bool savesOnly = bench::FlagArgument(argc, argv, "--saves-only");
    const int rows = bench::RowsArgument(argc, argv, 1000000);
    RunTotals totals;
    // Both parts use the same company database, so without flags the dated invoice runs on what
    // runOn left behind. Each flag switches off the other part; given together, they leave nothing
    // to run.
    bench::RunOnBothEngines([&](mrl::db::Database db, const char *engine, bool server) {
        if (!onDateOnly) {
            if (server)
                runOn(db, engine, {1, 2, 4, 8}, totals);
            else
                runOn(db, engine, {1, 4}, totals);
        }
        if (!savesOnly)
            runOnDate(db, engine, rows);
    });
    std::printf("saved=%d refused=%d oversold=%d duplicate_numbers=%d ledger_mismatches=%d\n", totals.saved.load(),
                totals.refused.load(), totals.oversold, totals.duplicates, totals.mismatches);
    return 0;
}
