#pragma once
// The detail pages of the organisations window without windows: the
// managers of an organisation (CRM_MANAGERS, one curator at most) and its
// additional payment details (_PARTNER_PL, written through SavePayerRow).

#include "platform/db/Database.h"

#include <QString>

namespace crm {

// The managers page's statement (parameter pN_USER), by login and name.
QString OrganizManagersSql();
// "Такой менеджер уже есть у текущей организации."
extern const QString kManagerTaken;
// A new manager (not a curator) of the organisation; raises kManagerTaken
// when he is one already.
void AddOrganizManager(mrl::db::Database db, const QString &code, int userId);
void RemoveOrganizManager(mrl::db::Database db, qint64 managerId);
// The manager row becomes the organisation's only curator (one transaction).
void MakeOrganizCurator(mrl::db::Database db, qint64 managerId);

// The additional payment details' statement (parameter N_USER), sorted by
// a column of _PARTNER_PL (RECNO_PARTPLAT for any other text).
QString OrganizPayersSql(const QString &sortField = {});
// The labels of the page's columns.
QString OrganizPayerLabel(const QString &column);

} // namespace crm
