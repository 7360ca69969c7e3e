#pragma once
// The links of goods documents to CRM contract stages (CRM_DOGOVOR_SCLDOC,
// present only where the CRM is installed): a row per record and kind
// (1 live document, 2 archived one), found by the record's creation time
// and user. Without the table every call does nothing.
//
//   SaveDocCrmLink(db, 1, id, {number, extra, stage}, false);

#include "platform/db/Database.h"

#include <QString>

namespace srv {

bool HasCrmDocLinks(mrl::db::Database &db);

struct CrmDocLink {
    QString number; // DS_DG_NUMBER, a whole number or empty
    QString extraNumber;
    QString stageId;
};

// Writes over the document's row of Kind or adds it; ArchiveCopy writes a
// live document's archived row too. mrl::Error when the number is no number.
void SaveDocCrmLink(mrl::db::Database &db, int kind, int docId, const CrmDocLink &link, bool archiveCopy);
void DeleteDocCrmLink(mrl::db::Database &db, int kind, int docId);

} // namespace srv
