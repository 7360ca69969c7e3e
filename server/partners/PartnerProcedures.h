#pragma once
// The counterparty procedures of the company database, each one
// transaction (callProcedure):
//
// MRL_PARTNER_SAVE  @OLD_N_USER (empty for a new row), @NUMERIC_CODE (a new
//   row takes the largest numeric code plus one), @REPOINT_DOCS (documents
//   that name the old code take the new one) and one parameter per column
//   of the row (@N_USER, @NAME_USER, ...; a column without a parameter keeps
//   its value, or its default in a new row). Output @N_USER: the code
//   written. A changed code is carried into the documents (when asked), the
//   prices and the discounts in the same transaction, so a failure leaves
//   the old code everywhere; it is refused (mrl::Error with the message)
//   while the organisation has contracts, customer groups or payer rows.
// MRL_PARTNER_DELETE  @N_USER: refused while the organisation has contracts
//   or customer groups; deletes its payer rows, CRM and supplier-order
//   links and the row.

#include <QString>
#include <QStringList>

namespace mrl::db {
class Database;
}

namespace srv {

class ProcedureRegistry;

void RegisterPartnerProcedures(ProcedureRegistry &registry);

// The columns MRL_PARTNER_SAVE writes (INFORM_PAR, the memo, apart).
const QStringList &PartnerSavedColumns();

// The re-pointing statements of a code change in their order, each
// "table.column"; Documents adds the document columns to the prices and
// discounts. Tables or columns the database does not have are left out.
QStringList PartnerCodeReferences(mrl::db::Database db, bool documents);

// Another organisation that has the ИНН, in _PARTNER or among the payer rows
// of _PARTNER_PL (the row of Code itself does not count); empty when none or
// when the ИНН is blank.
QString FindOrgWithSameInn(mrl::db::Database db, const QString &inn, const QString &code);

// Whether a goods document or a payment names the code (read only).
bool PartnerHasDocuments(mrl::db::Database db, const QString &code);

} // namespace srv
