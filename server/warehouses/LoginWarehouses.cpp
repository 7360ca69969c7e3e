/*
 * Turns a user's SEC_SCLAD rows into an SQL fragment plus its bound parameter, for callers to
 * append to their own WHERE clause.
 */
#include "server/warehouses/LoginWarehouses.h"

#include "platform/db/Database.h"
#include "server/security/UserIdentity.h"

namespace srv {

QString VisibleWarehouseCondition(mrl::db::Database &db, int userId, const QString &column, mrl::db::Params &params)
{
    const qint64 own =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM SEC_SCLAD WHERE ptrUSER_ID = :user"), {{"user", userId}})
            .toLongLong();
    if (own == 0)
        return {};
    // Added only when the returned text uses it. The name is fixed, so the caller's query must not
    // give :sec_user another meaning.
    params.insert(QStringLiteral("sec_user"), userId);
    return QStringLiteral("%1 IN (SELECT SEC.ptrID_SCLAD FROM SEC_SCLAD SEC WHERE SEC.ptrUSER_ID = :sec_user)").arg(column);
}

QString LoginWarehouseCondition(mrl::db::Database &db, const QString &column, mrl::db::Params &params)
{
    return VisibleWarehouseCondition(db, CurrentUserId(db), column, params);
}

} // namespace srv
