#pragma once
// The rights of a customer-relations program's user: the security items
// granted to him in CRM_USERS_SECURITY (MarelCRM's from 1, MarelOrder's from
// 100000) and the common checks built on them. The server keeps the grants
// (only administrators write them); a program reads them once after the
// login for its menus and filters.
//
//   const int user = CheckUserAccess(db, login, 34);   // or MarelOrder's 100012
//   const TSecurityRights rights = TSecurityRights::Load(db, user);
//   if (!rights.HasRight(10)) menu->setEnabled(false);

#include "platform/db/Database.h"
#include "server/crm/CrmSecurity.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tvrx {

class TSecurityRights {
public:
    TSecurityRights() = default;
    static TSecurityRights Load(mrl::db::Database db, int userId);
    // Rights of these items with their parameters (menus and checks
    // without a database).
    static TSecurityRights Granted(int userId, const QHash<int, QVariant> &grants);

    int UserId() const { return m_userId; }
    bool HasRight(int item) const { return m_grants.contains(item); }
    // True when the item is granted, with its parameter (null without one).
    bool GetRightParam(int item, QVariant &value) const;

    // Why the user may not change a record Creator made (empty: he may);
    // windows disable their commands by it, the server asks the same rule.
    QString OwnRecordRefusal(srv::TRecordChange change, int creator) const;
    // Each raises mrl::Error with the refusal's text; the record stays.
    // Another user's record needs item 7 to be edited, item 8 to be deleted.
    void CheckEditOwnRecord(int creator) const;
    void CheckDeleteOwnRecord(int creator) const;
    // History needs item 29, a planned contact item 30.
    void CheckDeleteRight(bool history) const;

private:
    int m_userId = 0;
    QHash<int, QVariant> m_grants;
};

// CRM_USERS has exactly one active row of Login.
bool IsUserActive(mrl::db::Database db, const QString &login);
// The active users who hold EntryItem, by login: the login dialog's list.
QStringList EntryLogins(mrl::db::Database db, int entryItem);
// US_ID of Login when he is active and holds EntryItem; otherwise raises
// mrl::Error "Пользователь '<login>' не имеет доступа. Обратитесь к администратору."
int CheckUserAccess(mrl::db::Database db, const QString &login, int entryItem);

// Every character of Text in single quotes, joined by commas ("ab" gives
// 'a','b'); a quote character in Text is doubled.
QString QuotedCharList(const QString &text);

} // namespace tvrx
