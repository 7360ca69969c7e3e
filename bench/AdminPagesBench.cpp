// bench_admin_pages: the administrator's users and groups pages of a
// database with 1,000 users in 100 groups (three groups each, --rows=N for
// another user count), filled through the window's model (the lists, the
// first user's groups and the first group's members), beside the bare
// catalogue queries giving the same lists on the same connection. SQLite,
// then PostgreSQL when MAREL_TEST_PG_* name a server. Best of three runs of
// ten fills each.

#include "BenchArgs.h"

#include "admin/model/ConsolPages.h"
#include "platform/db/Logins.h"
#include "platform/db/testing/TestDatabases.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr int kAdminBenchGroups = 100;
constexpr int kAdminBenchFills = 10;

struct AdminBenchServer {
    QString serverName, login, password;
    bool postgres = false;
};

void adminBenchRun(const AdminBenchServer &server, const char *engine, int users)
{
    const QString suffix = mrl::dbtest::uniqueSuffix();
    const QString database = QStringLiteral("bench_admin_") + suffix;
    auto job = schema::CreateMakeDBReady(server.serverName);
    job->SetLogin(server.login);
    job->SetPassword(server.password);
    job->Databases()->Create(database);
    job->SetDatabaseName(database);
    QStringList logins, groups;
    for (int g = 0; g < kAdminBenchGroups; ++g) {
        groups << QStringLiteral("g%1_%2").arg(g).arg(suffix);
        job->Groups()->Add(groups.last());
    }
    mrl::db::Database db = job->GetServerDatabase();
    for (int u = 0; u < users; ++u) {
        logins << QStringLiteral("u%1_%2").arg(u).arg(suffix);
        job->Logins()->Add(logins.last(), QStringLiteral("Bench %1").arg(u));
        if (server.postgres)
            job->Users()->Add(logins.last(), QString(), 0, QString());
        for (int k = 0; k < 3; ++k)
            mrl::db::LoginCatalogue(db).addMember(groups.at((u * 3 + k) % kAdminBenchGroups), logins.last());
    }

    admin::TConsolPages pages(*job);
    qsizetype oursRows = 0, bareRows = 0;
    const double ours = bench::BestOfThree([&] {
        for (int i = 0; i < kAdminBenchFills; ++i) {
            const QList<admin::TUserRow> userRows = pages.Users();
            const QStringList userGroups = pages.UserGroups(userRows.first().user);
            const QStringList groupRows = pages.Groups();
            const QStringList members = pages.GroupMembers(groupRows.first());
            oursRows = userRows.size() + userGroups.size() + groupRows.size() + members.size();
        }
    });
    const double bare = bench::BestOfThree([&] {
        for (int i = 0; i < kAdminBenchFills; ++i) {
            mrl::db::LoginCatalogue c(db);
            const QString owner = c.ownerLogin();
            QStringList userRows = c.logins();
            userRows.removeAll(owner);
            const QStringList userGroups = c.rolesOf(userRows.first());
            QStringList groupRows = c.roles();
            const QString admins = c.administratorsRole();
            groupRows.removeAll(admins);
            const QStringList members = c.members(groupRows.first());
            bareRows = userRows.size() + userGroups.size() + groupRows.size() + members.size();
        }
    });
    std::printf("%-11s %6d %7d %11.2f %11.2f %7.2fx %s\n", engine, users, kAdminBenchGroups, ours * 1000 / kAdminBenchFills,
                bare * 1000 / kAdminBenchFills, ours / bare, oursRows == bareRows ? "same lists" : "LISTS DIFFER");

    job->SetDatabaseName(QString());
    for (const QString &l : logins)
        if (server.postgres)
            job->Logins()->Drop(l);
    job->Databases()->Drop(database);
    if (server.postgres) {
        mrl::db::ConnectionParams p = *mrl::dbtest::postgresTestServer();
        mrl::db::Database admin = mrl::db::Database::open(p, QStringLiteral("bench_admin_roles"));
        for (const QString &g : groups)
            admin.exec(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(g));
        admin.remove();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int users = bench::RowsArgument(argc, argv, 1000);
    // Each login's hash would otherwise cost a third of a second to make.
    mrl::db::LoginCatalogue::setNewHashIterations(1000);
    std::printf("%-11s %6s %7s %11s %11s %8s\n", "engine", "users", "groups", "pages ms", "bare ms", "ratio");
    try {
        QTemporaryDir dir;
        adminBenchRun({QStringLiteral("sqlite:") + dir.path(), QStringLiteral("admin"), QStringLiteral("Bench admin"), false},
                      "SQLite", users);
        const auto pg = mrl::dbtest::postgresTestServer();
        if (!pg) {
            std::fprintf(stderr, "PostgreSQL skipped: MAREL_TEST_PG_HOST, _PORT, _USER and _PASSWORD are not set\n");
            return 0;
        }
        adminBenchRun({pg->serverName(), pg->user, pg->password, true}, "PostgreSQL", users);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
