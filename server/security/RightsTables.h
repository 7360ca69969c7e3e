#pragma once
// The tables that decide who may do what: the rights tables (SECURITY,
// SEC_GROUP, SEC_ITEMS, SEC_SCLAD) and the login catalogue's lists
// (MRL_USERS, MRL_ROLES, MRL_ROLE_MEMBERS, MRL_TABLE_ACCESS), and the
// customer-relations programs' users, items and grants (CRM_USERS,
// CRM_SECURITY, CRM_USERS_SECURITY). Whatever a
// schema file declares or an earlier grant gave, a plain login must not
// write them, or it could make itself an administrator.

#include <QStringList>

namespace mrl::db {
class Database;
}

namespace srv {

QStringList RightsTables();

// PostgreSQL: takes the writes of the rights tables and login lists that
// exist from PUBLIC, the logins' role and every user of the database who is
// no administrator (table and column grants alike); the administrators'
// role writes the rights tables, the login lists stay the owner's. Every
// login still reads them. Run by the owner or a superuser after the
// schema's grants (schema::GrantTableAccess), in the caller's transaction.
// Nothing on SQLite, where the file's readers can write it anyway.
void SecureRightsTables(mrl::db::Database db);

// What creating or upgrading a database does to them, in the caller's
// transaction: the customer-relations programs' security items are
// registered (new ones granted once), then SecureRightsTables.
void PrepareRightsTables(mrl::db::Database db);

} // namespace srv
