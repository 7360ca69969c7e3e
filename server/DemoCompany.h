#pragma once
#include <QList>
#include <QString>

#include <functional>
// The demo company: a small but complete trading firm that a fresh company
// database can be filled with, so that a newcomer sees warehouses, goods,
// counterparties and currency rates at once. The database must have been
// created from the schema files of server/<family>; only their columns are
// written.

class QDate;
class QString;

namespace mrl::db {
class Database;
}

namespace srv {

// Fills the database with the demo company, currency rates dated up to
// today. Everything is written in one transaction. A database that already
// holds warehouses, counterparties or currencies is refused with mrl::Error
// and left as it was.
void FillDemoCompany(mrl::db::Database &db);

// The same with the rates of the last five days up to Today (tests pass a
// fixed date).
void FillDemoCompany(mrl::db::Database &db, const QDate &today);

// The demo company with its first login, the database owner, whose password
// the caller chose (there is no built-in one): the demo data, then the login
// catalogue (platform/db/Logins.h) with OwnerLogin.
void FillDemoCompany(mrl::db::Database &db, const QString &ownerLogin, const QString &password);

// Two more logins of the demo, each with a password from NewPassword: the
// seller "seller" (role "sellers", refused "OutCntrlSrok", so a debtor's new
// invoice waits for a supervisor) and the supervisor "supervisor", who may
// release it. Called by the owner once the program's function tree is in.
struct DemoStaffLogin {
    QString login;
    QString password;
    QString who;
};
QList<DemoStaffLogin> AddDemoStaff(mrl::db::Database &db, const std::function<QString()> &newPassword);

} // namespace srv
