#pragma once
// Payer rows and delivery points of a counterparty (_PARTNER_PL): the
// columns the dialog edits, the rules of a row and its writing. A new row's
// key is the one its own insert produced, and a generated unique code is
// made unique among the counterparty's rows in the inserting transaction.

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <vector>

namespace mrl::db {
class Database;
class ProcContext;
struct ProcResult;
}

namespace srv {

struct TPayerColumn {
    const char *name;
    const char *label; // the dialog's label
    int length;        // characters; 0 for a number or a date
};

// The dialog's editors in their order.
const std::vector<TPayerColumn> &PayerColumns();

// A typed unique code: no double quotes, upper case, trimmed.
QString NormalizeUnicCode(const QString &code);
// The code of a row saved at At: the blank and the time of "dd.mm.yyyy
// h:mm:ss" (at most 9 characters), the first 8 characters of the date,
// then the counterparty code.
QString GenerateUnicCode(const QDateTime &at, const QString &partnerCode);

// The message that refuses the names of a row, or empty. SaveOrgNoFields
// lifts both checks.
QString CheckPayerNames(const QVariantMap &row, bool saveOrgNoFields);
// Another row of the table (not Recno; 0 for a new row) with that
// additional name.
bool PayerNameTaken(mrl::db::Database db, const QString &name, qint64 recno);

inline const QString kUnicCodeTaken = QStringLiteral("Такое значение поля <Уникальный код> уже есть.\n\rИзмените его.");

// Writes Row (columns of _PARTNER_PL; N_USER names the counterparty) in one
// transaction: an update of Recno, or an insert when Recno is 0. A blank
// UNIC_CODE is generated from At, moved on by a second while another row
// of the counterparty has it; a typed one another row has refuses the row
// (mrl::Error kUnicCodeTaken). InnUnique refuses an ИНН of another
// organisation (RefuseTakenInn). Returns the row's key; Row receives the
// written UNIC_CODE.
qint64 SavePayerRow(mrl::db::Database db, QVariantMap &row, qint64 recno, const QDateTime &at, bool innUnique = false);

// SavePayerRow as the programs call it: through MRL_PARTNER_PL_SAVE, so
// that the procedure server writes the row (the ИНН check locks a counter
// row only it may write), at the server's time.
qint64 PostPayerRow(mrl::db::Database db, QVariantMap &row, qint64 recno, bool innUnique = false);
// MRL_PARTNER_PL_SAVE: @RECNO_PARTPLAT (0 new), @N_USER, the row's
// columns, @INN_UNIQUE; gives @RECNO_PARTPLAT and @UNIC_CODE.
mrl::db::ProcResult PayerRowSaveProcedure(mrl::db::ProcContext &c);
// Deletes the row of the key; a row deleted elsewhere already is mrl::Error.
void DeletePayerRow(mrl::db::Database db, qint64 recno);

// The row of a key (columns upper case), empty when there is none.
QVariantMap ReadPayerRow(mrl::db::Database db, qint64 recno);

} // namespace srv
