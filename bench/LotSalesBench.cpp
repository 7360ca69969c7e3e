// bench_lot_sales: the sale tab of the lot sales analysis on a million
// outgoing lines.
//
// One warehouse of 20,000 articles with five lots each (100,000 lot cards,
// a fifth of them without an expiry date), two receipts of every lot on one
// day at two prices (200,000 incoming lines) and 1,000,000 outgoing lines at
// currency prices, ten per lot (--rows=N for another count), on SQLite in a
// temporary file and, when MAREL_TEST_PG_HOST, _PORT, _USER and _PASSWORD
// name a server, on PostgreSQL in a database it creates and drops. Timed,
// best of three runs, on the same connection:
//
//   Report: the rows of "Продажа" with each lot's first supplier price and
//           the total row, the whole filter open;
//   Bare:   the SELECT of the same lines joined to their articles,
//           documents, buyers and lot cards, without the supplier price,
//           read to its end.
//
// The aim is the report within 2 times the bare select.

#include "bench/BenchArgs.h"
#include "bench/BenchCompany.h"
#include "bench/BenchEngines.h"
#include "bench/BenchMovementLines.h"
#include "platform/base/TimeZone.h"
#include "platform/db/Db.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/JournalFilter.h"
#include "tvrx_cs/reports/model/LotSales.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kLots = 100000, kLotsPerArticle = 5;

void fillLotSales(mrl::db::Database &db, const char *engine, int lineCount)
{
    std::fprintf(stderr, "%s: filling %d lines...\n", engine, lineCount);
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    mrl::db::Query w(db, QStringLiteral("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES ('Склад')"));
    w.returnId(QStringLiteral("ID_SCLAD"));
    w.exec();
    const int warehouse = w.lastInsertId().toInt();
    db.exec(QStringLiteral("CREATE TABLE BENCH_N (I INTEGER NOT NULL)"));
    db.exec(QStringLiteral("CREATE TABLE BENCH_DAY (I INTEGER NOT NULL, D TIMESTAMP)"));
    {
        mrl::db::Query n(db, QStringLiteral("INSERT INTO BENCH_N (I) VALUES (:i)"));
        mrl::db::Query d(db, QStringLiteral("INSERT INTO BENCH_DAY (I, D) VALUES (:i, :d)"));
        for (int i = 1; i <= 1000; ++i) {
            n.bind(QStringLiteral("i"), i);
            n.exec();
        }
        // Day 0 holds the expiry date of the lots; days 1..365 the documents.
        for (int i = 0; i <= 365; ++i) {
            d.bindAll({{QStringLiteral("i"), i},
                       {QStringLiteral("d"), QDateTime(i == 0 ? QDate(2028, 1, 1) : QDate(2025, 12, 31).addDays(i), QTime(10, 0))}});
            d.exec();
        }
    }
    const QString w0 = QString::number(warehouse);
    db.exec(QStringLiteral("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, EDIN_IZMER, NGROUP_TVR, CENA_VALT, DOP2_ARTIC)"
                           " SELECT 'A' || CAST((b.I - 1) * 1000 + a.I AS VARCHAR(10)), %1,"
                           " 'Товар ' || CAST((b.I - 1) * 1000 + a.I AS VARCHAR(10)), 'шт', 'Группа', 30, 'Поставщик'"
                           " FROM BENCH_N a, BENCH_N b WHERE b.I <= %2")
                .arg(w0)
                .arg(kLots / kLotsPerArticle / 1000));
    // Lot L: article L / 5 + 1, lot code 'P' || L % 5; code P0 has no expiry.
    const QString lot = QStringLiteral("((d.UNICUM_NUM - 1) * 20 + n.I - 1) % %1").arg(kLots);
    db.exec(QStringLiteral("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK, OSTATOK_NEWPERIOD, N4)"
                           " SELECT 'A' || CAST(((b.I - 1) * 1000 + a.I - 1) / %2 + 1 AS VARCHAR(10)), %1,"
                           " 'P' || CAST(((b.I - 1) * 1000 + a.I - 1) % %2 AS VARCHAR(2)),"
                           " CASE WHEN ((b.I - 1) * 1000 + a.I - 1) % %2 = 0 THEN NULL ELSE e.D END, 0, 0, 12"
                           " FROM BENCH_N a, BENCH_N b, BENCH_DAY e WHERE b.I <= %3 AND e.I = 0")
                .arg(w0)
                .arg(kLotsPerArticle)
                .arg(kLots / 1000));
    db.exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ORG', 'ООО «Покупатель»')"));
    // Receipts first (two per lot, both on day 1), then the sales.
    const int receipts = 2 * kLots / 20, sales = std::max(1, lineCount / 20);
    db.exec(QStringLiteral("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, BRIEFORG, ORGANIZNKL, ID_SCLAD,"
                           " SUM_POR, STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, CHAST_OPLT, VOZVRAT_PR, OTMETKA)"
                           " SELECT (b.I - 1) * 1000 + a.I, (b.I - 1) * 1000 + a.I, day.D,"
                           " CASE WHEN (b.I - 1) * 1000 + a.I <= %2 THEN 'П' ELSE 'Р' END, 'ORG', 'ООО «Покупатель»', %1,"
                           " 2000, %4, %5, %4, %5, %5, %5, %5"
                           " FROM BENCH_N a, BENCH_N b, BENCH_DAY day WHERE b.I <= %6 AND (b.I - 1) * 1000 + a.I <= %3"
                           " AND day.I = CASE WHEN (b.I - 1) * 1000 + a.I <= %2 THEN 1 ELSE ((b.I - 1) * 1000 + a.I) % 364 + 2 END")
                .arg(w0)
                .arg(receipts)
                .arg(receipts + sales)
                .arg(db.dialect().boolLiteral(true), db.dialect().boolLiteral(false))
                .arg((receipts + sales + 999) / 1000));
    db.exec(QStringLiteral("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, ORG_PREDM,"
                           " PARTIA, SROK, KOLC_PREDM, CENA_PREDM, SUM_PREDM, SUM_UCHET, VALUT_CENA, SUM_VALUT, COD_VALUT,"
                           " KOLC_OPL, SUM_OPL, SUMVAL_OPL, NUMDOCM_PR, STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH,"
                           " VOZVRAT_PR, OTMETKA)"
                           " SELECT d.UNICUM_NUM, n.I, 'A' || CAST(%1 / %2 + 1 AS VARCHAR(10)), d.ID_SCLAD, d.TYPE_DOC,"
                           " d.DATE_P_POR, d.BRIEFORG, 'P' || CAST(%1 % %2 AS VARCHAR(2)),"
                           " CASE WHEN %1 % %2 = 0 THEN NULL ELSE e.D END, 2, 1000, 2000, 1600,"
                           " CASE WHEN d.TYPE_DOC = 'П' THEN 10 + d.UNICUM_NUM % 7 ELSE 25 END,"
                           " CASE WHEN d.TYPE_DOC = 'П' THEN 20 + 2 * (d.UNICUM_NUM % 7) ELSE 50 END, 'USD', 0, 0, 0,"
                           " d.N_PLAT_POR, d.STND_UCHET, d.NOT_NAL, d.VALUTROUBL, d.OPLATA_SCH, d.VOZVRAT_PR, d.OTMETKA"
                           " FROM SCL_NAKL d, BENCH_N n, BENCH_DAY e WHERE n.I <= 20 AND e.I = 0")
                .arg(lot)
                .arg(kLotsPerArticle));
    db.exec(QStringLiteral("DROP TABLE BENCH_N"));
    db.exec(QStringLiteral("DROP TABLE BENCH_DAY"));
    tx.commit();
    if (db.engine() == mrl::db::Engine::PostgreSQL)
        db.exec(QStringLiteral("ANALYZE"));
}

