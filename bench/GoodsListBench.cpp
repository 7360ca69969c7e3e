// bench_goods_list: the goods list TForm202 on a large catalogue.
//
// A demo company with N generated goods (50,000 unless --rows=N) on its three
// warehouses is made in a SQLite file of a temporary folder. Timed, best of
// five runs, each beside the bare load of the same query text and
// parameters into a data set on the same connection:
//
//   Open:    the window created and shown with its first screen painted;
//   Filter:  a balance filter (actual balance above 100) set and the list
//            rebuilt and painted;
//   Re-sort: the order by name chosen and the list rebuilt and painted.
//
// The screen is painted once a step, by the events the step posted, as the
// program's event loop paints it (bench::PaintPending). The aim for each is
// at most 1.5 times the bare load.
//
// --shot=PREFIX saves the window after its last open and after the re-sort
// (PREFIX-open.png, PREFIX-sort.png), to compare two builds' pixels.
//
// The process starts as tvrx_cs does: its heap keeps large blocks
// (--system-heap leaves glibc's defaults, whose moving mmap threshold made
// some runs fault in every open's column storage and others in none) and
// its application object.

#include "bench/BenchArgs.h"
#include "bench/BenchCompany.h"
#include "bench/BenchGoods.h"
#include "bench/BenchPaint.h"
#include "Schema/SchemaCreate.h"
#include "clientui/MarelApplication.h"
#include "platform/base/Allocator.h"
#include "platform/base/TimeZone.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Db.h"
#include "platform/ui/DataGrid.h"
#include "server/DemoCompany.h"
#include "server/goods/DemoCatalogue.h"
#include "tvrx_cs/catalogue/GoodsList.h"
#include "client/ConfigType.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr int DefaultGoods = 50000;

void paintGoods(tvrx::TForm202 &form)
{
    bench::PaintPending(form.grid()->viewport());
}

// The same text and parameters the window ran, loaded into a bare data set.
double bareLoad(mrl::db::Database db, const tvrx::GoodsQuery &query, int *rows)
{
    return bench::BestSeconds([&] {
        mrl::data::SqlDataSet ds(db, query.sql);
        for (auto it = query.params.cbegin(); it != query.params.cend(); ++it)
            ds.setParam(it.key(), it.value());
        ds.open();
        *rows = ds.rowCount();
    });
}

} // namespace

int main(int argc, char **argv)
{
    bench::UseOffscreenUnlessChosen();
    if (!bench::FlagArgument(argc, argv, "--system-heap"))
        mrl::base::KeepLargeBlocksInTheHeap();
    const int goods = bench::RowsArgument(argc, argv, DefaultGoods);
    const QString shot = QString::fromLocal8Bit(bench::TextArgument(argc, argv, "--shot="));
    QTemporaryDir dir;
    bench::UseTemporaryFolders(dir);
    tvrx::TMarelApplication app(argc, argv);
    mrl::FixTimeZoneLookup();

    mrl::db::Database db = bench::CreateCompanyFile(dir);
    bench::FillGoodsCompany(db, goods);
    std::printf("%d generated goods, %s rows of SCL_ARTC on %lld warehouses\n", goods,
                qPrintable(db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_ARTC")).toString()),
                static_cast<long long>(tvrx::Config().warehouseIds.size()));

    int rows = 0;
    tvrx::GoodsQuery query;
    const double open = bench::BestSeconds([&] {
        tvrx::TForm202 form(db);
        form.resize(1000, 700);
        form.show();
        paintGoods(form);
        query = form.table().query();
        rows = form.table().dataSet().rowCount();
        if (!shot.isEmpty())
            form.grab().save(shot + QStringLiteral("-open.png"));
    });
    int bareRows = 0;
    bench::ReportAgainstBare("Open", open, bareLoad(db, query, &bareRows), rows);

    tvrx::TForm202 form(db);
    form.resize(1000, 700);
    form.show();
    paintGoods(form);
    const double filter = bench::BestSeconds([&] {
        form.state().filter.OtborFact = 0;
        form.state().filter.OtborZnak = 0;
        form.state().filter.OtborVal = QStringLiteral("100");
        form.BuildGoodsQuery();
        paintGoods(form);
    });
    bench::ReportAgainstBare("Filter", filter, bareLoad(db, form.table().query(), &bareRows), form.table().dataSet().rowCount());

    form.state().filter.clear();
    const double sort = bench::BestSeconds([&] {
        form.state().sortIndex = 1;
        form.BuildGoodsQuery();
        paintGoods(form);
    });
    if (!shot.isEmpty())
        form.grab().save(shot + QStringLiteral("-sort.png"));
    bench::ReportAgainstBare("Re-sort", sort, bareLoad(db, form.table().query(), &bareRows), form.table().dataSet().rowCount());
    form.close();
    db.remove();
    return 0;
}
