/*
 * Finds the other company databases on a server by listing its databases and opening each
 * candidate to look for the warehouse table. Probe connections get their own numbered names and
 * are removed after use.
 */
#include "tvrx_cs/shell/model/ServerDatabases.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <atomic>

namespace tvrx {

namespace {

QString probeName()
{
    // Atomic, so probes running in different threads still get different connection names.
    static std::atomic<int> counter{0};
    return QStringLiteral("MARELPROBE_%1").arg(++counter);
}

// Whether the database of Params opens and holds the warehouse table.
bool isCompanyDatabase(mrl::db::ConnectionParams params)
{
    params.createIfMissing = false;
    params.requiredTable.clear();
    try {
        mrl::db::Database db = mrl::db::Database::open(params, probeName());
        const bool company = db.catalogue().tableExists(QStringLiteral("SCLAD_R"));
        db.remove();
        return company;
    } catch (const mrl::Error &) {
        // A database that this login cannot open counts as not a company one, so a single failure
        // does not end the listing.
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
    mrl::db::Database server = mrl::db::Database::open(p, probeName());
    try {
        candidates = server.catalogue().serverDatabases();
    } catch (...) {
        // The server connection is removed on the failing path too, before the error goes on to
        // the caller.
        server.remove();
        throw;
    }
    server.remove();
    QStringList names;
    for (const QString &name : candidates) {
        // The name is compared first, case-sensitively, so the excluded database is not opened at
        // all.
        if (name != exclude && isCompanyDatabase(login.withDatabase(name)))
            names << name;
    }
    if (names.isEmpty())
        throw mrl::Error(QString::fromUtf8(NoOtherDatabasesText));
    return names;
}

} // namespace tvrx
