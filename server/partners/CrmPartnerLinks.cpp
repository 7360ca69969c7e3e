/*
 * Keeps a counterparty's CRM rows: its link, group membership, curator and audit data. Each public
 * function that writes opens a write transaction and calls crmLinkEnsure first in it, since the
 * rows written next carry the same code. Curator and audit rows are updated first and inserted
 * when the update changed no row. Logins are turned into CRM user ids before the transaction
 * begins.
 */
#include "server/partners/CrmPartnerLinks.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QDateTime>
#include <QVariant>

namespace srv {

namespace {

// The count and the insert are two statements, so call it within a write transaction, as the
// functions below do.
void crmLinkEnsure(mrl::db::Database &db, const QString &code)
{
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM CRM_PARTNER_LINKS WHERE PL_N_USER = :code"), {{"code", code}}).toInt() == 0)
        db.exec(QStringLiteral("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES (:code)"), {{"code", code}});
}

} // namespace

void EnsureCrmPartnerLink(mrl::db::Database db, const QString &code)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    crmLinkEnsure(db, code);
    tx.commit();
}

qint64 AddPartnerToCrmGroup(mrl::db::Database db, const QString &code, int group)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    crmLinkEnsure(db, code);
    const mrl::db::Params params{{"code", code}, {"group", group}};
    QVariant id = db.scalar(QStringLiteral("SELECT GL_ID FROM CRM_GROUP_LINKS WHERE GL_GR_ID = :group AND GL_PL_N_USER = :code"),
                            params);
    // No value means no membership yet. An existing GL_ID skips the insert and is returned as
    // found.
    if (!id.isValid() || id.isNull()) {
        mrl::db::Query insert(db, QStringLiteral("INSERT INTO CRM_GROUP_LINKS (GL_GR_ID, GL_PL_N_USER) VALUES (:group, :code)"));
        // Must be asked for before exec(), so that lastInsertId() can give the new GL_ID.
        insert.returnId(QStringLiteral("GL_ID"));
        insert.bindAll(params);
        insert.exec();
        id = insert.lastInsertId();
    }
    tx.commit();
    return id.toLongLong();
}

void MakeCrmCurator(mrl::db::Database db, const QString &code, const QString &login)
{
    const QVariant user = db.scalar(QStringLiteral("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l"), {{"l", login}});
    if (!user.isValid() || user.isNull())
        return;
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    crmLinkEnsure(db, code);
    const mrl::db::Params params{{"code", code}, {"user", user}, {"no", false}, {"yes", true}};
    // Takes the mark from the others first. If user 3 is curator and user 5 is chosen, this clears
    // 3 and the next statement marks 5.
    db.exec(QStringLiteral("UPDATE CRM_MANAGERS SET MN_KURATOR = :no WHERE MN_PL_N_USER = :code AND MN_US_ID <> :user"), params);
    // Zero changed rows means the user is not yet a manager of this counterparty, so a row is
    // inserted with the mark already set.
    if (db.exec(QStringLiteral("UPDATE CRM_MANAGERS SET MN_KURATOR = :yes WHERE MN_PL_N_USER = :code AND MN_US_ID = :user"), params) == 0)
        db.exec(QStringLiteral("INSERT INTO CRM_MANAGERS (MN_US_ID, MN_PL_N_USER, MN_KURATOR) VALUES (:user, :code, :yes)"), params);
    tx.commit();
}

void WriteCrmPartnerAudit(mrl::db::Database db, const QString &code, bool created, const QString &login)
{
    QVariant user = db.scalar(QStringLiteral("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l"), {{"l", login}});
    // An unknown login does not stop the audit: the dates are still written, with a null of
    // integer type as the user.
    if (!user.isValid())
        user = QVariant(QMetaType(QMetaType::Int));
    // Read once, so that a new record gets the same creation and correction time.
    const QDateTime now = QDateTime::currentDateTime();
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    crmLinkEnsure(db, code);
    const mrl::db::Params p{{"code", code}, {"user", user}, {"now", now}};
    // A correction leaves the creation columns out, so the stored creator and creation date
    // survive it.
    const QString sets = created ? QStringLiteral("PI_DATE_CREATE = :now, PI_DATE_CORR = :now, PI_CREATE_US_ID = :user, PI_CORR_US_ID = :user")
                                 : QStringLiteral("PI_DATE_CORR = :now, PI_CORR_US_ID = :user");
    // When there is no row to update, the insert follows the same choice: a row first made by a
    // correction names no creator or creation date.
    if (db.exec(QStringLiteral("UPDATE CRM_PARTNER_INFO SET %1 WHERE PI_PL_N_USER = :code").arg(sets), p) == 0)
        db.exec(created ? QStringLiteral("INSERT INTO CRM_PARTNER_INFO (PI_PL_N_USER, PI_DATE_CREATE, PI_DATE_CORR, PI_CREATE_US_ID,"
                                         " PI_CORR_US_ID) VALUES (:code, :now, :now, :user, :user)")
                        : QStringLiteral("INSERT INTO CRM_PARTNER_INFO (PI_PL_N_USER, PI_DATE_CORR, PI_CORR_US_ID) VALUES (:code, :now, :user)"),
                p);
    tx.commit();
}

} // namespace srv
