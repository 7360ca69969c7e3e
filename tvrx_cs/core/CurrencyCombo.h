#pragma once
// The currency codes of the company database in a combo box.


class QComboBox;

namespace mrl::db {
class Database;
} // namespace mrl::db

namespace tvrx {

// Appends the currency codes; a database error ends the filling with a beep.
void FillCurrencyCombo(const mrl::db::Database &db, QComboBox &combo);

} // namespace tvrx
