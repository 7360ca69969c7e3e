// bench_login: what a refused SQLite login costs, for a known name with a
// wrong password and for a name that does not exist. Both must cost about
// the same, or the time taken tells which names exist.
//
// A company-like file with the login catalogue (owner "owner" and a user
// "clerk") is made in a temporary folder; each iteration opens a connection
// that the catalogue refuses.

#include "platform/db/Db.h"
#include "platform/db/Logins.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

mrl::db::ConnectionParams g_params;

void refusedLogin(benchmark::State &state, const QString &login)
{
    mrl::db::ConnectionParams p = g_params;
    p.user = login;
    int attempt = 0;
    for (auto _ : state) {
        p.password = QStringLiteral("wrong-%1").arg(++attempt);
        try {
            mrl::db::Database::open(p, QStringLiteral("BENCH_LOGIN"));
            state.SkipWithError("the login was not refused");
        } catch (const mrl::db::SqlError &) {
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "bench_login: no temporary folder\n");
        return 1;
    }
    try {
        g_params.path = folder.filePath(QStringLiteral("company.db"));
        g_params.createIfMissing = true;
        g_params.user = QStringLiteral("owner");
        g_params.password = QStringLiteral("owner-password");
        mrl::db::Database db = mrl::db::Database::open(g_params, QStringLiteral("BENCH_OWNER"));
        mrl::db::LoginCatalogue::initialize(db, g_params.user, g_params.password);
        mrl::db::LoginCatalogue(db).createLogin(QStringLiteral("clerk"), QStringLiteral("clerk-password"));
        db.remove();
        g_params.createIfMissing = false;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_login: %s\n", e.what());
        return 1;
    }
    benchmark::RegisterBenchmark("SQLite/KnownLoginWrongPassword",
                                 [](benchmark::State &s) { refusedLogin(s, QStringLiteral("clerk")); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SQLite/UnknownLogin",
                                 [](benchmark::State &s) { refusedLogin(s, QStringLiteral("nobody")); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
