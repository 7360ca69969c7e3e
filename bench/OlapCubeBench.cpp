// bench_olap_cube: "Оплаты товаров по кварталам" on a million goods lines.
//
// The movement-lines company (50,000 documents of 20 lines, 1,000,000
// SCL_MOVE lines, --rows=N for another count; 500 organisations) with
// contact types, own-firm letters, control dates and paid sums, on SQLite
// in a temporary file and, when MAREL_TEST_PG_HOST, _PORT, _USER and
// _PASSWORD name a server, on PostgreSQL in a database it creates and
// drops. Timed, best of five runs, on the same connection:
//
//   Window:   the report's window opened as the menu opens it (the
//             goods-document data module read for an empty filter into a
//             new cube, the stored layout computed) and painted offscreen;
//   Expanded: in that window the four measures shown and every node of
//             both axes expanded, computed and painted again (no database);
//   Bare:     the layout's cells grouped by the server from the documents
//             and their lines, read to their end.
//
// The expanded window's cells per organisation type, organisation, year
// and quarter are compared with the bare grouping's. The aim is the window
// within 2 times the bare grouping.

#include "bench/BenchArgs.h"
#include "bench/BenchCompany.h"
#include "bench/BenchEngines.h"
#include "bench/BenchMovementLines.h"
#include "platform/db/Db.h"
#include "tvrx_cs/core/model/FilterItems.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "platform/ui/PivotGrid.h"
#include "tvrx_cs/printforms/olap/cubes/ReportView.h"
#include "tvrx_cs/printforms/olap/model/OlapDataModules.h"

#include <QApplication>
#include <QHash>
#include <QTemporaryDir>

#include <chrono>

#include <array>
#include <cmath>
#include <cstdio>

