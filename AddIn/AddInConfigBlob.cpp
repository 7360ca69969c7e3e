/*
 * Stores the add-in configuration text as a shared database row and turns failed add-in results
 * into exceptions. Saving and loading pick the row by the same description, type and shared-row
 * condition, so a save replaces just what a load would find.
 */
#include "AddIn/AddInConfigBlob.h"

#include "AddIn/AddInLoader.h"
#include "client/SaveConfig.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"

namespace tvrx {

void SaveConfigBlob(mrl::db::Database db, int cfType, const QByteArray &text, const QString &description)
{
    // Delete and insert together: a failure between them must not lose the
    // configuration every user shares, which names no login.
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    db.exec(QStringLiteral("DELETE FROM SCL_CONFIG WHERE CF_DESCR = :d AND CF_TYPE = :t AND ")
                + QLatin1String(SharedConfigRows),
            {{"d", description}, {"t", cfType}});
    db.exec(QStringLiteral("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME) VALUES (:t, :d, :u, NULL)"),
            {{"t", cfType}, {"d", description}, {"u", QString::fromUtf8(text)}});
    tx.commit();
}

QByteArray LoadConfigBlob(mrl::db::Database db, int cfType, const QString &description)
{
    mrl::db::Query q(db, QStringLiteral("SELECT CF_UST FROM SCL_CONFIG WHERE CF_DESCR = :d AND CF_TYPE = :t AND ")
                             + QLatin1String(SharedConfigRows));
    q.bind(QStringLiteral("d"), description);
    q.bind(QStringLiteral("t"), cfType);
    q.exec();
    // A missing row and a stored empty text look the same to the caller.
    return q.next() ? q.value(0).toString().toUtf8() : QByteArray();
}

MRL_HRESULT CheckAddInCall(MRL_HRESULT result, IMrlUnknown *addIn)
{
    if (!MRL_FAILED(result))
        return result;
    bool found = false;
    // The found flag, not the text, decides: an add-in with an error interface but no words still
    // raises its own empty message.
    const QString text = AddInErrorText(addIn, &found);
    if (found)
        throw mrl::Error(text);
    // The cast to unsigned keeps a minus sign out of the code: -1 prints as ffffffff.
    throw mrl::Error(QStringLiteral("Ошибка модуля расширения, код %1").arg(quint32(result), 8, 16, QLatin1Char('0')));
}

} // namespace tvrx
