#pragma once
// Runs a save benchmark on a SQLite company file in a temporary folder, then
// on a PostgreSQL company database of its own when the test server is
// configured (dropped at the end). With --transport=procd the PostgreSQL
// procedures go to the procedure server of MAREL_TEST_PROCD (the one
// pg-test-server.sh starts beside the server), else they run in-process.

#include "bench/BenchCompany.h"

#include "platform/db/testing/TestDatabases.h"

#include <QUuid>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace bench {

// --transport=procd (TakeTransportOption) was given.
inline bool &ThroughProcedureServer()
{
    static bool through = false;
    return through;
}

// Reads --transport=procd|inprocess from the arguments; false (with a line
// on standard error) for another value.
inline bool TakeTransportOption(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (!a.startsWith("--transport="))
            continue;
        const QByteArray value = a.mid(12);
        if (value != "procd" && value != "inprocess") {
            std::fprintf(stderr, "--transport=procd or --transport=inprocess\n");
            return false;
        }
        ThroughProcedureServer() = value == "procd";
    }
    return true;
}

// Run gets the company database, the engine's name and whether it is the
// server engine.
inline void RunOnBothEngines(const std::function<void(mrl::db::Database, const char *, bool)> &run)
{
    {
        QTemporaryDir dir;
        run(CreateCompanyFile(dir), "SQLite", false);
        mrl::db::Database::find(QStringLiteral("MARELMAIN")).remove();
    }
    const auto server = mrl::dbtest::postgresTestServer();
    if (!server) {
        std::fprintf(stderr, "PostgreSQL skipped: MAREL_TEST_PG_HOST, _PORT, _USER and _PASSWORD are not set\n");
        return;
    }
    mrl::db::Database admin = mrl::db::Database::open(*server, QStringLiteral("bench_pg_admin"));
    const QString name = QStringLiteral("marel_bench_") + QUuid::createUuid().toString(QUuid::Id128).left(16).toLower();
    admin.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8'"
                              " TEMPLATE template0")
                   .arg(name));
    try {
        mrl::db::ConnectionParams p = *server;
        p.database = name;
        if (!ThroughProcedureServer())
            p.procedureServer.clear();
        else if (p.procedureServer.isEmpty())
            throw mrl::Error(QStringLiteral("--transport=procd: MAREL_TEST_PROCD names no procedure server"));
        std::printf("PostgreSQL procedures %s\n", ThroughProcedureServer() ? "through marel_procd" : "in-process");
        mrl::db::Database db = mrl::db::Database::open(p, QStringLiteral("bench_pg"));
        schema::CreateCompanyDatabase(db, schema::CompanySchemaFolder());
        run(db, "PostgreSQL", true);
        db.remove();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "PostgreSQL: %s\n", e.what());
    }
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    admin.remove();
}

// Workstations (threads, each on its own connection to Db) running Each
// saves at once; Prepare gives workstation W's save. Saves per second per
// workstation, on average.
inline double WorkstationRate(const mrl::db::Database &db, int workstations, int each,
                              const std::function<std::function<void(mrl::db::Database)>(int)> &prepare)
{
    std::vector<std::thread> threads;
    std::vector<double> rates(std::size_t(workstations), 0.0);
    for (int w = 0; w < workstations; ++w)
        threads.emplace_back([&, w] {
            mrl::db::Database conn = mrl::db::Database::open(db.params(), QUuid::createUuid().toString());
            const auto save = prepare(w);
            const auto start = std::chrono::steady_clock::now();
            for (int d = 0; d < each; ++d)
                save(conn);
            rates[std::size_t(w)] = each / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            conn.remove();
        });
    for (auto &t : threads)
        t.join();
    double sum = 0;
    for (double r : rates)
        sum += r;
    return sum / workstations;
}

} // namespace bench
