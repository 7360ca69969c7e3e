// bench_goods_list_calc: the goods list's first screen with the colouring
// rules, the user calculated fields and the calculated columns shown.
//
// The demo company with N generated goods (50,000 unless --rows=N) on its
// three warehouses, on SQLite and, when the test server is configured, on
// PostgreSQL. One run each of:
//
//   With:    the window created and shown with the ten demo colouring rules,
//            its two user fields (an SQL and an expression one) and the
//            calculated columns SUMMA, CENA_NDS and KOLCH_REZERV shown, the
//            first screen painted;
//   Without: the same window and columns once the rules and the user fields
//            are gone, the calculated columns hidden.
//
// The aim is at most 1.5 times the list without them.

#include "bench/BenchArgs.h"
#include "bench/BenchEngines.h"
#include "bench/BenchGoods.h"
#include "client/ConfigType.h"
#include "client/UserCalcFields.h"
#include "clientui/RowRules.h"
#include "platform/base/TimeZone.h"
#include "platform/data/DataSet.h"
#include "platform/db/Db.h"
#include "platform/ui/DataGrid.h"
#include "server/DemoCompany.h"
#include "server/goods/DemoCatalogue.h"
#include "tvrx_cs/catalogue/GoodsList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int DefaultGoods = 50000;

// Seconds to open the window with the user fields (when there are) and the
// calculated columns shown, and paint its first screen.
double firstScreen(const mrl::db::Database &db, bool calculated, int *rows, int *shown)
{
    QElapsedTimer timer;
    timer.start();
    tvrx::TForm202 form(db);
    form.resize(1000, 700);
    mrl::data::DataSet &ds = form.table().dataSet();
    *shown = 0;
    if (calculated) {
        for (mrl::data::Field *f : ds.fields())
            if (f->name().startsWith(QLatin1String("fcalc25")) || f->name() == QLatin1String("SUMMA")
                || f->name() == QLatin1String("CENA_NDS") || f->name() == QLatin1String("KOLCH_REZERV")
                || f->name() == QLatin1String("MIN_TVRZAP") || f->name() == QLatin1String("DOP1_ARTIC")) {
                f->setVisible(true);
                ++*shown;
            }
    }
    form.show();
    QApplication::processEvents();
    form.grid()->viewport()->grab();
    *rows = ds.rowCount();
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    bench::UseOffscreenUnlessChosen();
    const int goods = bench::RowsArgument(argc, argv, DefaultGoods);
    QTemporaryDir dir;
    bench::UseTemporaryFolders(dir);
    QApplication app(argc, argv);
    mrl::FixTimeZoneLookup();

    bench::RunOnBothEngines([&](mrl::db::Database db, const char *engine, bool) {
        bench::FillGoodsCompany(db, goods);
        std::printf("%s: %d generated goods, %s rows of SCL_ARTC, %s rules, %s user fields\n", engine, goods,
                    qPrintable(db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_ARTC")).toString()),
                    qPrintable(db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_DRAW")).toString()),
                    qPrintable(db.scalar(QStringLiteral("SELECT COUNT(*) FROM scl_ConfigCalc")).toString()));
        tvrx::ForgetGridRules();
        int rows = 0, shown = 0;
        firstScreen(db, false, &rows, &shown); // the caches of both runs warm
        tvrx::ForgetGridRules();
        const double with = firstScreen(db, true, &rows, &shown);
        const int withRows = rows, withShown = shown;
        db.exec(QStringLiteral("DELETE FROM SCL_DRAW"));
        db.exec(QStringLiteral("DELETE FROM scl_ConfigCalc"));
        tvrx::ForgetGridRules();
        const double without = firstScreen(db, false, &rows, &shown);
        std::printf("First screen %d rows: with %d columns %8.2f ms, without %8.2f ms (%d rows), ratio %.2f%s\n",
                    withRows, withShown, with * 1000, without * 1000, rows, with / without,
                    with / without <= 1.5 ? "" : "  (above the aim)");
    });
    return 0;
}
