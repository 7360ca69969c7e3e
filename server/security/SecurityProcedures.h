#pragma once
// The procedures of the rights model: whether a role may use a function
// (B_PARENT), the functions denied to a role (B_SEC_GROUP), the warehouses
// to offer a user (B_VIEW_SCLAD_USER), the copy of one group's denials to
// another (COPYFUNCGROUP) and the user of a login (B_LoginToUser), on the
// tables SECURITY, SEC_GROUP, SEC_ITEMS, SEC_SCLAD and the login catalogue
// (platform/db/Logins.h).

#include <QStringList>

namespace mrl::db {
class Database;
}

namespace srv {

class ProcedureRegistry;

// The rights tables: SECURITY, SEC_GROUP, SEC_ITEMS, SEC_SCLAD.
QStringList RightsTables();
// On PostgreSQL makes the rights tables writable only by the owner and the
// members of the database's administrators' role, readable by every login
// (mrl::db::LoginCatalogue::restrictToAdministrators). Run by the owner or
// a superuser after the schema is made; nothing on SQLite.
void SecureRightsTables(mrl::db::Database db);

// Whether the connection's own login may use the function Code, as the
// rights model answers it: the owner and a superuser may; anyone else only
// when none of his roles denies it. Procedures that must not trust the
// client's word ask it themselves.
bool ConnectionLoginAllows(mrl::db::Database &db, const QString &code);

// Registers B_PARENT, B_SEC_GROUP, B_VIEW_SCLAD_USER, COPYFUNCGROUP and
// B_LoginToUser into Registry.
void RegisterSecurityProcedures(ProcedureRegistry &registry);

} // namespace srv
