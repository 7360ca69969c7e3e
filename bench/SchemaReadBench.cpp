// bench_schema_read: what reading a schema file costs as its objects grow.
//
// Three files of N entries (20,000 unless --rows=N) are read from memory:
//
//   properties: one object of N distinct properties (the reader refuses the
//               first unknown one once it has checked all for repeats);
//   columns:    one table of N columns;
//   tables:     N tables of one column each.
//
// Each is read three times; the best time is printed. Reading should grow
// in proportion to N.

#include "BenchArgs.h"

#include "Schema/ScmFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

QByteArray benchColumn(const QByteArray &name)
{
    return "        item\r\n          DisplayName = '" + name
           + "'\r\n          PhisicalType = 'int'\r\n          DataLength = 4\r\n          AllowNull = True\r\n"
             "          Identity = False\r\n          State = suUnmodified\r\n        end";
}

QByteArray benchTable(const QByteArray &name, const QByteArray &columns)
{
    return "    item\r\n      DisplayName = '" + name + "'\r\n      Columns = <\r\n" + columns
           + ">\r\n      SKeys = <>\r\n      FKeys = <>\r\n      Hide = False\r\n      MaxColNum = 0\r\n    end";
}

double bestMilliseconds(const QByteArray &bytes)
{
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        try {
            schema::ReadScmText(bytes, QStringLiteral("bench.scm"));
        } catch (const mrl::Error &) {
            // the properties file ends in a refusal
        }
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = bench::RowsArgument(argc, argv, 20000);

    QByteArray properties = "object TDataBaseInfo\r\n";
    for (int i = 0; i < n; ++i)
        properties += "  P" + QByteArray::number(i) + " = 1\r\n";
    properties += "end\r\n";

    QByteArray columns;
    for (int i = 0; i < n; ++i)
        columns += (i ? "\r\n" : "") + benchColumn("C" + QByteArray::number(i));
    const QByteArray oneTable = "object TDataBaseInfo\r\n  Tables = <\r\n" + benchTable("T", columns) + ">\r\nend\r\n";

    QByteArray tables;
    for (int i = 0; i < n; ++i)
        tables += (i ? "\r\n" : "") + benchTable("T" + QByteArray::number(i), benchColumn("ID"));
    const QByteArray manyTables = "object TDataBaseInfo\r\n  Tables = <\r\n" + tables + ">\r\nend\r\n";

    std::printf("entries: %d\n", n);
    std::printf("properties: %10.1f ms\n", bestMilliseconds(properties));
    std::printf("columns:    %10.1f ms\n", bestMilliseconds(oneTable));
    std::printf("tables:     %10.1f ms\n", bestMilliseconds(manyTables));
    return 0;
}
