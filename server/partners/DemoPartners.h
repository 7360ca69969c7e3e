#pragma once
// The demo company's organisations beyond its first counterparties: about
// fifty of every type (partners, dealers, suppliers, buyers, own firms) with
// full requisites, some buyers with delivery points and customer groups, and
// the type names of _PARTNER_TYPES.

class QString;

namespace mrl::db {
class Database;
}

namespace srv {

// Inside the demo company's transaction, on a database of the schema files.
void FillDemoPartners(mrl::db::Database &db);

// Check digits of the Russian requisites, so that the demo data passes the
// checks a bank or a tax office makes.
// Ten-digit ИНН of a legal entity from its first nine digits.
QString DemoInnWithCheckDigit(const QString &firstNine);
// ОКПО of a legal entity from its first seven digits.
QString DemoOkpoWithCheckDigit(const QString &firstSeven);
// The settlement account with its key digit (the ninth) set for the bank's БИК.
QString DemoAccountWithKey(const QString &account, const QString &bik);

} // namespace srv
