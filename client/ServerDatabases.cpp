/*
 * Asks the server for its databases, then opens each in turn with the same login and keeps those
 * that hold SCLAD_R.
 */
#include "client/ServerDatabases.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace tvrx {

namespace {

// Whether the database of Params opens and holds the warehouse table.
bool isCompanyDatabase(mrl::db::ConnectionParams params)
{
    // Params is a copy, so these two changes do not reach the caller's login.
    params.createIfMissing = false;
    params.requiredTable.clear();
    try {
        mrl::db::ScopedConnection probe(params, QStringLiteral("MARELPROBE"));
        return probe.db().catalogue().tableExists(QStringLiteral("SCLAD_R"));
    } catch (const mrl::Error &) {
        // A database that fails to open drops out of the list without ending the search.
        return false;
    }
}

} // namespace

QString CompanyDatabaseName(const mrl::db::ConnectionParams &params)
{
    return params.databaseName();
}

QStringList ListCompanyDatabases(const mrl::db::ConnectionParams &login, const QString &exclude)
{
    mrl::db::ConnectionParams p = login;
    p.createIfMissing = false;
    p.requiredTable.clear();
    QStringList candidates;
    {
        // The block ends this connection before the probes open theirs under the same name. An
        // error here is not caught and reaches the caller.
        mrl::db::ScopedConnection server(p, QStringLiteral("MARELPROBE"));
        candidates = server.db().catalogue().serverDatabases();
    }
    QStringList names;
    for (const QString &name : candidates) {
        // The excluded name is compared first, with exact case, so that database is not probed.
        if (name != exclude && isCompanyDatabase(login.withDatabase(name)))
            names << name;
    }
    if (names.isEmpty())
        throw mrl::Error(QString::fromUtf8(NoOtherDatabasesText));
    return names;
}

} // namespace tvrx
