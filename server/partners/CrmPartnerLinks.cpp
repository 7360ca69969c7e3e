#include "server/partners/CrmPartnerLinks.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QVariant>

namespace srv {

namespace {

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
    if (!id.isValid() || id.isNull()) {
        mrl::db::Query insert(db, QStringLiteral("INSERT INTO CRM_GROUP_LINKS (GL_GR_ID, GL_PL_N_USER) VALUES (:group, :code)"));
        insert.returnId(QStringLiteral("GL_ID"));
        insert.bindAll(params);
        insert.exec();
        id = insert.lastInsertId();
    }
    tx.commit();
    return id.toLongLong();
}

} // namespace srv
