#pragma once
// Runs a save benchmark on a SQLite company file in a temporary folder, then
// on a PostgreSQL company database of its own when the test server is
// configured (dropped at the end). With --transport=procd the PostgreSQL
// procedures go to a procedure server of their own on that database
// (marel_procd of the build tree, 8 workers, started and stopped here),
// else they run in-process.

#include "bench/BenchCompany.h"

#include "platform/db/testing/TestDatabases.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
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

// A procedure server on the database of Params, listening on a socket of
// Folder; Params then name it.
inline void StartProcedureServer(QProcess &server, const QTemporaryDir &folder, mrl::db::ConnectionParams &params)
{
    const QString socket = folder.filePath(QStringLiteral("procd.sock"));
    server.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/../server/daemon/marel_procd"));
    server.setArguments({"--socket", socket, "--host", params.host, "--port", QString::number(params.port), "--database",
                         params.database, "--login", params.user, "--workers", "8"});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MAREL_PROCD_PASSWORD"), params.password);
    server.setProcessEnvironment(env);
    server.start();
    QByteArray line;
    while (!line.contains('\n') && server.waitForReadyRead(30000))
        line += server.readAllStandardOutput();
    if (!line.startsWith("listening on"))
        throw mrl::Error(QStringLiteral("marel_procd did not start: %1").arg(QString::fromLocal8Bit(server.readAllStandardError())));
    params.procedureServer = QStringLiteral("unix:") + socket;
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
    QProcess procd;
    QTemporaryDir procdFolder;
    try {
        mrl::db::ConnectionParams p = *server;
        p.database = name;
        p.procedureServer.clear();
        {
            mrl::db::Database made = mrl::db::Database::open(p, QStringLiteral("bench_pg_schema"));
            schema::CreateCompanyDatabase(made, schema::CompanySchemaFolder());
            made.remove();
        }
        if (ThroughProcedureServer())
            StartProcedureServer(procd, procdFolder, p);
        std::printf("PostgreSQL procedures %s\n", ThroughProcedureServer() ? "through marel_procd" : "in-process");
        mrl::db::Database db = mrl::db::Database::open(p, QStringLiteral("bench_pg"));
        run(db, "PostgreSQL", true);
        db.remove();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "PostgreSQL: %s\n", e.what());
    }
    if (procd.state() != QProcess::NotRunning) {
        procd.terminate();
        procd.waitForFinished(10000);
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
