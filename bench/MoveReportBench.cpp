// bench_move_report: the goods movement report on a million movement lines.
//
// The company of bench/BenchMovementLines.h (1,000,000 lines, 20,000
// articles in 5 warehouses, twelve months; --rows=N for another count) on
// SQLite in a temporary file and, when MAREL_TEST_PG_HOST, _PORT, _USER and
// _PASSWORD name a server, on PostgreSQL in a database it creates and
// drops. Timed, best of five runs, on the same connection:
//
//   Report: "Отчет о движении товарно-материальных ценностей" with
//           quantities, accounting and actual sums, sorted by group, for
//           two warehouses and the second half of the year, from OK to the
//           filled table in the journal's grid;
//   RunOnly: the same report's queries and rows without the window;
//   Bare:   the aggregate SQL of the same rows: the catalogue rows, and
//           the quantity and sums per article, warehouse and kind before
//           and within the period, read to their end.
//
// The aim is the report within 2 times the bare aggregates. The process
// starts as tvrx_cs does (its heap settings and application object;
// --system-heap for glibc's own heap).

#include "bench/BenchArgs.h"
#include "bench/BenchCompany.h"
#include "bench/BenchEngines.h"
#include "bench/BenchMovementLines.h"
#include "clientui/MarelApplication.h"
#include "platform/base/Allocator.h"
#include "platform/data/DataSet.h"
#include "platform/db/Db.h"
#include "platform/db/testing/TestDatabases.h"
#include "platform/ui/DataGrid.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/MovementJournal.h"
#include "tvrx_cs/reports/movement/MoveReportDialog.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void runMoveReport(mrl::db::Database &db, const char *engine, int lineCount)
{
    const QDate start = QDate(2026, 1, 1);
    const QList<int> warehouses = bench::FillMovementLines(db, engine, lineCount, start);

    tvrx::TFilterMenuState menu;
    tvrx::TOtborValues values;
    values.DateFrom = QDate(2026, 7, 1);
    values.DateTo = QDate(2026, 12, 31);
    const QStringList chosen{QString::number(warehouses.at(0)), QString::number(warehouses.at(1))};
    tvrx::TForm102::Services s;
    s.db = db;
    s.inputs = [&] {
        tvrx::TJournalFilterInputs in;
        in.dialect = &db.dialect();
        in.menu = &menu;
        in.values = &values;
        in.warehouseIds = chosen;
        return in;
    };
    s.filterMenu = [&menu]() -> tvrx::IFilterMenu & { return menu; };
    s.filterValues = [&values]() -> tvrx::TOtborValues & { return values; };
    s.allowed = [](const QString &) { return true; };
    s.showUchPrices = [] { return true; };
    s.showBalls = [](int) { return true; };
    tvrx::TForm102 form(s);
    form.resize(1000, 700);
    form.show();
    QApplication::processEvents();
    tvrx::TSetMoveOtchet dialog(form);
    tvrx::TMoveReportOptions &o = dialog.options();
    o.SetFlag(QStringLiteral("Nsum"), true);
    o.SetChoice(QStringLiteral("SortOtchet"), 0);
    o.SetFlag(QStringLiteral("CheckBoxPgroup"), false);
    int rows = 0;
    const double report = bench::BestSeconds([&] {
        dialog.BuildReport(8);
        QApplication::processEvents();
        form.grid()->viewport()->grab();
        rows = tvrx::MoveReportTable(form)->recordCount();
    });

    // The report's own work without the window: the queries and the rows.
    int modelRows = 0;
    const double model = bench::BestSeconds([&] {
        tvrx::TMoveReportRun run;
        run.db = db;
        run.inputs = s.inputs();
        run.options = o;
        modelRows = int(tvrx::RunMoveReport(run).rows.size());
    });

    const QString ids = chosen.join(u',');
    const QString catalogue = QStringLiteral("SELECT COD_ARTIC, ID_SCLAD, NAME_ARTIC, EDIN_IZMER, NGROUP_TVR, NGROUP_TV2,"
                                             " DOP2_ARTIC, EDN_V_UPAK, CENA_ARTIC, UCHET_CENA, UCHET_0_C, NACH_KOLCH"
                                             " FROM SCL_ARTC WHERE ID_SCLAD IN (%1)").arg(ids);
    const QString sums = QStringLiteral("SELECT NAME_PREDM, ID_SCLAD, TYPDOCM_PR, SUM(KOLC_PREDM), SUM(SUM_PREDM), SUM(SUM_UCHET)"
                                        " FROM SCL_MOVE WHERE ID_SCLAD IN (%1) AND TYPDOCM_PR <> :bill AND %2"
                                        " GROUP BY NAME_PREDM, ID_SCLAD, TYPDOCM_PR").arg(ids);
    const QDateTime from(values.DateFrom, QTime(0, 0)), to(values.DateTo.addDays(1), QTime(0, 0));
    int bareRows = 0;
    const double bare = bench::BestSeconds([&] {
        bareRows = 0;
        mrl::db::Query c(db, catalogue);
        c.exec();
        bareRows += bench::ReadToEnd(c);
        mrl::db::Query before(db, sums.arg(QStringLiteral("DATE_PREDM < :a")));
        before.bindAll({{QStringLiteral("bill"), QStringLiteral("С")}, {QStringLiteral("a"), from}});
        before.exec();
        bareRows += bench::ReadToEnd(before);
        mrl::db::Query in(db, sums.arg(QStringLiteral("DATE_PREDM >= :a AND DATE_PREDM < :b")));
        in.bindAll({{QStringLiteral("bill"), QStringLiteral("С")}, {QStringLiteral("a"), from}, {QStringLiteral("b"), to}});
        in.exec();
        bareRows += bench::ReadToEnd(in);
    });
    std::printf("%s\n", engine);
    bench::ReportAgainstBare("Report", report, bare, rows, 2.0);
    bench::ReportAgainstBare("RunOnly", model, bare, modelRows, 2.0);
}

} // namespace

int main(int argc, char **argv)
{
    bench::UseOffscreenUnlessChosen();
    if (!bench::FlagArgument(argc, argv, "--system-heap"))
        mrl::base::KeepLargeBlocksInTheHeap();
    const int lines = bench::RowsArgument(argc, argv, 1000000);
    QTemporaryDir dir;
    bench::UseTemporaryFolders(dir);
    tvrx::TMarelApplication app(argc, argv);
    bench::RunOnBothEngines([lines](mrl::db::Database db, const char *engine, bool) { runMoveReport(db, engine, lines); });
    return 0;
}
