// bench_date_form: the upgrade's date step on SQLite (every midnight of the
// schema's date columns stored as the bare date) over SCL_MOVE holding N
// rows of midnights (1,000,000 unless --rows=N), beside a bare UPDATE that
// cuts the same columns of the same rows, same connection, same run. Each
// runs in a transaction rolled back, so both start from the same rows.

#include "BenchArgs.h"
#include "BenchCompany.h"

#include "Schema/DbCompare.h"
#include "Schema/SchemaCreate.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = bench::RowsArgument(argc, argv, 1000000);
    const schema::CompanySchema wanted = schema::LoadCompanySchema(schema::CompanySchemaFolder());
    QTemporaryDir dir;
    mrl::db::Database db = bench::CreateCompanyFile(dir);
    db.begin(mrl::db::TxMode::Write);
    db.exec(QStringLiteral("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR) VALUES (1, 'П', '2025-01-01')"));
    db.exec(QStringLiteral("INSERT INTO SCL_MOVE (UNICUM_NUM, NAME_PREDM, DATE_PREDM, SROK)"
                           " WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < %1)"
                           " SELECT 1, CAST(n AS VARCHAR(12)), date('2025-01-01', (n % 365) || ' days') || ' 00:00:00',"
                           " date('2026-01-01', (n % 365) || ' days') || ' 00:00:00' FROM c")
                .arg(rows));
    db.commit();
    int changed = 0;
    const auto rolledBack = [&](const std::function<void()> &step) {
        return bench::BestSeconds(
            [&] {
                db.begin(mrl::db::TxMode::Write);
                step();
                db.rollback();
            },
            3);
    };
    const double bare = rolledBack([&] {
        db.exec(QStringLiteral("UPDATE SCL_MOVE SET DATE_PREDM = substr(DATE_PREDM, 1, 10), SROK = substr(SROK, 1, 10)"));
    });
    const double step = rolledBack([&] { changed = schema::StoreMidnightsAsDates(*wanted.source, db); });
    std::printf("%-8s %10s %12s %12s %7s\n", "engine", "rows", "bare s", "date step s", "ratio");
    std::printf("%-8s %10d %12.2f %12.2f %6.2fx\n", "SQLite", changed, bare, step, step / bare);
    mrl::db::Database::find(QStringLiteral("MARELMAIN")).remove();
    return 0;
}
