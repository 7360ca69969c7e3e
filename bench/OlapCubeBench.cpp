// bench_olap_cube: "Оплаты товаров по кварталам" on a million goods lines.
//
// The movement-lines company (50,000 documents of 20 lines, 1,000,000
// SCL_MOVE lines, --rows=N for another count; 500 organisations) with
// contact types, own-firm letters, control dates and paid sums, on SQLite
// in a temporary file and, when MAREL_TEST_PG_HOST, _PORT, _USER and
// _PASSWORD name a server, on PostgreSQL in a database it creates and
// drops. Timed, best of five runs, on the same connection:
//
//   Module: the goods-document data module opened for an empty filter (its
//           rows with their calculated fields), then its Income, Outcome,
//           Income_opl and Outcome_opl summed per organisation type,
//           organisation, year and quarter in one pass: the layout's cells;
//   Bare:   the same cells grouped by the server from the documents and
//           their lines, read to their end.
//
// The cells of both are compared. The aim is the module within 2 times the
// bare grouping. The pivot grid's own work (headers, painting) is not in
// the module's figure.

#include "bench/BenchArgs.h"
#include "bench/BenchCompany.h"
#include "bench/BenchEngines.h"
#include "bench/BenchMovementLines.h"
#include "platform/db/Db.h"
#include "tvrx_cs/core/model/FilterItems.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/printforms/olap/model/OlapDataModules.h"

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>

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

void runOlapCube(mrl::db::Database &db, const char *engine, int lineCount)
{
    olapBenchFill(db, engine, lineCount);
    tvrx::TFilterMenuState menu;
    menu.SetEnabled(QLatin1String(tvrx::filter_item::DatesOff), false);
    tvrx::TOtborValues values;
    tvrx::TdmMoveRpt module(
        [&] {
            tvrx::TRegisterFilterSession s;
            s.menu = &menu;
            s.values = &values;
            s.allWarehouses = true;
            return s;
        },
        [&db] { return db; });

    Cells moduleCells;
    int rows = 0;
    const double opened = bench::BestSeconds([&] {
        moduleCells.clear();
        const mrl::db::ResultTable t = module.Open();
        rows = t.rowCount();
        const int type = t.indexOf(QStringLiteral("type_org")), org = t.indexOf(QStringLiteral("ORGANIZNKL"));
        const int date = t.indexOf(QStringLiteral("date_p_por"));
        const int first = t.indexOf(QStringLiteral("Income")), outcome = t.indexOf(QStringLiteral("Outcome"));
        const int inPaid = t.indexOf(QStringLiteral("Income_opl")), outPaid = t.indexOf(QStringLiteral("Outcome_opl"));
        for (const QVariantList &r : t.rows) {
            const QDate day = r[date].toDateTime().date();
            std::array<double, 4> &cell =
                moduleCells[cellKey(r[type].toString(), r[org].toString(), day.year(), (day.month() + 2) / 3)];
            cell[0] += r[first].toDouble();
            cell[1] += r[outcome].toDouble();
            cell[2] += r[inPaid].toDouble();
            cell[3] += r[outPaid].toDouble();
        }
    });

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
        const std::array<double, 4> mine = moduleCells.value(it.key());
        for (int i = 0; i < 4; ++i)
            if (std::abs(mine[std::size_t(i)] - it.value()[std::size_t(i)]) > 0.005)
                ++differing;
    }
    if (moduleCells.size() != bareCells.size())
        ++differing;
    std::printf("%s (%d documents, %lld cells, %s)\n", engine, rows, static_cast<long long>(bareCells.size()),
                differing == 0 ? "cells equal" : "CELLS DIFFER");
    bench::ReportAgainstBare("Module", opened, bare, rows, 2.0);
}

} // namespace

int main(int argc, char **argv)
{
    const int lines = bench::RowsArgument(argc, argv, DefaultLines);
    QTemporaryDir dir;
    bench::UseTemporaryFolders(dir);
    QCoreApplication app(argc, argv);
    bench::RunOnBothEngines([lines](mrl::db::Database db, const char *engine, bool) { runOlapCube(db, engine, lines); });
    return 0;
}
