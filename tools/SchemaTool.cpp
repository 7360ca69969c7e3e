// marel_schema check|upgrade [--kind 1|2] [--trace] --login NAME FILE
// marel_schema check|upgrade [--kind 1|2] [--trace] --login NAME --server HOST[:PORT] DATABASE
//
// Compares a company database with the schema files (MAREL_SCHEMA_DIR, else
// "schema" beside the program). check lists what an upgrade would do and
// changes nothing: it prints nothing for a database that is up to date.
// upgrade does it, in one transaction, and prints what it did; a failure
// leaves the database as it was. FILE is a SQLite company database; with
// --server the database of a PostgreSQL server. The login's password is
// asked on the terminal (never an argument). --trace also writes each action to
// "actions.txt" in the current folder.

#include "Schema/DbCompare.h"
#include "Schema/SchemaCreate.h"
#include "platform/base/Errors.h"
#include "platform/base/PasswordLine.h"
#include "platform/db/Database.h"
#include "server/security/RightsTables.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

int schemaToolUsage()
{
    std::fputs("usage: marel_schema check|upgrade [--kind 1|2] [--trace] --login NAME FILE\n"
               "       marel_schema check|upgrade [--kind 1|2] [--trace] --login NAME --server HOST[:PORT] DATABASE\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || (args.first() != QLatin1String("check") && args.first() != QLatin1String("upgrade")))
        return schemaToolUsage();
    const bool upgrade = args.takeFirst() == QLatin1String("upgrade");
    schema::CompareOptions options;
    options.dryRun = !upgrade;
    QString server, login, target;
    bool trace = false;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == QLatin1String("--kind") && !args.isEmpty()) {
            options.kind = args.takeFirst().toInt();
            if (options.kind != 1 && options.kind != 2)
                return schemaToolUsage();
        } else if (a == QLatin1String("--trace")) {
            trace = true;
        } else if (a == QLatin1String("--server") && !args.isEmpty()) {
            server = args.takeFirst();
        } else if (a == QLatin1String("--login") && !args.isEmpty()) {
            login = args.takeFirst();
        } else if (!a.startsWith(QLatin1String("--")) && target.isEmpty()) {
            target = a;
        } else {
            return schemaToolUsage();
        }
    }
    if (target.isEmpty() || login.isEmpty())
        return schemaToolUsage();

    try {
        // The files first: one that cannot be read stops before any connection.
        const schema::CompanySchema wanted = schema::LoadCompanySchema(schema::CompanySchemaFolder());
        const std::optional<QString> password =
            mrl::ReadHiddenPasswordLine(qPrintable(QStringLiteral("Пароль %1: ").arg(login)));
        if (!password)
            return 1;
        mrl::db::ConnectionParams p;
        if (server.isEmpty()) {
            p.engine = mrl::db::Engine::SQLite;
            p.path = target;
            p.user = login;
            p.password = *password;
        } else {
            p = mrl::db::ConnectionParams::fromServerName(server, target, login, *password);
        }
        mrl::db::Database db = mrl::db::Database::open(p, QStringLiteral("SCHEMA_TOOL"));
        QFile actions(QStringLiteral("actions.txt"));
        if (trace) {
            if (!actions.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw mrl::Error(QStringLiteral("Не удалось создать файл actions.txt: %1").arg(actions.errorString()));
            options.trace = &actions;
        }
        // The rights of the schema in force follow an upgrade, in its
        // transaction; no plain login writes the rights tables whatever
        // the schema's grants said.
        options.tableAccess = true;
        options.beforeCommit = [](mrl::db::Database d) { srv::PrepareRightsTables(d); };
        const schema::CompareReport report = schema::CompareSchema(*wanted.source, db, options);
        for (const QString &line : report.actions)
            std::printf("%s\n", qPrintable(line));
        db.remove();
    } catch (const mrl::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
