#pragma once
// The links of a counterparty to the customer-relations tables: its row of
// CRM_PARTNER_LINKS, which contact persons and group memberships refer to,
// and its memberships of customer groups (CRM_GROUP_LINKS).

#include <QString>

namespace mrl::db {
class Database;
}

namespace srv {

// Makes sure CRM_PARTNER_LINKS has the code's row.
void EnsureCrmPartnerLink(mrl::db::Database db, const QString &code);
// EnsureCrmPartnerLink, then the membership of the group unless the
// counterparty already has it; one transaction. Returns GL_ID.
qint64 AddPartnerToCrmGroup(mrl::db::Database db, const QString &code, int group);
// The CRM user of Login becomes the counterparty's curator (a manager row
// with MN_KURATOR = 1), the other managers no longer curators; one
// transaction. Nothing when Login is no CRM user.
void MakeCrmCurator(mrl::db::Database db, const QString &code, const QString &login);
// The counterparty's general information (CRM_PARTNER_INFO) records the CRM
// user of Login and the server's time as its creator (Created) or last
// corrector; the row is made when there is none.
void WriteCrmPartnerAudit(mrl::db::Database db, const QString &code, bool created, const QString &login);

} // namespace srv
