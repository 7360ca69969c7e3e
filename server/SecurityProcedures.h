#pragma once
// The procedures of the rights model: whether a role may use a function
// (B_PARENT), the functions denied to a role (B_SEC_GROUP), the warehouses
// to offer a user (B_VIEW_SCLAD_USER), the copy of one group's denials to
// another (COPYFUNCGROUP) and the user of a login (B_LoginToUser), on the
// tables SECURITY, SEC_GROUP, SEC_ITEMS, SEC_SCLAD and the login catalogue
// (platform/db/Logins.h).

namespace srv {

class ProcedureRegistry;

// Registers B_PARENT, B_SEC_GROUP, B_VIEW_SCLAD_USER, COPYFUNCGROUP and
// B_LoginToUser into Registry.
void RegisterSecurityProcedures(ProcedureRegistry &registry);

} // namespace srv
