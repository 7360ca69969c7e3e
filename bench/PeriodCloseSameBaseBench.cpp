// bench_period_close, the same database: closing a warehouse at month 11
// into a new warehouse of the same company database.
//
// The company of bench/BenchMovementLines.h (1,000,000 lines, 20,000
// articles in each of 5 warehouses, twelve months; --rows=N for another
// count), the first warehouse's lines given two lots per article, and a
// payment line for every tenth of its lines. On SQLite in a temporary file
// and, when MAREL_TEST_PG_HOST, _PORT, _USER and _PASSWORD name a server,
// on PostgreSQL in a database it creates and drops. Timed on the same
// connection:
//
//   Carry: CarryOverWarehouse (the whole road: new warehouse, goods, kits,
//          lots, prices, opening values, documents and payments moved,
//          recounts), run once, in its one write transaction;
// (--steps prints the time of each log line.)
//   Bare:  the same rows written by bare statements in one transaction
//          rolled back, best of three: the goods and lots copied, one
//          grouped UPDATE of the goods' and lots' opening values, the
//          UPDATEs moving the documents, lines, payment lines and payments,
//          and one UPDATE each of both warehouses' stock and lots from
//          their lines.
//
// The aim is the carry-over within 3 times the bare statements.

#include "bench/BenchArgs.h"
#include "bench/BenchCompany.h"
#include "bench/BenchEngines.h"
#include "bench/BenchMovementLines.h"
#include "server/ProcedureRegistry.h"
#include "tvrx_cs/period/model/PeriodCarryOver.h"

#include "platform/db/Db.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

