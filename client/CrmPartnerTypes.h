#pragma once
// The extra organisation types the customer-relations program keeps in
// CRM_CONFIG (its organisations window's own pages): the names (CG_ID
// 'PagesLabels') and the letters ('PagesValues'), one a line. tvrx_cs
// offers them in its organisation card, MarelCRM names them in its filter
// descriptions.

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

namespace tvrx {

// False when the table is not there. A line without a letter ends the list.
bool ReadCrmPartnerTypes(mrl::db::Database db, QStringList &names, QString &letters);

} // namespace tvrx
