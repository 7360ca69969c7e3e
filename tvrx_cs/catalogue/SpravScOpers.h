#pragma once
// "Уч.операции" of the operation kinds' book: the shared list of the
// operation kinds that allow accounting prices (row "ScOpers").

#include "platform/db/Database.h"

namespace tvrx {

// The button is shown when the list is set and the user may see
// accounting prices.
bool ScOpersButtonShown(const mrl::db::Database &db);
// Asks for the list (prefilled, upper case); OK stores it and makes it the
// program's current list. True when it was stored.
bool EditScOpers(const mrl::db::Database &db);

} // namespace tvrx