namespace {

constexpr int DefaultLines = 1000000;

using Cells = QHash<QString, std::array<double, 4>>;

QString cellKey(const QString &type, const QString &org, int year, int quarter)
{
    return type + QLatin1Char('\t') + org + QLatin1Char('\t') + QString::number(year) + QLatin1Char('\t')
           + QString::number(quarter);
}

void olapBenchFill(mrl::db::Database &db, const char *engine, int lineCount)
{
    bench::FillMovementLines(db, engine, lineCount, QDate(2025, 1, 1));
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    const mrl::db::Dialect &d = db.dialect();
    // Buyers, suppliers and dealers; a control date two weeks on; a third
    // of each document paid by its odd lines.
    db.exec(QStringLiteral("UPDATE _PARTNER SET CP_2 = CASE WHEN NAME_USER LIKE '%0»' THEN 'ПОСТАВЩИК'"
                           " WHEN NAME_USER LIKE '%5»' THEN 'ДИЛЕР' ELSE 'ПОКУПАТЕЛЬ' END,"
                           " MY_ORGANIZ = CASE WHEN NAME_USER LIKE '%0»' THEN 'Т' ELSE 'К' END"));
    db.exec(QStringLiteral("UPDATE SCL_NAKL SET CONTRLDATE = %1").arg(d.addDays(QStringLiteral("DATE_P_POR"), QStringLiteral("14"), false)));
    db.exec(QStringLiteral("UPDATE SCL_MOVE SET SUM_OPL = CASE WHEN NUM_PREDMT % 2 = 1 THEN SUM_PREDM / 3 ELSE 0 END"));
    tx.commit();
    if (db.engine() == mrl::db::Engine::PostgreSQL)
        db.exec(QStringLiteral("ANALYZE"));
}

// The program's goods-document module over the bench's connection and an empty filter.
class OlapBenchModule : public tvrx::ICubeDataModule {
public:
    explicit OlapBenchModule(mrl::db::Database db)
        : m_module(
              [this] {
                  tvrx::TRegisterFilterSession s;
                  s.menu = &m_menu;
                  s.values = &m_values;
                  s.allWarehouses = true;
                  return s;
              },
              [db] { return db; })
    {
        m_menu.SetEnabled(QLatin1String(tvrx::filter_item::DatesOff), false);
    }
    mrl::db::ResultTable Open() override { return m_module.Open(); }
    QHash<QString, QString> Captions() const override { return m_module.Captions(); }

private:
    tvrx::TFilterMenuState m_menu;
    tvrx::TOtborValues m_values;
    tvrx::TdmMoveRpt m_module;
};

// Shows the window's pending changes and paints it once.
void olapBenchPaint(QWidget *window)
{
    QApplication::processEvents();
    (void)window->grab();
}

double olapBenchSeconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The expanded result's cells of each organisation type, organisation, year and quarter.
Cells olapBenchPivotCells(const mrl::pivot::PivotResult &r)
{
    auto pathOf = [](const mrl::pivot::PivotHeaderLine &line) {
        QStringList path;
        for (const mrl::pivot::PivotHeaderCell &c : line.cells) {
            if (c.kind == mrl::pivot::PivotHeaderCell::Total)
                return QStringList();
            if (c.kind == mrl::pivot::PivotHeaderCell::Value)
                path = c.path;
        }
        return path;
    };
    const QStringList fields = {"Income", "Outcome", "Income_opl", "Outcome_opl"};
    Cells cells;
    for (int row = 0; row < int(r.rows.lines.size()); ++row) {
        const QStringList rowPath = pathOf(r.rows.lines[std::size_t(row)]);
        const int m = r.rows.lines[std::size_t(row)].measure;
        if (rowPath.size() != 2 || m < 0)
            continue;
        const int field = int(fields.indexOf(r.measures.at(m).field));
        for (int col = 0; col < int(r.columns.lines.size()); ++col) {
            const QStringList colPath = pathOf(r.columns.lines[std::size_t(col)]);
            if (colPath.size() != 2 || !r.hasValue(row, col))
                continue;
            cells[cellKey(rowPath[0], rowPath[1], colPath[0].toInt(), colPath[1].section(QLatin1Char(' '), 0, 0).toInt())]
                 [std::size_t(field)] = r.value(row, col);
        }
    }
    return cells;
}

void runOlapCube(mrl::db::Database &db, const char *engine, int lineCount)
{
    olapBenchFill(db, engine, lineCount);
    tvrx::RegisterCubeDataModule(QStringLiteral("TdmMoveRpt"), [db] { return std::make_unique<OlapBenchModule>(db); });

    double opened = 1e30, expanded = 1e30;
    int rows = 0;
    Cells pivotCells;
    for (int run = 0; run < 5; ++run) {
        auto start = std::chrono::steady_clock::now();
        tvrx::TvReportView *w = tvrx::OpenCubeReport(QStringLiteral("TLink1ToMoveCube"), nullptr);
        olapBenchPaint(w);
        opened = std::min(opened, olapBenchSeconds(start));

        start = std::chrono::steady_clock::now();
        mrl::ui::PivotGrid *grid = w->grid();
        mrl::pivot::PivotSlice &slice = grid->slice();
        for (int m = 0; m < slice.measures().size(); ++m)
            slice.setMeasureVisible(m, true);
        slice.setAllCollapsed(mrl::pivot::PivotAxis::Rows, false);
        slice.setAllCollapsed(mrl::pivot::PivotAxis::Columns, false);
        grid->refresh();
        olapBenchPaint(w);
        expanded = std::min(expanded, olapBenchSeconds(start));

        rows = grid->cube()->rowCount();
        if (run == 0)
            pivotCells = olapBenchPivotCells(grid->result());
        delete w; // the last window frees the cube
    }
    tvrx::UnregisterCubeDataModule(QStringLiteral("TdmMoveRpt"));

    const mrl::db::Dialect &d = db.dialect();
    const QString sql =
        QStringLiteral("SELECT type_org, ORGANIZNKL, %1, %2,"
                       " SUM(CASE WHEN kind = :in THEN sum_por ELSE 0 END), SUM(CASE WHEN kind = :out THEN sum_por ELSE 0 END),"
                       " SUM(CASE WHEN kind = :in THEN paid ELSE 0 END), SUM(CASE WHEN kind = :out THEN paid ELSE 0 END)"
                       " FROM (SELECT _partner.MY_ORGANIZ type_org, n.ORGANIZNKL, n.DATE_P_POR, n.SUM_POR sum_por,"
                       " n.TYPE_DOC kind, SUM(m.SUM_OPL) paid FROM _PARTNER _partner"
                       " JOIN SCL_NAKL n ON _partner.N_USER = n.BRIEFORG JOIN SCL_MOVE m ON m.UNICUM_NUM = n.UNICUM_NUM"
                       " GROUP BY n.UNICUM_NUM, _partner.MY_ORGANIZ, n.ORGANIZNKL, n.DATE_P_POR, n.SUM_POR, n.TYPE_DOC) docs"
                       " GROUP BY type_org, ORGANIZNKL, %1, %2")
            .arg(d.datePart(mrl::db::Dialect::DatePart::Year, QStringLiteral("DATE_P_POR")),
                 d.datePart(mrl::db::Dialect::DatePart::Quarter, QStringLiteral("DATE_P_POR")));
    Cells bareCells;
    const double bare = bench::BestSeconds([&] {
        bareCells.clear();
        mrl::db::Query q(db, sql);
        q.bind(QStringLiteral("in"), QStringLiteral("П"));
        q.bind(QStringLiteral("out"), QStringLiteral("Р"));
        q.exec();
        while (q.next())
            bareCells[cellKey(q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt())] = {
                q.value(4).toDouble(), q.value(5).toDouble(), q.value(6).toDouble(), q.value(7).toDouble()};
    });

    int differing = 0;
    for (auto it = bareCells.cbegin(); it != bareCells.cend(); ++it) {
        const std::array<double, 4> mine = pivotCells.value(it.key());
        for (int i = 0; i < 4; ++i)
            if (std::abs(mine[std::size_t(i)] - it.value()[std::size_t(i)]) > 0.005)
                ++differing;
    }
    if (pivotCells.size() != bareCells.size())
        ++differing;
    std::printf("%s (%d documents, %lld cells, %s)\n", engine, rows, static_cast<long long>(bareCells.size()),
                differing == 0 ? "cells equal" : "CELLS DIFFER");
    bench::ReportAgainstBare("Window", opened, bare, rows, 2.0);
    bench::ReportAgainstBare("Expanded", expanded, bare, rows, 2.0);
}

} // namespace

int main(int argc, char **argv)
{
    const int lines = bench::RowsArgument(argc, argv, DefaultLines);
    QTemporaryDir dir;
    bench::UseTemporaryFolders(dir);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::RunOnBothEngines([lines](mrl::db::Database db, const char *engine, bool) { runOlapCube(db, engine, lines); });
    return 0;
}
