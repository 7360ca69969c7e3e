/*
 * Inserts a counterparty's CRM link row and its group membership when a count finds none, so
 * calling again adds nothing.
 */
#include "server/partners/CrmLinks.h"

#include "platform/db/Database.h"

namespace srv {

void EnsureCrmPartnerLink(mrl::db::Database db, const QString &code)
{
    const mrl::db::Params p{{"code", code}};
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM CRM_PARTNER_LINKS WHERE PL_N_USER = :code"), p).toInt() == 0)
        db.exec(QStringLiteral("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES (:code)"), p);
}

void AddPartnerToCrmGroup(mrl::db::Database db, const QString &code, int group)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // The link row comes before the membership that carries its code. EnsureCrmPartnerLink opens
    // no transaction itself, so both inserts share this one.
    EnsureCrmPartnerLink(db, code);
    const mrl::db::Params p{{"code", code}, {"grp", group}};
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM CRM_GROUP_LINKS WHERE GL_GR_ID = :grp AND GL_PL_N_USER = :code"), p)
            .toInt() == 0)
        db.exec(QStringLiteral("INSERT INTO CRM_GROUP_LINKS (GL_GR_ID, GL_PL_N_USER) VALUES (:grp, :code)"), p);
    tx.commit();
}

} // namespace srv
