#pragma once
// The extra organisation types the customer-relations program keeps in
// CRM_CONFIG (its organisations window's own pages): the names (CG_ID
// 'PagesLabels') and the letters ('PagesValues'), one a line. tvrx_cs
// offers them in its organisation card, MarelCRM names them in its filter
// descriptions. Both programs refill the type names their print forms join.

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace tvrx {

// False when the table is not there. A line without a letter ends the list.
bool ReadCrmPartnerTypes(mrl::db::Database db, QStringList &names, QString &letters);

// Rewrites _PARTNER_TYPES (letter, name), which the print forms join for
// a type's name, in one write transaction, so a printer of another
// workstation never reads it half filled.
void ResetPartnerTypes(mrl::db::Database db, const QList<std::pair<QString, QString>> &rows);

} // namespace tvrx
