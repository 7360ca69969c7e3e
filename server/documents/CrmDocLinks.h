#pragma once
// The links of goods documents and payments to CRM contracts and their
// stages (CRM_DOGOVOR_SCLDOC): a row per record and kind (1 live document,
// 2 archived one, 3 payment), found by the record's creation time and user.
// Without the table every call does nothing. The one implementation behind
// document entry, payment entry and the registers' header corrections.
//
//   SaveDocCrmLink(db, 1, id, {number, extra, stage}, false);
//   const CrmDocLink link = ReadDocCrmLink(db, 3, paymentId);

#include "platform/db/Database.h"

#include <QString>

namespace srv {

enum CrmLinkKind : int { CrmLinkDocument = 1, CrmLinkArchived = 2, CrmLinkPayment = 3 };

bool HasCrmDocLinks(mrl::db::Database db);

struct CrmDocLink {
    QString number; // DS_DG_NUMBER, a whole number or empty
    QString extraNumber;
    QString stageId;
    QString stageNumber; // read only: ST_NUMBER of the stage
    bool isEmpty() const { return number.isEmpty() && extraNumber.isEmpty(); }
};

// Writes over the record's row of Kind or adds it; ArchiveCopy writes a
// live document's archived row too. A record without creation time or
// user gets no row. mrl::Error when the number is no whole number or the
// stage is no stage of the CRM (any more); nothing is written then.
void SaveDocCrmLink(mrl::db::Database db, int kind, int recordId, const CrmDocLink &link, bool archiveCopy);
// The record's link, empty when it has none.
CrmDocLink ReadDocCrmLink(mrl::db::Database db, int kind, int recordId);
void DeleteDocCrmLink(mrl::db::Database db, int kind, int recordId);

} // namespace srv
