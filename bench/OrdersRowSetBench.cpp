// bench_orders_rowset: the orders programs' local row set over the bare
// read it is made from.
//
// A table of order lines (amounts as value x 10000) is filled with 100,000
// rows (--rows=N), on SQLite in a temporary file and, when MAREL_TEST_PG_*
// name a server, on PostgreSQL in a database of its own. On each engine,
// on the same connection, best of three:
//
//   bare:    the select run forward with every cell read;
//   row set: the same select read into a row set and opened on it;
//   edits:   10,000 lines edited in batch mode, then accepted at once.
//
// The aim is a row set within 1.5x of the bare read.

#include "platform/data/RowSet.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/testing/TestDatabases.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double Aim = 1.5;
constexpr int Edits = 10000;
const QString Select = QStringLiteral("SELECT sop_id, sop_suo_id, sop_pr_id, sop_amount, sop_sum, sop_note FROM BENCH_SOP");

double seconds(const std::function<void()> &f)
{
    const auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double best(const std::function<void()> &f, int times = 3)
{
    double b = 1e30;
    for (int i = 0; i < times; ++i)
        b = std::min(b, seconds(f));
    return b;
}

void fill(mrl::db::Database &db, int rows)
{
    const mrl::db::Dialect &d = db.dialect();
    db.exec("CREATE TABLE BENCH_SOP (sop_id " + d.columnType("int") + " PRIMARY KEY, sop_suo_id " + d.columnType("int")
            + ", sop_pr_id " + d.columnType("int") + ", sop_amount " + d.columnType("bigint") + ", sop_sum "
            + d.columnType("bigint") + ", sop_note " + d.columnType("varchar(40)") + ")");
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    constexpr int Batch = 200;
    for (int first = 1; first <= rows; first += Batch) {
        QStringList values;
        for (int id = first; id < std::min(first + Batch, rows + 1); ++id)
            values << QStringLiteral("(%1, %2, %3, %4, %5, 'строка %1')")
                          .arg(id)
                          .arg(id / 20)
                          .arg(id % 997)
                          .arg(qint64(id % 50 + 1) * 10000)
                          .arg(qint64(id) * 12345);
        db.exec("INSERT INTO BENCH_SOP (sop_id, sop_suo_id, sop_pr_id, sop_amount, sop_sum, sop_note) VALUES "
                + values.join(u','));
    }
    tx.commit();
}

void run(const char *engine, mrl::db::Database db, int rows)
{
    fill(db, rows);
    qint64 sink = 0;
    const double bare = best([&] {
        mrl::db::Query q(db, Select);
        q.exec();
        while (q.next())
            for (int c = 0; c < 6; ++c)
                sink += q.value(c).isValid() ? 1 : 0;
    });
    mrl::data::RowSet rs;
    rs.setBatchMode(true);
    const double open = best([&] {
        mrl::db::Query q(db, Select);
        q.exec();
        rs.fill(q);
    });
    std::printf("%-10s %d lines  bare %8.1f ms  row set %8.1f ms  ratio %.2f%s\n", engine, rs.recordCount(), bare * 1000,
                open * 1000, open / bare, open / bare <= Aim ? "" : "  (above the aim)");

    const double edit = seconds([&] {
        rs.first();
        for (int i = 0; i < Edits && !rs.eof(); ++i, rs.next()) {
            rs.edit();
            rs.fieldByName("sop_amount").setValue(rs.fieldByName("sop_amount").asInt64() + 10000);
            rs.post();
        }
    });
    const int pending = rs.pendingCount();
    const double accept = seconds([&] { rs.acceptAll(); });
    std::printf("%-10s %d edits  %8.1f ms  accept-all %8.2f ms  (pending after %d)\n", engine, pending, edit * 1000,
                accept * 1000, rs.pendingCount());
    std::fflush(stdout);
    if (sink < 0)
        std::printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rows = 100000;
    for (int i = 1; i < argc; ++i)
        if (const QByteArray a(argv[i]); a.startsWith("--rows="))
            rows = std::max(1, a.mid(7).toInt());
    for (const mrl::db::Engine engine : {mrl::db::Engine::SQLite, mrl::db::Engine::PostgreSQL}) {
        mrl::dbtest::ScratchDatabase scratch(engine);
        if (!scratch.isAvailable())
            continue;
        run(engine == mrl::db::Engine::SQLite ? "SQLite" : "PostgreSQL", scratch.db(), rows);
    }
    return 0;
}
