#pragma once
// Uniqueness checks of counterparty requisites, read only, values bound.

#include <QString>
#include <QStringList>

namespace mrl::db {
class Database;
}

namespace srv {

// Another organisation (other than Code) with one of the phones in
// TEL1_USER, TEL2_USER or FAX_USER, else among the payer rows' TELEFON; the
// first found code, empty when none. Blank phones are never compared.
QString FindOrgWithSamePhone(mrl::db::Database db, const QStringList &phones, const QString &code);

// How many payer rows of Code have the unique code (compared without regard to case).
int CountPayerUnicCode(mrl::db::Database db, const QString &code, const QString &unicCode);

} // namespace srv
