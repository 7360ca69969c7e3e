// bench_grid: what the grid adds to a data set on a large list.
//
// A list-like table of 12 columns (codes, Russian names, prices and
// quantities, dates, a flag) is filled with N rows (50,000 unless --rows=N)
// in a SQLite file of a temporary folder. Timed, best of five runs:
//
//   Load:    an SqlDataSet opened on "SELECT * FROM BENCH_LIST" (every row);
//   Open:    the same, then a DataGrid of 1000 x 700 shown over it with its
//            first screen painted (the grid as a window opens a list);
//   Sort:    a sort of the open data set by the name, first screen painted;
//   Scroll:  fifty pages down, each page painted (time per page).
//
// The summary gives Open against Load; the aim is at most 1.5 times.

#include "bench/BenchArgs.h"
#include "platform/base/TimeZone.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Db.h"
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

using mrl::db::ConnectionParams;
using mrl::db::Database;

namespace {

constexpr int DefaultRows = 50000;
constexpr int Repetitions = 5;
constexpr int ScrollPages = 50;
constexpr double Aim = 1.5;
constexpr int InsertBatch = 40; // rows per INSERT

const QString Select = QStringLiteral("SELECT * FROM BENCH_LIST");

void fillList(Database &db, int rows)
{
    db.exec(QStringLiteral(
        "CREATE TABLE BENCH_LIST (ID INTEGER PRIMARY KEY, CODE VARCHAR(20), NAME VARCHAR(80),"
        " UNIT VARCHAR(10), PRICE DOUBLE PRECISION, PRICE_OPT DOUBLE PRECISION, QTY DOUBLE PRECISION,"
        " RESERVED DOUBLE PRECISION, DATE_IN DATE, DATE_OUT DATE, GROUP_NAME VARCHAR(40), ACTIVE BOOLEAN)"));
    const QStringList words = {QStringLiteral("Молоко"), QStringLiteral("Хлеб"), QStringLiteral("Сыр"),
                               QStringLiteral("Масло"), QStringLiteral("Кефир"), QStringLiteral("Творог")};
    const QStringList groups = {QStringLiteral("Молочные"), QStringLiteral("Хлебные"), QStringLiteral("Прочие")};
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    for (int from = 0; from < rows; from += InsertBatch) {
        const int count = std::min(InsertBatch, rows - from);
        QStringList tuples;
        mrl::db::Params params;
        for (int k = 0; k < count; ++k) {
            const int i = from + k;
            const QString p = QStringLiteral("r%1_").arg(k);
            tuples << QStringLiteral("(:%1id, :%1code, :%1name, :%1unit, :%1price, :%1opt, :%1qty, :%1res,"
                                     " :%1din, :%1dout, :%1grp, :%1act)")
                          .arg(p);
            params.insert(p + "id", i + 1);
            params.insert(p + "code", QStringLiteral("A-%1").arg(i, 6, 10, QChar(u'0')));
            params.insert(p + "name", QStringLiteral("%1 %2 в упаковке №%3")
                                          .arg(words[i % words.size()], words[(i / 7) % words.size()])
                                          .arg((i * 7919) % 100000));
            params.insert(p + "unit", QStringLiteral("шт"));
            params.insert(p + "price", double((i * 37) % 10000) / 100.0);
            params.insert(p + "opt", double((i * 31) % 9000) / 100.0);
            params.insert(p + "qty", double(i % 500) / 4.0);
            params.insert(p + "res", double(i % 17));
            params.insert(p + "din", QDate(2024, 1, 1).addDays(i % 700));
            params.insert(p + "dout", i % 5 ? QVariant(QDate(2025, 1, 1).addDays(i % 300)) : QVariant());
            params.insert(p + "grp", groups[i % groups.size()]);
            params.insert(p + "act", i % 3 != 0);
        }
        db.exec(QStringLiteral("INSERT INTO BENCH_LIST VALUES %1").arg(tuples.join(QStringLiteral(", "))), params);
    }
    tx.commit();
}

double seconds(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Paints what the grid shows now, as the window system would.
void paint(mrl::ui::DataGrid &grid)
{
    QApplication::processEvents();
    grid.viewport()->grab();
}

} // namespace

int main(int argc, char **argv)
{
    bench::UseOffscreenUnlessChosen();
    const int rows = bench::RowsArgument(argc, argv, DefaultRows);
    QApplication app(argc, argv);
    mrl::FixTimeZoneLookup();

    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    ConnectionParams p;
    p.engine = mrl::db::Engine::SQLite;
    p.path = QDir(folder.path()).filePath(QStringLiteral("bench_grid.db"));
    p.createIfMissing = true;
    Database db = Database::open(p, QStringLiteral("bench_grid"));
    std::printf("filling %d rows...\n", rows);
    fillList(db, rows);

    double load = 1e100, open = 1e100, sort = 1e100, scroll = 1e100;
    for (int run = 0; run < Repetitions; ++run) {
        mrl::data::SqlDataSet ds(db, Select);
        mrl::ui::DataGrid grid;
        grid.resize(1000, 700);
        // The load alone, just before, so that both see the same caches.
        load = std::min(load, [&] {
            mrl::data::SqlDataSet alone(db, Select);
            return seconds([&] { alone.open(); });
        }());
        open = std::min(open, seconds([&] {
            ds.open();
            grid.setDataSet(&ds);
            grid.show();
            paint(grid);
        }));
        sort = std::min(sort, seconds([&] {
            ds.setSort({{QStringLiteral("NAME"), false}});
            paint(grid);
        }));
        scroll = std::min(scroll, seconds([&] {
                              for (int page = 0; page < ScrollPages; ++page) {
                                  QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
                                  QApplication::sendEvent(&grid, &key);
                                  paint(grid);
                              }
                          }) / ScrollPages);
        if (run == 0)
            std::printf("rows in grid: %d, current row after scrolling: %d\n", grid.model()->rowCount(),
                        ds.currentRow());
    }

    std::printf("\n%-28s %10s\n", "step", "best, ms");
    std::printf("%-28s %10.1f\n", "Load (data set only)", load * 1000);
    std::printf("%-28s %10.1f\n", "Open (load + grid + paint)", open * 1000);
    std::printf("%-28s %10.1f\n", "Sort by NAME + paint", sort * 1000);
    std::printf("%-28s %10.2f\n", "Scroll, per page", scroll * 1000);
    const double ratio = open / load;
    std::printf("\nOpen / Load = %.2f (aim <= %.1f): %s\n", ratio, Aim, ratio <= Aim ? "met" : "NOT met\n");
    db.remove();
    return 0;
}
