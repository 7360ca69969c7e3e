#pragma once
// Who the connection's user is, as the procedures need it: the integer id
// of the database user (the owner of the database is 1), for SEC_SCLAD and
// the like.

#include <QString>

namespace mrl::db {
class Database;
}

namespace srv {

// The id of the connection's database user (the logins catalogue); -1 for
// someone who is no user of this database.
int CurrentUserId(mrl::db::Database &db);
// The id of the database user Name; -1 when there is no such user.
int UserIdOf(mrl::db::Database &db, const QString &name);

} // namespace srv
