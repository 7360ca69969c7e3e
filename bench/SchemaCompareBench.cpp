// bench_schema_compare: the whole company schema compared with a fresh
// company database (a dry run: read the live schema, decide, list nothing)
// beside the bare catalogue queries the live reader issues for every table,
// on the same connection in the same run; SQLite, then PostgreSQL when the
// test server is configured. Also: the upgrade that adds a NOT NULL column
// defaulting to the time of day to SCL_MOVE holding N rows (1,000,000 unless
// --rows=N): SQLite rebuilds the table, PostgreSQL rewrites it.

#include "BenchArgs.h"
#include "BenchEngines.h"

#include "Schema/DbCompare.h"
#include "Schema/DbLive.h"
#include "Schema/SchemaCreate.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Every row of every catalogue query the reader makes for each table.
void bareCatalogue(mrl::db::Database db)
{
    const bool sqlite = db.engine() == mrl::db::Engine::SQLite;
    QStringList tables;
    QList<qint64> oids;
    mrl::db::Query list(db, sqlite ? QStringLiteral("SELECT name, 0 FROM sqlite_schema WHERE type = 'table' ORDER BY name")
                                   : QStringLiteral("SELECT c.relname, CAST(c.oid AS bigint) FROM pg_class c JOIN pg_namespace s"
                                                    " ON s.oid = c.relnamespace WHERE s.nspname = current_schema()"
                                                    " AND c.relkind IN ('r', 'p') ORDER BY c.relname"));
    list.exec();
    while (list.next()) {
        tables << list.value(0).toString();
        oids << list.value(1).toLongLong();
    }
    const QStringList queries = sqlite
        ? QStringList{QStringLiteral("SELECT * FROM pragma_table_xinfo(:t)"),
                      QStringLiteral("SELECT il.name, ii.name FROM pragma_index_list(:t) il JOIN pragma_index_info(il.name) ii"),
                      QStringLiteral("SELECT * FROM pragma_foreign_key_list(:t)"),
                      QStringLiteral("SELECT name, sql FROM sqlite_schema WHERE tbl_name = :t")}
        : QStringList{QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod), pg_get_expr(d.adbin, d.adrelid)"
                                     " FROM pg_attribute a LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum"
                                     " WHERE a.attrelid = CAST(:t AS oid) AND a.attnum > 0"),
                      QStringLiteral("SELECT conname, conkey, confkey FROM pg_constraint WHERE conrelid = CAST(:t AS oid)"),
                      QStringLiteral("SELECT indexrelid, indkey FROM pg_index WHERE indrelid = CAST(:t AS oid)"),
                      QStringLiteral("SELECT tgname FROM pg_trigger WHERE tgrelid = CAST(:t AS oid)")};
    for (qsizetype i = 0; i < tables.size(); ++i)
        for (const QString &sql : queries) {
            mrl::db::Query q(db, sql);
            q.bind(QStringLiteral("t"), sqlite ? QVariant(tables[i]) : QVariant(oids[i]));
            q.exec();
            while (q.next()) {
            }
        }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = bench::RowsArgument(argc, argv, 1000000);
    const schema::CompanySchema wanted = schema::LoadCompanySchema(schema::CompanySchemaFolder());
    std::printf("%-11s %12s %12s %7s %14s\n", "engine", "compare ms", "catalogue ms", "ratio", "add column s");
    bench::RunOnBothEngines([&](mrl::db::Database db, const char *engine, bool) {
        schema::CompareOptions dry;
        dry.dryRun = true;
        const double compare = bench::BestSeconds([&] { schema::CompareSchema(*wanted.source, db, dry); }, 3);
        const double bare = bench::BestSeconds([&] { bareCatalogue(db); }, 3);

        // SCL_MOVE filled with Rows rows of one document, the required
        // columns given a value.
        const auto live = schema::ReadLiveSchema(db);
        auto required = [&](const QString &table, const QString &number) {
            QStringList columns, values;
            const auto t = live->FindTable(table);
            for (int i = 0; i < t->ColumnCount(); ++i) {
                const auto c = t->GetColumn(i);
                const bool key = c->GetName().compare(QLatin1String("UNICUM_NUM"), Qt::CaseInsensitive) == 0;
                if (!key && (c->GetAllowNull() || c->GetIdentity() || !c->GetDefValue().isEmpty()))
                    continue;
                columns << c->GetName();
                const QString type = c->GetPhysicalType().toLower();
                values << (key ? QStringLiteral("1")
                           : type.contains(QLatin1String("time")) || type.contains(QLatin1String("date"))
                               ? QStringLiteral("CURRENT_TIMESTAMP")
                           : type.contains(QLatin1String("char")) || type.contains(QLatin1String("text"))
                               ? QStringLiteral("CAST(%1 AS VARCHAR(12))").arg(number)
                               : number);
            }
            return std::make_pair(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
        };
        const bool sqlite = db.engine() == mrl::db::Engine::SQLite;
        db.begin(mrl::db::TxMode::Write);
        const auto nakl = required(QStringLiteral("SCL_NAKL"), QStringLiteral("1"));
        db.exec(QStringLiteral("INSERT INTO SCL_NAKL (%1) VALUES (%2)").arg(nakl.first, nakl.second));
        const auto move = required(QStringLiteral("SCL_MOVE"), QStringLiteral("n"));
        db.exec(QStringLiteral("INSERT INTO SCL_MOVE (%1) SELECT %2 FROM (%3) r")
                    .arg(move.first, move.second,
                         sqlite ? QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < %1)"
                                                 " SELECT n FROM c").arg(rows)
                                : QStringLiteral("SELECT generate_series(1, %1) AS n").arg(rows)));
        db.commit();
        // The schema files with a column more on SCL_MOVE: a NOT NULL one
        // whose default is the time of day (SQLite rebuilds the table).
        QTemporaryDir files;
        for (const QString &f : schema::CompanySchemaFiles(schema::CompanySchemaFolder())) {
            QFile in(f);
            in.open(QIODevice::ReadOnly);
            QByteArray text = in.readAll();
            text.replace("      DisplayName = 'SCL_MOVE'\r\n      Columns = <\r\n",
                         "      DisplayName = 'SCL_MOVE'\r\n      Columns = <\r\n        item\r\n"
                         "          DisplayName = 'BENCH_STAMP'\r\n          PhisicalType = 'datetime'\r\n"
                         "          DataLength = 8\r\n          AllowNull = False\r\n          Identity = False\r\n"
                         "          DefValue = 'getdate()'\r\n          State = suUnmodified\r\n        end\r\n");
            QFile out(files.filePath(QFileInfo(f).fileName()));
            out.open(QIODevice::WriteOnly);
            out.write(text);
        }
        const schema::CompanySchema more = schema::LoadCompanySchema(files.path());
        const double add = bench::BestSeconds([&] { schema::CompareSchema(*more.source, db); }, 1);
        std::printf("%-11s %12.1f %12.1f %6.2fx %14.2f\n", engine, compare * 1e3, bare * 1e3, compare / bare, add);
    });
    return 0;
}
