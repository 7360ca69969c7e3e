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
//   @INN_UNIQUE refuses an ИНН another organisation has (RefuseTakenInn).
//   @CODE_FROM_NAME: a new row without a code takes PartnerCodeFromName.
//   @INFORM_PAR, the memo, is written when given. A new row joins the CRM
//   group @CRM_GROUP (above 0) and, for @CRM_CURATOR, gets the login's CRM
//   user as its curator, in the same transaction. @CRM_AUDIT writes who
//   made or last corrected it, and when, into its general information.
//   Whatever the parameters, a login that is a CRM user saves only as its
//   CRM items allow (CrmPartnerSaveRefusal); other logins as their
//   program's rights allow.
// MRL_PARTNER_DELETE  @N_USER, @REFUSE_USED: refused while the organisation
//   has contracts or customer groups; while documents, archived documents or
//   payments name it, refused for @REFUSE_USED and otherwise allowed only
//   to a login that may use DEL_ORGDOC; deletes its contact persons, payer
//   rows, CRM and supplier-order links and the row.
// MRL_PARTNER_SET_OWN_FIRM  @N_USER: the warehouse's own firm (INDEX_USER =
//   N_USER on its row, the mark taken off the row that had it).
// CRM_UPDATE_PARTNER_N_USER  @pOldN_USER, @pNewN_USER (normalised, at most 8
//   characters), @pRepointDocs: the organisation program's rename; the code
//   moves into every column of PartnerCodeReferences (the documents only
//   when asked), whatever CRM rows it has; needs the login's CRM item 17.
//   Output @pNewN_USER.
// CRM_DELETE_PARTNER  @pN_USER, @pHardDelete: the organisation with its CRM,
//   payer and supplier-order rows; return value 1 and nothing deleted while
//   it has contracts; needs the login's CRM item 4 or its curatorship.

#include <QString>
#include <QStringList>

namespace mrl::db {
class Database;
}

namespace srv {

class ProcedureRegistry;

void RegisterPartnerProcedures(ProcedureRegistry &registry);

// A typed code as stored: without double quotes and outer blanks, upper case.
QString NormalizePartnerCode(const QString &typed);

// The code a new organisation named Name gets in the organisation program:
// its first 8 characters as a code when free, else the first of its first 5
// followed by 000 ... 999 that is free (the last one when none is).
QString PartnerCodeFromName(mrl::db::Database db, const QString &name);

// The orders program's brief code of a new party named Name: without line
// breaks, blanks and the characters "'+=-_;:,.\/, in upper case, its first 8
// characters; while taken (or empty), the first 8 - len(n) of them followed
// by n = 1, 2, ... (ABCDEFG9 is followed by ABCDEF10).
QString ContragentBriefBase(const QString &name);
QString ContragentBriefCandidate(const QString &base, int n);
QString ContragentBrief(mrl::db::Database db, const QString &name);

// The orders-side id (scm_partner.par_id) of the party Code, its row made
// when it has none.
int EnsureScmPartner(mrl::db::Database db, const QString &code);

// The columns MRL_PARTNER_SAVE writes (INFORM_PAR, the memo, apart).
const QStringList &PartnerSavedColumns();

// Every column that holds a counterparty code, each "table.column", in the
// order a code change re-points them; Documents adds the document columns.
// Tables or columns the database does not have are left out.
QStringList PartnerCodeReferences(mrl::db::Database db, bool documents);

// Another organisation that has the ИНН, in _PARTNER or among the payer rows
// of _PARTNER_PL (the row of Code itself does not count); empty when none or
// when the ИНН is blank.
QString FindOrgWithSameInn(mrl::db::Database db, const QString &inn, const QString &code);

// Inside a writing transaction: raises InnTakenMessage when another
// organisation has the (non-blank) ИНН. A counter row is locked first, so two
// workstations saving one number at once check it one after the other.
void RefuseTakenInn(mrl::db::Database db, const QString &inn, const QString &code);
QString InnTakenMessage(const QString &inn, const QString &other);

// Whether a goods document or a payment names the code (read only).
bool PartnerHasDocuments(mrl::db::Database db, const QString &code);

} // namespace srv
