// Saving goods documents through the server procedures (staging, then the
// save) against the bare inserts of the same rows, and several workstations
// saving at once. SQLite company file in a temporary folder.

#include "bench/BenchEngines.h"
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
    db.exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, ID_SCLAD, N_PLAT_POR) VALUES (:u, :k, :d, 1, :u)",
            {{"u", doc}, {"k", srv::KindOutgoing}, {"d", QDate(2026, 3, 15)}});
    for (const srv::TStagingLine &l : lines) {
        db.exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, KOLC_PREDM, CENA_PREDM,"
                " SUM_PREDM) VALUES (:u, :n, :a, 1, :k, :q, :p, :s)",
                {{"u", doc}, {"n", l.number}, {"a", l.article}, {"k", l.kind}, {"q", l.quantity}, {"p", l.price}, {"s", l.sum}});
        db.exec("UPDATE SCL_ARTC SET KON_KOLCH = KON_KOLCH - :q, REZ_KOLCH = REZ_KOLCH - :q WHERE COD_ARTIC = :a AND ID_SCLAD = 1",
                {{"q", l.quantity}, {"a", l.article}});
    }
    db.exec("DELETE FROM TMP_MOVE WHERE UNICUM_NUM = :u", {{"u", doc}});
    tx.commit();
}

QString balances(mrl::db::Database db)
{
    QString text;
    mrl::db::Query q(db, "SELECT COD_ARTIC, KON_KOLCH, REZ_KOLCH FROM SCL_ARTC ORDER BY 1");
    q.exec();
    while (q.next())
        text += q.value(0).toString() + ' ' + q.value(1).toString() + ' ' + q.value(2).toString() + '\n';
    return text;
}

struct RunTotals {
    std::atomic<int> saved = 0, refused = 0;
    int oversold = 0, duplicates = 0, mismatches = 0;
};

void runOn(mrl::db::Database db, const char *engine, std::initializer_list<int> workstationCounts, RunTotals &totals)
{
    db.exec("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (1, 'Основной')");
    {
        mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
        for (int i = 0; i < kGoods; ++i)
            db.exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH)"
                    " VALUES (:a, 1, :a, 1e9, 1e9, 1e9)",
                    {{"a", line(0, i).article}});
        tx.commit();
    }

    QList<srv::TStagingLine> big;
    for (int i = 0; i < kGoods; ++i)
        big << line(i + 1, i);
    int bareDoc = 1000000;
    const double save = bench::BestSeconds([&] { saveDocument(db, big); }, 3);
    const double bare = bench::BestSeconds([&] { bareInserts(db, big, ++bareDoc); }, 3);
    std::printf("%s\n", engine);
    bench::ReportAgainstBare("save", save, bare, kGoods, 3.0);
    db.exec("DELETE FROM SCL_MOVE WHERE UNICUM_NUM > 999999");
    db.exec("DELETE FROM SCL_NAKL WHERE UNICUM_NUM > 999999");
    mrl::db::callProcedure(db, "B_ALL_CALC_ARTIC", {{"sID_SCLAD", ""}});

    for (const bool same : {false, true})
        for (const int workstations : workstationCounts) {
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
    totals.duplicates += db.scalar("SELECT COUNT(*) FROM (SELECT N_PLAT_POR FROM SCL_NAKL GROUP BY TYPE_DOC, ID_SCLAD,"
                                   " N_PLAT_POR HAVING COUNT(*) > 1) D")
                             .toInt();
    const QString kept = balances(db);
    mrl::db::callProcedure(db, "B_ALL_CALC_ARTIC", {{"sID_SCLAD", ""}});
    const QStringList a = kept.split('\n'), b = balances(db).split('\n');
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        totals.mismatches += a[i] != b[i];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!bench::TakeTransportOption(argc, argv))
        return 2;
    srv::installProcedures();
    RunTotals totals;
    bench::RunOnBothEngines([&](mrl::db::Database db, const char *engine, bool server) {
        if (server)
            runOn(db, engine, {1, 2, 4, 8}, totals);
        else
            runOn(db, engine, {1, 4}, totals);
    });
    std::printf("saved=%d refused=%d oversold=%d duplicate_numbers=%d ledger_mismatches=%d\n", totals.saved.load(),
                totals.refused.load(), totals.oversold, totals.duplicates, totals.mismatches);
    return 0;
}
