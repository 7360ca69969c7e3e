#pragma once
// The staff of the customer-relations programs: the rows of CRM_USERS, each
// an employee card and the CRM user of one login of the company database.
// The rules of saving, deleting and the password live here, shared by
// MarelCRM and MarelOrder; the windows (clientui/StaffWindow.h) show them.
//
//   CheckUserInsert(rights);                       // "Вам запрещено добавление ..."
//   user.id = InsertCrmUser(db, user);            // row and every item's grant, one transaction
//   ChangeUserPassword(db, request);              // the login's own password on the server
//
// On PostgreSQL only the administrators write CRM_USERS and the grants: the
// server's refusal comes as a clear message and nothing is written.

#include "client/CrmRights.h"
#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tvrx {

// Rights items of the staff.
namespace staffitem {
inline constexpr int Administer = 10;
inline constexpr int AddBookRow = 13;
inline constexpr int EditBookRow = 14;
inline constexpr int DeleteBookRow = 15;
inline constexpr int ChangeDepartment = 32;
inline constexpr int ChangePosition = 33;
} // namespace staffitem

struct TCrmUser {
    int id = 0;
    // The 15 text and date columns by name (US_NAME ... US_NOTE); a date
    // column holds a QDate or null.
    QVariantMap values;
    bool active = true;
    bool newSecurActive = true;
    QString login() const { return values.value(QStringLiteral("US_LOGIN")).toString(); }
};

// US_NAME ... US_NOTE, US_ACTIVE, US_NEW_SECUR_ACTIVE: the columns a post writes, in order.
const QStringList &CrmUserColumns();
bool IsCrmUserDateColumn(const QString &column);
// The display label of a column ("ФИО", "Логин", ...); the name itself when none.
QString CrmUserLabel(const QString &column);

// The refusals (mrl::Error with the text shown as information).
void CheckUserInsert(const TSecurityRights &rights);
void CheckUserEdit(const TSecurityRights &rights);
// The logged-in user's own row is never deleted.
void CheckUserDelete(const TSecurityRights &rights, int rowId);
// Changing a department or position needs its item; an unchanged one none.
void CheckUserFieldChange(const TSecurityRights &rights, const QString &column, const QVariant &oldValue,
                          const QVariant &newValue);
// A date typed into the card: a text starting with two blanks (the empty
// mask) or empty is null; otherwise dd.mm.yyyy (or dd.mm.yy), and a text
// that is no date raises mrl::Error.
QVariant UserDateFromText(const QString &text);

// The login follows LoginCatalogue's pattern (mrl::Error otherwise).
void CheckUserLogin(const QString &login);

// Each runs in one transaction of its own, or inside the caller's. A known
// refusal raises mrl::Error with its message: a repeated login ("Сотрудник
// <...>  уже существует. Измените логин."), an empty required column, an
// employee who created or corrected records ("Нельзя удалять сотрудника.
// ..."); other failures "Ошибка сохранения \n\r" / "Ошибка удаления \n\r"
// with the server's text. Nothing is written when any raises.
//
// Gives the new US_ID; the new employee holds every item of CRM_SECURITY.
int InsertCrmUser(mrl::db::Database db, const TCrmUser &user);
void UpdateCrmUser(mrl::db::Database db, const TCrmUser &user);
// The employee's grants and row.
void DeleteCrmUser(mrl::db::Database db, int userId);
// Replaces the employees of a contact.
void SaveContactUsers(mrl::db::Database db, const QList<int> &userIds, int contactId);

// The password of an employee is that of his login of the company database.
struct TPasswordChange {
    QString login;
    QString current;  // checked by connecting with it, when asked
    QString password; // the new one
    QString confirm;
    bool checkCurrent = true; // the login's own change; an administrator's change of another's is not
};
// Warnings (mrl::Error): "Введен неверный текущий пароль!", "Новый пароль и
// его подтверждение не совпадают!", an empty or too long new password.
// A login that does not exist yet is created with the password when the
// connection may create logins (an administrator). The server decides: a
// plain login may change only his own.
void ChangeUserPassword(mrl::db::Database db, const TPasswordChange &change);

} // namespace tvrx
