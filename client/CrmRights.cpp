/*
 * Answers what a user may do from a map of granted items, and decides at login who may enter.
 * CheckUserAccess turns a login into a US_ID, Load reads that user's grants, and the class then
 * answers from its map without going back to the database. The Check methods throw mrl::Error with
 * the refusal, while OwnRecordRefusal hands the text back for the caller to use.
 */
#include "client/CrmRights.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"

namespace tvrx {

// An id without grants gives an object that holds no item, not an error. Later changes to the
// table are not seen until Load runs again.
TSecurityRights TSecurityRights::Load(mrl::db::Database db, int userId)
{
    TSecurityRights r;
    r.m_userId = userId;
    mrl::db::Query q(db, QStringLiteral("SELECT USC_SC_ID, USC_PARAM FROM CRM_USERS_SECURITY WHERE USC_US_ID = :u"));
    q.bind("u", userId);
    q.exec();
    while (q.next())
        r.m_grants.insert(q.value(0).toInt(), q.value(1));
    return r;
}

TSecurityRights TSecurityRights::Granted(int userId, const QHash<int, QVariant> &grants)
{
    TSecurityRights r;
    r.m_userId = userId;
    r.m_grants = grants;
    return r;
}

// A granted item may still carry a null parameter, so callers go by the result, not by value.
bool TSecurityRights::GetRightParam(int item, QVariant &value) const
{
    const auto it = m_grants.constFind(item);
    if (it == m_grants.cend()) {
        value = QVariant();
        return false;
    }
    value = *it;
    return true;
}

QString TSecurityRights::OwnRecordRefusal(srv::TRecordChange change, int creator) const
{
    // The srv:: prefix matters: a bare OwnRecordRefusal here would name this method.
    return srv::OwnRecordRefusal(change, creator, m_userId, [this](int item) { return HasRight(item); });
}

void TSecurityRights::CheckEditOwnRecord(int creator) const
{
    if (const QString why = OwnRecordRefusal(srv::TRecordChange::Edit, creator); !why.isEmpty())
        throw mrl::Error(why);
}

void TSecurityRights::CheckDeleteOwnRecord(int creator) const
{
    if (const QString why = OwnRecordRefusal(srv::TRecordChange::Delete, creator); !why.isEmpty())
        throw mrl::Error(why);
}

void TSecurityRights::CheckDeleteRight(bool history) const
{
    if (!HasRight(history ? 29 : 30))
        throw mrl::Error(QStringLiteral("Вам запрещено удаление записи."));
}

bool IsUserActive(mrl::db::Database db, const QString &login)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM CRM_USERS WHERE US_LOGIN = :l AND US_ACTIVE = :a"),
                     {{"l", login}, {"a", true}})
               .toInt()
           == 1;
}

QStringList EntryLogins(mrl::db::Database db, int entryItem)
{
    mrl::db::Query q(db, QStringLiteral("SELECT US_LOGIN FROM CRM_USERS, CRM_USERS_SECURITY WHERE US_ID = USC_US_ID"
                                        " AND US_ACTIVE = :a AND USC_SC_ID = :i ORDER BY US_LOGIN"));
    q.bind("a", true);
    q.bind("i", entryItem);
    q.exec();
    QStringList logins;
    while (q.next())
        logins << q.value(0).toString();
    return logins;
}

int CheckUserAccess(mrl::db::Database db, const QString &login, int entryItem)
{
    const QVariant id = IsUserActive(db, login)
                            ? db.scalar(QStringLiteral("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l"), {{"l", login}})
                            : QVariant();
    // An invalid id is tested first, so no grant is looked up for a login that is not active; both
    // cases give the same message.
    if (!id.isValid()
        || !db.scalar(QStringLiteral("SELECT 1 FROM CRM_USERS_SECURITY WHERE USC_US_ID = :u AND USC_SC_ID = :i"),
                      {{"u", id}, {"i", entryItem}})
                .isValid())
        throw mrl::Error(QStringLiteral("Пользователь '%1' не имеет доступа. Обратитесь к администратору.").arg(login));
    return id.toInt();
}

QString QuotedCharList(const QString &text)
{
    QStringList parts;
    // Four quotes are one quote character as an SQL literal: the outer pair and the doubled one
    // inside. So a'b gives 'a','''','b', and an empty text gives an empty string.
    for (const QChar c : text)
        parts << (c == u'\'' ? QStringLiteral("''''") : QStringLiteral("'") + c + QStringLiteral("'"));
    return parts.join(QLatin1Char(','));
}

} // namespace tvrx
