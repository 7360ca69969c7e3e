// bench_abc: the ABC analysis by goods over a year of outgoing invoices.
//
// 1,000,000 outgoing lines (--rows=N for another count) of 20,000 articles
// in five warehouses, on SQLite in a temporary file and, when
// MAREL_TEST_PG_HOST, _PORT, _USER and _PASSWORD name a server, on
// PostgreSQL. Timed, best of five runs, on the same connection, for the
// whole year:
//
//   Report: the ranked items with their names and shares, the count of the
//           articles and the groups A, B and C formed from them;
//   Bare:   the same lines grouped by article, their sums read to the end.
//
// The sums must agree. The aim is the report within 2 times the bare
// grouping. --dump=FILE writes the rows of the groups A, B and C and of the
// whole list, each value with its type, to FILE.<engine>.

#include "bench/BenchArgs.h"
#include "bench/BenchEngines.h"
#include "bench/BenchMovementLines.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/JournalFilter.h"
#include "tvrx_cs/reports/model/AbcAnalysis.h"

#include "platform/db/Db.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

namespace {

constexpr int DefaultLines = 1000000;

QByteArray dumpCell(const QVariant &v)
{
    const QByteArray type = v.metaType().name() ? QByteArray(v.metaType().name()) : QByteArray("-");
    return type + ':'
        + (v.typeId() == QMetaType::Double ? QByteArray::number(v.toDouble(), 'g', 17) : v.toString().toUtf8());
}

void dumpResult(const tvrx::TAbcResult &r, const QByteArray &path, const char *engine)
{
    QFile out(QString::fromLocal8Bit(path + '.' + engine));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const auto write = [&out](const char *list, const QList<tvrx::TAbcRow> &rows) {
        for (const tvrx::TAbcRow &row : rows)
            out.write(QByteArray(list) + '|' + dumpCell(row.recno) + '|' + row.code.toUtf8() + '|' + row.name.toUtf8()
                      + '|' + dumpCell(row.sum) + '|' + dumpCell(row.markup) + '|' + dumpCell(row.share) + '|'
                      + (row.total ? "total" : "") + '\n');
    };
    write("A", r.groups[0]);
    write("B", r.groups[1]);
    write("C", r.groups[2]);
    write("all", r.all);
    out.write(r.status.toUtf8() + '\n');
}

void runAbc(mrl::db::Database &db, const char *engine, int lineCount, const QByteArray &dump)
{
    const QDate start(2026, 1, 1);
    bench::TMovementShape shape;
    shape.kinds = {"Р"};
    bench::FillMovementLines(db, engine, lineCount, start, shape);
    // A company's tables are vacuumed by autovacuum; a fresh fill is not
    // yet, and until then PostgreSQL reads the goods' names from the
    // catalogue's rows rather than from its index alone. Both sides run on
    // the vacuumed database.
    if (db.engine() == mrl::db::Engine::PostgreSQL)
        db.exec(QStringLiteral("VACUUM ANALYZE"));

    tvrx::TFilterMenuState menu;
    tvrx::TOtborValues values;
    values.DateFrom = start;
    values.DateTo = QDate(2026, 12, 31);
    menu.SetEnabled(QStringLiteral("N66"), true);
    tvrx::TJournalFilterInputs in;
    in.dialect = &db.dialect();
    in.menu = &menu;
    in.values = &values;
    in.allWarehouses = true;
    tvrx::TAbcSettings s;
    tvrx::TAbcResult result;
    double reportSum = 0;
    int items = 0;
    const double reportTime = bench::BestSeconds([&] {
        const tvrx::TAbcItems ranked = tvrx::LoadAbcItemsAndUniverse(db, in, s);
        result = tvrx::DistributeAbc(ranked.items, s, ranked.universe);
        items = int(ranked.items.size());
        reportSum = 0;
        for (const tvrx::TAbcItem &i : ranked.items)
            reportSum += i.sum;
    });

    double bareSum = 0;
    int groups = 0;
    const double bare = bench::BestSeconds([&] {
        groups = 0;
        bareSum = 0;
        mrl::db::Query q(db, QStringLiteral("SELECT NAME_PREDM, SUM(SUM_PREDM) FROM SCL_MOVE WHERE TYPDOCM_PR = :r"
                                            " AND DATE_PREDM >= :b AND DATE_PREDM < :e GROUP BY NAME_PREDM"));
        q.bindAll({{QStringLiteral("r"), QStringLiteral("Р")},
                   {QStringLiteral("b"), QDateTime(start, QTime(0, 0))},
                   {QStringLiteral("e"), QDateTime(values.DateTo.addDays(1), QTime(0, 0))}});
        q.exec();
        while (q.next()) {
            ++groups;
            q.value(0);
            bareSum += q.value(1).toDouble();
        }
    });
    std::printf("%s (%d articles / %d; sums %.2f / %.2f; groups A %d, B %d, C %d rows)\n", engine, items, groups,
                reportSum, bareSum, int(result.groups[0].size()), int(result.groups[1].size()),
                int(result.groups[2].size()));
    if (items != groups || std::abs(reportSum - bareSum) > 0.01)
        std::printf("  the sums differ\n");
    if (!dump.isEmpty())
        dumpResult(result, dump, engine);
    bench::ReportAgainstBare("Report", reportTime, bare, items, 2.0);
}

} // namespace

int main(int argc, char **argv)
{
    const int lines = bench::RowsArgument(argc, argv, DefaultLines);
    const QByteArray dump = bench::TextArgument(argc, argv, "--dump=");
    QTemporaryDir dir;
    bench::UseTemporaryFolders(dir);
    QCoreApplication app(argc, argv);
    bench::RunOnBothEngines(
        [lines, dump](mrl::db::Database db, const char *engine, bool) { runAbc(db, engine, lines, dump); });
    return 0;
}
