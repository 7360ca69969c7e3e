/*
 * Withdraws write privileges on the rights tables and login lists from plain logins, and lets the
 * administrators' role write the former. The statements are assembled from the tables that exist
 * and the roles the login catalogue reports, and run in whatever transaction the caller has open.
 */
#include "server/security/RightsTables.h"

#include "server/crm/CrmSecurity.h"

#include "platform/db/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Logins.h"

namespace srv {

namespace {

// Kept apart from the login lists because the GRANT covers this group only: a table added here
// becomes writable for administrators, one added below does not.
const char *const kRightsTables[] = {"SECURITY", "SEC_GROUP", "SEC_ITEMS", "SEC_SCLAD",
                                     "CRM_USERS", "CRM_SECURITY", "CRM_USERS_SECURITY"};
const char *const kLoginLists[] = {"MRL_USERS", "MRL_ROLES", "MRL_ROLE_MEMBERS", "MRL_TABLE_ACCESS"};

// A role's name as the server keeps it (its letter case too).
QString rightsRole(const QString &name)
{
    // The name goes between the quotes unchanged, so it has to pass the check first.
    mrl::db::LoginCatalogue::checkName(name);
    return u'"' + name + u'"';
}

} // namespace

QStringList RightsTables()
{
    QStringList names;
    for (const char *t : kRightsTables)
        names << QLatin1String(t);
    for (const char *t : kLoginLists)
        names << QLatin1String(t);
    return names;
}

void SecureRightsTables(mrl::db::Database db)
{
    if (db.engine() != mrl::db::Engine::PostgreSQL)
        return;
    const mrl::db::Catalogue catalogue(db);
    const mrl::db::LoginCatalogue logins(db);
    const mrl::db::Dialect &d = db.dialect();

    // A keyword of PostgreSQL and not a role, so it must not go through rightsRole(): in quotes it
    // would name a role.
    QStringList grantees{QStringLiteral("PUBLIC")};
    if (const QString role = logins.loginsRole(); !role.isEmpty())
        grantees << rightsRole(role);
    // A plain login's call on the procedure server writes no rights either.
    if (const QString role = logins.procedureServerRole(); !role.isEmpty())
        grantees << rightsRole(role);
    const QString owner = logins.ownerLogin();
    if (logins.isInstalled())
        for (const QString &login : logins.logins())
            if (login != owner && !logins.isAdministratorsRole(login))
                grantees << rightsRole(login);

    // One missing table would make the whole REVOKE fail, so absent ones are left out, and with
    // none left no statement is sent.
    QStringList rights, lists;
    for (const char *t : kRightsTables)
        if (catalogue.tableExists(QLatin1String(t)))
            rights << d.quoteIdentifier(QLatin1String(t));
    for (const char *t : kLoginLists)
        if (catalogue.tableExists(QLatin1String(t)))
            lists << d.quoteIdentifier(QLatin1String(t));
    const QStringList all = rights + lists;
    if (all.isEmpty())
        return;
    // A table privilege taken also takes the column privileges of its kind.
    db.exec(QStringLiteral("REVOKE INSERT, UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER ON %1 FROM %2")
                .arg(all.join(QStringLiteral(", ")), grantees.join(QStringLiteral(", "))));
    // Skipped without an administrators' role or a rights table, as the GRANT needs both names.
    if (const QString admins = logins.administratorsRole(); !admins.isEmpty() && !rights.isEmpty())
        db.exec(QStringLiteral("GRANT INSERT, UPDATE, DELETE ON %1 TO %2").arg(rights.join(QStringLiteral(", ")), rightsRole(admins)));
}

void PrepareRightsTables(mrl::db::Database db)
{
    WriteSecurityItems(db, CrmSecurityItems());
    SecureRightsTables(db);
}

} // namespace srv
