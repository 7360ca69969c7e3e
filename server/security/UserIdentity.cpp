/*
 * Each lookup builds its own LoginCatalogue on the connection it is given, so no id is kept from
 * one call to the next.
 */
#include "server/security/UserIdentity.h"

#include "platform/db/Database.h"
#include "platform/db/Logins.h"

namespace srv {

int CurrentUserId(mrl::db::Database &db)
{
    const mrl::db::LoginCatalogue logins(db);
    return logins.userId(logins.currentUser());
}

int UserIdOf(mrl::db::Database &db, const QString &name)
{
    return mrl::db::LoginCatalogue(db).userId(name);
}

} // namespace srv
