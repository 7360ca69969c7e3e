#pragma once
// The company database of the window benchmarks: the program's folders in a
// temporary folder, and a SQLite company file there created from the schema
// files (MAREL_SCHEMA_DIR or the source tree's).

#include "Schema/SchemaCreate.h"
#include "platform/db/Db.h"

#include <QDate>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace bench {

// Before the application object exists.
inline void UseTemporaryFolders(const QTemporaryDir &dir)
{
    for (const char *name : {"MAREL_WINDOWS_DIR", "MAREL_APPDATA_DIR", "MAREL_TEMP_DIR", "MAREL_RUNTIME_DIR"})
        qputenv(name, dir.path().toUtf8());
}

// An empty company database in Dir, open as MARELMAIN.
inline mrl::db::Database CreateCompanyFile(const QTemporaryDir &dir)
{
    mrl::db::ConnectionParams p;
    p.engine = mrl::db::Engine::SQLite;
    p.path = dir.filePath(QStringLiteral("company.db"));
    p.createIfMissing = true;
    mrl::db::Database db = mrl::db::Database::open(p, QStringLiteral("MARELMAIN"));
    schema::CreateCompanyDatabase(db, schema::CompanySchemaFolder());
    return db;
}

// Reads every value of the executed query; gives the rows.
inline int ReadToEnd(mrl::db::Query &q)
{
    int rows = 0;
    const int columns = q.fieldCount();
    while (q.next()) {
        ++rows;
        for (int c = 0; c < columns; ++c)
            q.value(c);
    }
    return rows;
}

// Runs Sql with Params on Db and reads every value; gives the rows.
inline int ReadToEnd(const mrl::db::Database &db, const QString &sql, const mrl::db::Params &params = {})
{
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
    return ReadToEnd(q);
}

// The best of Repetitions runs of Step, in seconds.
// Puts every document and payment on a day of its own, Span days from
// Start: a document by its number, a payment by PaymentKey (an expression
// over SCL_PLAT), then refreshes the planner's statistics.
inline void SpreadDocumentDays(mrl::db::Database &db, const QDate &start, int span, const QString &paymentKey)
{
    const QString from = start.toString(Qt::ISODate);
    const QString day = db.engine() == mrl::db::Engine::SQLite
                            ? QStringLiteral("date('%1', '+' || ((%3) % %2) || ' days')").arg(from).arg(span)
                            : QStringLiteral("DATE '%1' + ((%3) % %2)").arg(from).arg(span);
    db.exec(QStringLiteral("UPDATE SCL_NAKL SET DATE_P_POR = %1").arg(day.arg(QStringLiteral("UNICUM_NUM"))));
    db.exec(QStringLiteral("UPDATE SCL_MOVE SET DATE_PREDM = %1").arg(day.arg(QStringLiteral("UNICUM_NUM"))));
    db.exec(QStringLiteral("UPDATE SCL_PLAT SET DATE_P_POR = %1").arg(day.arg(paymentKey)));
    db.exec("ANALYZE");
}

inline double BestSeconds(const std::function<void()> &step, int repetitions = 5)
{
    double best = 1e30;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// One line: the window's time beside the bare work's, and whether the ratio
// keeps within Aim.
inline void ReportAgainstBare(const char *step, double window, double bare, int rows, double aim = 1.5)
{
    std::printf("%-10s %8d rows  window %8.2f ms  bare %8.2f ms  ratio %.2f%s\n", step, rows, window * 1000,
                bare * 1000, window / bare, window / bare <= aim ? "" : "  (above the aim)");
}

} // namespace bench
