// bench_kits: the kit reference on a large catalogue.
//
// 20,000 goods and 2,000 kits of 5 components each, written straight into
// the tables of a SQLite file in a temporary folder, and of a PostgreSQL
// database when MAREL_TEST_PG_* name a server. Timed, best of five runs, on
// one connection:
//
//   Window: the kit window opened with "Показывать остаток, цены и
//           количество комплектов" on: the kit list, the counts and prices
//           of every kit, the contents of the first;
//   Bare:   the grouped read of the same components, every column read.
//
// The aim is at most 1.5 times the bare read.

#include "bench/BenchArgs.h"
#include "bench/BenchEngines.h"

#include "tvrx_cs/goodscard/KitWindows.h"

#include "client/ConfigType.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kGoods = 20000, kKits = 2000, kComponents = 5;
constexpr double kAim = 1.5;

void fill(mrl::db::Database db)
{
    db.exec(QStringLiteral("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (1, 'Основной')"));
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    db.begin(mrl::db::TxMode::Write);
    db.exec(numbers.arg(kGoods) +
            QStringLiteral("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, KON_KOLCH, REZ_KOLCH, CENA_ARTIC,"
                           " CENA_BZNAL, NGROUP_TVR) SELECT CAST(100000 + i AS VARCHAR(20)), 1, 'Товар ' || CAST(i AS VARCHAR(10)),"
                           " i % 500, i % 500, 10 + i % 90, 11 + i % 90, 'Группа' FROM n"));
    // Kit k takes five goods spread over the catalogue; every tenth is a recipe.
    db.exec(numbers.arg(kKits * kComponents) +
            QStringLiteral("INSERT INTO SCL_CMPL (NAMECOMPL, ARTICTOVAR, KOLCHTOVAR, ID_SCLAD)"
                           " SELECT 'Комплект ' || CAST(100000 + (i - 1) / %1 AS VARCHAR(10)),"
                           " CAST(100000 + 1 + ((i - 1) * 7919) % %2 AS VARCHAR(20)),"
                           " CASE WHEN ((i - 1) / %1) % 10 = 0 AND (i - 1) % %1 > 0 THEN -(1 + i % 3) ELSE 1 + i % 4 END, 1"
                           " FROM n")
                .arg(kComponents)
                .arg(kGoods));
    db.commit();
    db.exec(QStringLiteral("ANALYZE"));
}

void runEngine(mrl::db::Database db, const char *engine)
{
    std::fprintf(stderr, "filling %s...\n", engine);
    fill(db);
    int kits = 0, rows = 0;
    const double window = bench::BestSeconds([&] {
        tvrx::TComplectTovar w(db, {}, {});
        kits = int(w.listedKits().size());
    });
    // The window's reads without the window: where the rest of its time goes.
    const double reads = bench::BestSeconds([&] {
        tvrx::card::TKitBook book(db, {}, {});
        kits = int(book.kitList({}, true).names.size());
    });
    const double bare = bench::BestSeconds([&] {
        tvrx::card::TKitBook book(db, {}, {});
        mrl::db::Params p;
        mrl::db::Query q(db, book.kitComponentsSql({}, p));
        q.bindAll(p);
        q.exec();
        rows = 0;
        while (q.next()) {
            ++rows;
            for (int c = 0; c < 6; ++c)
                (void)q.value(c);
        }
    });
    std::printf("%-10s %6d kits %7d rows  window %8.1f ms  (its reads %8.1f ms)  bare read %8.1f ms  ratio %.2f  %s\n",
                engine, kits, rows, window * 1000, reads * 1000, bare * 1000, window / bare,
                window / bare <= kAim ? "within 1.5x" : "NOT within 1.5x");
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir folders;
    bench::UseTemporaryFolders(folders);
    bench::UseOffscreenUnlessChosen();
    QApplication app(argc, argv);
    tvrx::Config().clientFolder = folders.path();
    try {
        bench::RunOnBothEngines([](mrl::db::Database db, const char *engine, bool) { runEngine(db, engine); });
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_kits: %s\n", e.what());
        return 1;
    }
    return 0;
}
