#pragma once
// The payer panel "Доп. реквизиты" of the counterparty register: the payer
// rows (_PARTNER_PL) of the current counterparty, their columns, the unique
// code and the checks before a row typed in the panel is written.

#include "tvrx_cs/counterparties/model/PartnerList.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QVariantMap>

namespace tvrx {

// Columns of the panel in their order with their labels (N_USER hidden).
const QList<TPartnerColumn> &PayerPanelColumns();
// The panel's statement; :n_user is the current counterparty.
QString PayerPanelSql(const QString &orderColumn = QStringLiteral("N_USERPLAT"));

// A typed unique code: without double quotes, upper case, trimmed; refused
// (Refusal holds the message) when another payer of the same counterparty
// has it (case ignored). Unique codes are unique within one counterparty.
struct TPayerUnicCode {
    QString value;
    QString refusal;
};
TPayerUnicCode CheckPayerUnicCode(mrl::db::Database db, const QString &code, const QString &typed, bool inserting,
                                  const QString &oldUnicCode);

struct TPayerSaveOptions {
    bool innUnique = false;   // Organization/INN_UNIC
    bool phoneUnique = false; // Organization/PHONE_UNIC
    bool saveNoFields = false; // right SaveOrgNoFields: the name checks are skipped
};
// The refusal message of a payer row about to be written, empty when it may be.
QString CheckPayerSave(mrl::db::Database db, const QVariantMap &row, const TPayerSaveOptions &options);

// A control date that is set, of a year other than 0 and already past.
bool IsControlDateOverdue(const QVariant &value, const QDateTime &now);

} // namespace tvrx