double periodSeconds(const std::function<void()> &step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void runPeriodCloseSameBase(mrl::db::Database db, const char *engine, int lineCount, const QString &logFolder, bool showSteps)
{
    const QDate start(2026, 1, 1);
    const QList<int> warehouses = bench::FillMovementLines(db, engine, lineCount, start);
    const int s = warehouses.at(0);
    {
        mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
        db.exec("UPDATE SCL_MOVE SET PARTIA = CASE WHEN NUM_PREDMT % 2 = 0 THEN 'L0' ELSE 'L1' END WHERE ID_SCLAD = :s",
                {{"s", s}});
        db.exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, OSTATOK, OSTATOK_NEWPERIOD, N10)"
                " SELECT COD_ARTIC, ID_SCLAD, 'L0', 5, 5, 70 FROM SCL_ARTC WHERE ID_SCLAD = :s",
                {{"s", s}});
        db.exec("INSERT INTO SCL_PLAT (UNICUM_PLT, ID_SCLAD, DATE_P_POR, TYPE_POR, NOT_NAL, VALUTROUBL, STND_UCHET,"
                " UCHET_MOVE, OTMETKA) SELECT UNICUM_NUM, ID_SCLAD, DATE_P_POR, :f, :f, :f, :f, :f, :f FROM SCL_NAKL"
                " WHERE ID_SCLAD = :s AND UNICUM_NUM % 2 = 0",
                {{"s", s}, {"f", false}});
        db.exec("INSERT INTO SCL_PMOV (UNICUM_PLT, UNICUM_NUM, NAME_PREDM, ID_SCLAD, PARTIA, KOLC_PREDM, SUM_PREDM)"
                " SELECT M.UNICUM_NUM, M.UNICUM_NUM, M.NAME_PREDM, M.ID_SCLAD, M.PARTIA, M.KOLC_PREDM, M.SUM_PREDM"
                " FROM SCL_MOVE M WHERE M.ID_SCLAD = :s AND M.UNICUM_NUM % 2 = 0 AND M.NUM_PREDMT % 5 = 0",
                {{"s", s}});
        db.exec("UPDATE SCLAD_R SET N_2 = 1100 WHERE ID_SCLAD = :s", {{"s", s}});
        tx.commit();
    }
    mrl::db::callProcedure(db, "B_ALL_CALC_ARTIC", {{"sID_SCLAD", QString::number(s)}});
    mrl::db::callProcedure(db, "B_RECALC_PARTIA", {{"sID_SCLAD", QString::number(s)}});
    if (db.engine() == mrl::db::Engine::PostgreSQL)
        db.exec(QStringLiteral("ANALYZE"));
    const QDate d = start.addMonths(11);
    const int moved = db.scalar("SELECT COUNT(*) FROM SCL_MOVE WHERE ID_SCLAD = :s AND DATE_PREDM >= :d", {{"s", s}, {"d", d}}).toInt();
    const int lines = db.scalar("SELECT COUNT(*) FROM SCL_MOVE WHERE ID_SCLAD = :s", {{"s", s}}).toInt();

    const QString sameLot = QStringLiteral("M.NAME_PREDM = L.ARTICUL AND COALESCE(M.PARTIA, '') = COALESCE(L.PARTIA, '')"
                                           " AND (M.SROK = L.SROK OR (M.SROK IS NULL AND L.SROK IS NULL))");
    const double bare = bench::BestSeconds(
        [&] {
            mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
            mrl::db::Query w(db, QStringLiteral("INSERT INTO SCLAD_R (NAME_SCLAD, N_2, D_2) VALUES ('Голый', 1100, :d)"));
            w.returnId(QStringLiteral("ID_SCLAD"));
            w.bind(QStringLiteral("d"), d);
            w.exec();
            const mrl::db::Params p{{"s", s}, {"w", w.lastInsertId().toInt()}, {"d", d}};
            db.exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, EDIN_IZMER, NGROUP_TVR, NACH_KOLCH, KON_KOLCH,"
                    " REZ_KOLCH, UCHET_CENA) SELECT COD_ARTIC, :w, NAME_ARTIC, EDIN_IZMER, NGROUP_TVR, NACH_KOLCH, KON_KOLCH,"
                    " REZ_KOLCH, UCHET_CENA FROM SCL_ARTC WHERE ID_SCLAD = :s",
                    p);
            db.exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, OSTATOK, OSTATOK_NEWPERIOD, N10) SELECT ARTICUL, :w,"
                    " PARTIA, OSTATOK_NEWPERIOD, OSTATOK_NEWPERIOD, N10 FROM SCL_SROK WHERE ID_SCLAD = :s",
                    p);
            db.exec("UPDATE SCL_ARTC SET NACH_KOLCH = NACH_KOLCH + COALESCE((SELECT SUM(CASE M.TYPDOCM_PR WHEN 'П' THEN"
                    " M.KOLC_PREDM WHEN 'Р' THEN -M.KOLC_PREDM ELSE 0 END) FROM SCL_MOVE M WHERE M.ID_SCLAD = :s AND"
                    " M.NAME_PREDM = SCL_ARTC.COD_ARTIC AND M.DATE_PREDM < :d), 0), UCHET_SUM = COALESCE((SELECT"
                    " SUM(CASE M.TYPDOCM_PR WHEN 'П' THEN M.SUM_UCHET WHEN 'Р' THEN -M.SUM_UCHET ELSE 0 END) FROM SCL_MOVE M"
                    " WHERE M.ID_SCLAD = :s AND M.NAME_PREDM = SCL_ARTC.COD_ARTIC AND M.DATE_PREDM < :d), 0)"
                    " WHERE ID_SCLAD = :w",
                    p);
            db.exec(QStringLiteral("UPDATE SCL_SROK SET OSTATOK = OSTATOK + COALESCE((SELECT SUM(CASE M.TYPDOCM_PR WHEN 'П'"
                                   " THEN M.KOLC_PREDM WHEN 'Р' THEN -M.KOLC_PREDM ELSE 0 END) FROM SCL_MOVE M WHERE"
                                   " M.ID_SCLAD = :s AND M.DATE_PREDM < :d AND %1), 0) WHERE ID_SCLAD = :w")
                        .arg(QString(sameLot).replace(QStringLiteral("L."), QStringLiteral("SCL_SROK."))),
                    p);
            db.exec("UPDATE SCL_NAKL SET ID_SCLAD = :w WHERE ID_SCLAD = :s AND DATE_P_POR >= :d", p);
            db.exec("UPDATE SCL_MOVE SET ID_SCLAD = :w WHERE ID_SCLAD = :s AND DATE_PREDM >= :d", p);
            db.exec("UPDATE SCL_PMOV SET ID_SCLAD = :w WHERE ID_SCLAD = :s AND EXISTS (SELECT 1 FROM SCL_MOVE M WHERE"
                    " M.UNICUM_NUM = SCL_PMOV.UNICUM_NUM AND M.ID_SCLAD = :w)",
                    {{"s", s}, {"w", p.value("w")}});
            db.exec("UPDATE SCL_PLAT SET ID_SCLAD = :w WHERE ID_SCLAD = :s AND DATE_P_POR >= :d", p);
            // Both warehouses' stock and lots from their lines.
            for (const char *id : {"s", "w"}) {
                const mrl::db::Params one{{"id", p.value(QString::fromLatin1(id))}};
                db.exec("UPDATE SCL_ARTC SET KON_KOLCH = NACH_KOLCH + COALESCE((SELECT SUM(CASE M.TYPDOCM_PR WHEN 'П'"
                        " THEN M.KOLC_PREDM WHEN 'Р' THEN -M.KOLC_PREDM ELSE 0 END) FROM SCL_MOVE M WHERE"
                        " M.NAME_PREDM = SCL_ARTC.COD_ARTIC AND M.ID_SCLAD = SCL_ARTC.ID_SCLAD), 0) WHERE ID_SCLAD = :id",
                        one);
                db.exec(QStringLiteral("UPDATE SCL_SROK SET OSTATOK = COALESCE(OSTATOK_NEWPERIOD, 0) + COALESCE((SELECT"
                                       " SUM(CASE M.TYPDOCM_PR WHEN 'П' THEN M.KOLC_PREDM WHEN 'Р' THEN -M.KOLC_PREDM"
                                       " ELSE 0 END) FROM SCL_MOVE M WHERE M.ID_SCLAD = SCL_SROK.ID_SCLAD AND %1), 0)"
                                       " WHERE ID_SCLAD = :id")
                            .arg(QString(sameLot).replace(QStringLiteral("L."), QStringLiteral("SCL_SROK."))),
                        one);
            }
            tx.rollback();
        },
        3);

    tvrx::TPeriodClosing run;
    run.source = db;
    run.target = db;
    run.sources = {s};
    run.options.date = d;
    run.options.newWarehouseName = QStringLiteral("Декабрь");
    run.log.SetFolder(logFolder);
    // With --steps, the time of each log line on stderr.
    struct StepSink : tvrx::TPeriodProgressSink {
        std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
        void BeginProgress(const QString &) override {}
        void ShowProgressLine(const QString &text, int) override
        {
            const auto now = std::chrono::steady_clock::now();
            std::fprintf(stderr, "%8.1f ms  %s\n", std::chrono::duration<double, std::milli>(now - last).count(),
                         text.section(u'\t', 1).toUtf8().constData());
            last = now;
        }
    } steps;
    if (showSteps)
        run.log.SetSink(&steps);
    const double carry = periodSeconds([&] { tvrx::CarryOverWarehouse(run); });
    const int carried = db.scalar("SELECT COUNT(*) FROM SCL_MOVE WHERE ID_SCLAD = :w", {{"w", run.newWarehouse}}).toInt();
    std::printf("%s: %d lines of the warehouse, %d of them moved (carry-over moved %d)\n", engine, lines, moved, carried);
    bench::ReportAgainstBare("Carry", carry, bare, moved, 3.0);
}

} // namespace

int main(int argc, char **argv)
{
    const int lines = bench::RowsArgument(argc, argv, 1000000);
    const bool steps = bench::FlagArgument(argc, argv, "--steps");
    QTemporaryDir dir;
    bench::UseTemporaryFolders(dir);
    QCoreApplication app(argc, argv);
    srv::installProcedures();
    bench::RunOnBothEngines([&](mrl::db::Database db, const char *engine, bool) {
        runPeriodCloseSameBase(db, engine, lines, dir.path(), steps);
    });
    return 0;
}