void runLotSales(mrl::db::Database &db, const char *engine, int lineCount)
{
    fillLotSales(db, engine, lineCount);
    tvrx::TFilterMenuState menu;
    menu.SetEnabled(QStringLiteral("N66"), false);
    tvrx::TOtborValues values;
    tvrx::TJournalFilterInputs in;
    in.dialect = &db.dialect();
    in.menu = &menu;
    in.values = &values;
    in.allWarehouses = true;
    int rows = 0;
    const double report = bench::BestSeconds([&] { rows = int(tvrx::LoadLotSales(db, in, {}).size()); }, 3);
    const QString bare = QStringLiteral(
        "SELECT m.DATE_PREDM, m.NAME_PREDM, a.NAME_ARTIC, m.PARTIA, m.SROK, m.KOLC_PREDM, m.KOLC_OPL, a.EDIN_IZMER,"
        " m.VALUT_CENA, m.SUM_VALUT, m.SUMVAL_OPL, m.NALOGVALUT, m.NAL_PR_VAL, s.N4, a.CENA_VALT, m.COD_VALUT,"
        " m.ORG_PREDM, p.NAME_USER, m.NUMDOCM_PR, m.NUMDCM_DOP, m.NACENKA, m.OPLATA_SCH, a.DOP2_ARTIC"
        " FROM SCL_MOVE m JOIN SCL_ARTC a ON a.COD_ARTIC = m.NAME_PREDM AND a.ID_SCLAD = m.ID_SCLAD"
        " JOIN SCL_NAKL n ON n.UNICUM_NUM = m.UNICUM_NUM LEFT JOIN _PARTNER p ON p.N_USER = m.ORG_PREDM"
        " LEFT JOIN SCL_SROK s ON s.ARTICUL = m.NAME_PREDM AND s.ID_SCLAD = m.ID_SCLAD"
        " AND COALESCE(s.PARTIA, '') = COALESCE(m.PARTIA, '') AND ")
        + db.dialect().nullSafeEquals(QStringLiteral("s.SROK"), QStringLiteral("m.SROK"))
        + QStringLiteral(" WHERE m.TYPDOCM_PR = :out AND m.VALUT_CENA <> 0 ORDER BY m.DATE_PREDM, m.ID_SCLAD, m.NAME_PREDM,"
                         " m.PARTIA");
    int bareRows = 0;
    const double bareTime = bench::BestSeconds(
        [&] {
            mrl::db::Query q(db, bare);
            q.bind(QStringLiteral("out"), QStringLiteral("Р"));
            q.exec();
            bareRows = bench::ReadToEnd(q);
        },
        3);
    std::printf("%s\n", engine);
    bench::ReportAgainstBare("Report", report, bareTime, rows, 2.0);
    std::printf("bare rows %d\n", bareRows);
}

} // namespace

int main(int argc, char **argv)
{
    mrl::FixTimeZoneLookup(); // as the programs do at start-up
    const int lines = bench::RowsArgument(argc, argv, 1000000);
    QTemporaryDir dir;
    bench::UseTemporaryFolders(dir);
    QCoreApplication app(argc, argv);
    bench::RunOnBothEngines([lines](mrl::db::Database db, const char *engine, bool) { runLotSales(db, engine, lines); });
    return 0;
}
