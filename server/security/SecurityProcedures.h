#pragma once
// The procedures of the rights model: whether a role may use a function
// (B_PARENT), the functions denied to a role (B_SEC_GROUP), the warehouses
// to offer a user (B_VIEW_SCLAD_USER), the copy of one group's denials to
// another (COPYFUNCGROUP) and the user of a login (B_LoginToUser), on the
// tables SECURITY, SEC_GROUP, SEC_ITEMS, SEC_SCLAD and the login catalogue
// (platform/db/Logins.h).

#include <QString>

namespace mrl::db {
class Database;
}

namespace srv {

class ProcedureRegistry;

// Whether the connection's own login may use the function Code, as the
// rights model answers it: the owner and a superuser may; anyone else only
// when none of his roles denies it. Procedures that must not trust the
// client's word ask it themselves.
bool ConnectionLoginAllows(mrl::db::Database &db, const QString &code);

// The standard refusal of a function the login may not use.
extern const QString kFunctionDenied;

// Raises kFunctionDenied unless ConnectionLoginAllows(db, code).
void RequireConnectionLoginRight(mrl::db::Database &db, const QString &code);

// The key Key of the settings section Section in the connection's own
// login's row of SCL_CONFIG (the workstation settings kept in the
// database); a null string when the row or the key is not there.
QString ConnectionLoginSetting(mrl::db::Database &db, const QString &section, const QString &key);

// Registers B_PARENT, B_SEC_GROUP, B_VIEW_SCLAD_USER, COPYFUNCGROUP and
// B_LoginToUser into Registry.
void RegisterSecurityProcedures(ProcedureRegistry &registry);

} // namespace srv
