// bench_docregister: the goods-document register on a large company.
//
// The demo company and N generated documents (100,000 unless --rows=N) of 1
// to 20 lines each, written straight into the document tables of a SQLite
// file in a temporary folder, and of a PostgreSQL database when
// MAREL_TEST_PG_* name a server. Timed, best of five runs, each beside the
// bare work on the same connection:
//
//   Open:    the register created and shown on the all-documents tab,
//            default columns, actual totals on, to its first painted screen,
//            against a hand-written SELECT of the same columns and rows plus
//            the totals' GROUP BY, read through the plain query;
//   Two of three: the same with the filter on two of the three warehouses;
//   Figures: the all-documents tab with the row figures of bills' start
//            sums, stamps, payment names, lot tax sums, tax conditions and
//            the five point sums shown, against the same bare work.
//
// The screen is painted once an open, by the events the show posted, as the
// program's event loop paints it (bench::PaintPending). The process starts
// as tvrx_cs does: its heap settings (--system-heap leaves glibc's), its
// application object and time-zone look-up. The aim for each is at most 2
// times the bare work.

#include "bench/BenchArgs.h"
#include "bench/BenchPaint.h"
#include "bench/BenchCompany.h"
#include "clientui/MarelApplication.h"
#include "platform/base/Allocator.h"
#include "platform/base/TimeZone.h"
#include "platform/db/Db.h"
#include "platform/db/testing/TestDatabases.h"
#include "server/DemoCompany.h"
#include "server/GeneratedDocuments.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/DocRegisterWindow.h"
#include "platform/ui/DataGrid.h"

#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int DefaultDocuments = 100000;

// MAREL_BENCH_SHOTS names a folder: each step's window is saved there as it
// was painted, to compare the look of two builds.
void saveShot(QWidget &form, const char *engine, const char *step)
{
    static const QString folder = qEnvironmentVariable("MAREL_BENCH_SHOTS");
    if (!folder.isEmpty())
        form.grab().save(QStringLiteral("%1/%2-%3.png").arg(folder, QLatin1String(engine), QLatin1String(step)));
}

void run(const char *engine, mrl::db::Database db, int documents)
{
    srv::FillDemoCompany(db);
    QList<int> warehouses;
    {
        mrl::db::Query q(db, QStringLiteral("SELECT ID_SCLAD FROM SCLAD_R ORDER BY ID_SCLAD"));
        q.exec();
        while (q.next())
            warehouses << q.value(0).toInt();
    }
    // After the demo's own documents, which other tables refer to.
    srv::AddGeneratedDocuments(db, documents);
    db.exec(QStringLiteral("ANALYZE"));

    tvrx::TFilterMenuState menu;
    menu.SetEnabled(QStringLiteral("N66"), false); // no date filter: every document
    tvrx::TOtborValues values;
    for (const bool all : {true, false}) {
        QStringList ids;
        for (int i = 0; i < 2 && i < warehouses.size(); ++i)
            ids << QString::number(warehouses.at(i));
        auto inputs = [&] {
            tvrx::TDocFilterInputs in;
            in.dialect = &db.dialect();
            in.menu = &menu;
            in.values = &values;
            in.allWarehouses = all;
            in.warehouseIds = ids;
            return in;
        };
        int rows = 0;
        const double open = bench::BestSeconds([&] {
            tvrx::TForm100 form(db, inputs, [](const QString &) { return true; });
            form.resize(1000, 700);
            form.show();
            bench::PaintPending(form.list()->viewport());
            rows = form.list()->model()->rowCount();
            saveShot(form, engine, all ? "open" : "two-of-3");
        });
        const QString where = all ? QString() : QStringLiteral(" WHERE ID_SCLAD IN (%1)").arg(ids.join(QLatin1Char(',')));
        const double bare = bench::BestSeconds([&] {
            mrl::db::Query q(db, QStringLiteral("SELECT UNICUM_NUM, TYPE_DOC, N_PLAT_POR, DOPN_SCHET, DATE_P_POR,"
                                                " ORGANIZNKL, SUM_POR, OPLATA_SCH, CHAST_OPLT, VOZVRAT_PR, VID_DOC,"
                                                " OTMETKA, CONTRLDATE, L_CP2_PLAT FROM SCL_NAKL")
                                     + where + QStringLiteral(" ORDER BY DATE_P_POR, N_PLAT_POR, UNICUM_NUM"));
            q.exec();
            while (q.next())
                for (int c = 0; c < 14; ++c)
                    q.value(c);
            mrl::db::Query t(db, QStringLiteral("SELECT TYPE_DOC, COUNT(*), SUM(SUM_POR), SUM(SUM_ROZN) FROM SCL_NAKL")
                                     + where + QStringLiteral(" GROUP BY TYPE_DOC"));
            t.exec();
            while (t.next())
                t.value(2);
        });
        std::printf("%-10s ", engine);
        bench::ReportAgainstBare(all ? "Open" : "Two of 3", open, bare, rows, 2.0);
        std::fflush(stdout);
        if (!all)
            continue;
        const double figures = bench::BestSeconds([&] {
            tvrx::TForm100 form(db, inputs, [](const QString &) { return true; });
            for (const char *name : {"NachStoimSCH", "NKolichMarok", "STRNLGREG", "NAMEP_USER", "srok_n9", "SumBall1",
                                     "SumBall2", "SumBall3", "SumBall4", "SumBall5"})
                form.listData().fieldByName(QLatin1String(name)).setVisible(true);
            form.resize(1000, 700);
            form.show();
            bench::PaintPending(form.list()->viewport());
            rows = form.list()->model()->rowCount();
        });
        std::printf("%-10s ", engine);
        bench::ReportAgainstBare("Figures", figures, bare, rows, 2.0);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    bench::UseOffscreenUnlessChosen();
    if (!bench::FlagArgument(argc, argv, "--system-heap"))
        mrl::base::KeepLargeBlocksInTheHeap();
    mrl::FixTimeZoneLookup(); // as the programs do at start-up
    const int documents = bench::RowsArgument(argc, argv, DefaultDocuments);
    QTemporaryDir dir;
    bench::UseTemporaryFolders(dir);
    tvrx::TMarelApplication app(argc, argv);
    for (const mrl::db::Engine engine : {mrl::db::Engine::SQLite, mrl::db::Engine::PostgreSQL}) {
        mrl::dbtest::ScratchDatabase scratch(engine);
        if (!scratch.isAvailable())
            continue;
        schema::CreateCompanyDatabase(scratch.db(), schema::CompanySchemaFolder());
        run(engine == mrl::db::Engine::SQLite ? "SQLite" : "PostgreSQL", scratch.db(), documents);
    }
    return 0;
}
