#include "server/UserIdentity.h"

#include "platform/db/Database.h"

namespace srv {

int CurrentUserId(mrl::db::Database &)
{
    // Answered by the logins catalogue once the database keeps one.
    return -1;
}

int UserIdOf(mrl::db::Database &, const QString &)
{
    return -1;
}

} // namespace srv
