#pragma once
// The machinery linked to a CRM record (TOVR_PROP_LINK rows of one kind:
// 'CONTACTS', 'DOGOVORS'), replaced whole in the caller's transaction.

#include "platform/db/Database.h"

#include <QStringList>

namespace srv {

// TableLink is one of the program's fixed kinds; Vins in list order.
void SaveTechniqueLinks(mrl::db::Database db, const QString &tableLink, int recordId, const QStringList &vins);

} // namespace srv
