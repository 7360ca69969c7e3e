#pragma once
// The CRM program's view of a counterparty: its CRM_PARTNER_LINKS row and
// its memberships of customer groups. Codes and group ids are bound.

#include <QString>

namespace mrl::db {
class Database;
}

namespace srv {

// Makes sure CRM_PARTNER_LINKS has the code's row (inserts it when missing).
void EnsureCrmPartnerLink(mrl::db::Database db, const QString &code);

// EnsureCrmPartnerLink, then the CRM_GROUP_LINKS row of the group and the
// code unless it is there. One transaction.
void AddPartnerToCrmGroup(mrl::db::Database db, const QString &code, int group);

} // namespace srv
