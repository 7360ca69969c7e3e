#pragma once
// The requisites record of each page of document entry: the banking and tax
// details of the payee (C_ side) and the payer (L_ side) as the tax invoice
// and the payment papers show them, the consignor and consignee, and the
// payment document. A new document starts from the firm that keeps the
// books (the current organisation); the record goes with the document to
// its save procedure.
//
//   ResetDocRequisites(values, PageOutgoing, &currentOrg, QDate::currentDate());
//   SetRequisiteProcParams(values, params);   // then the save procedure

#include "tvrx_cs/documents/model/CounterpartyRequisites.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"

#include "platform/db/Database.h"

#include <QDate>
#include <QString>

namespace tvrx {

// Text cut to Count characters (a pair of UTF-16 halves is one character
// and never split).
QString CutToCharacters(const QString &text, int count);

// Column into the record, cut to the column's width.
void SetRequisite(TRequisites &record, const QString &column, const QString &value);

// The firm that keeps the books (the own firm of the run) as an
// organisation choice; all empty when none is set.
TChosenOrg CurrentOrgRequisites();
// The current organisation into the payee fields; none: they are emptied.
void StoreDocRequisites(TDocValues &values, const TChosenOrg *currentOrg);
// The record of a new document on Page (0 outgoing invoice, 1 bill,
// 2 incoming invoice, 3 assembly); Today becomes the received date.
void ResetDocRequisites(TDocValues &values, int page, const TChosenOrg *currentOrg, const QDate &today);
// The record's parameters of the document save procedure, named as the
// SCL_ADDN columns the procedure writes in its transaction: texts as
// strings (empty when unset), the two dates as date-time values (none:
// null).
void SetRequisiteProcParams(const TDocValues &values, mrl::db::Params &params);

} // namespace tvrx
