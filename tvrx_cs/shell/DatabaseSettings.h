#pragma once
// Workstation settings kept centrally in the company database: a default
// settings text for everybody (nastr_values, defaultconf 1), texts for
// chosen database users (defaultconf 0, listuid "5,12,") and the list of the
// settings managed centrally (nastr_item). At every start the managed
// settings are copied into variraze.ini of the client folder; the user's
// value wins over the default; "(пусто)" and "(null)" remove the key.
// Settings that are not managed are never touched.

#include <QString>

namespace mrl::db {
class Database;
}

namespace tvrx {

// Copies the managed settings into variraze.ini (nothing when the database
// has no nastr_values). Query errors propagate; a failure to write
// variraze.ini is shown and the start-up goes on.
void ApplyDatabaseSettings();
// The same on Db for the database user DbUserName (the id of that user
// selects the user's text).
void ApplyDatabaseSettingsOn(mrl::db::Database db, const QString &dbUserName);

// True when List ("5,12,") names Uid as a whole item.
bool ListUidContains(const QString &list, int uid);

} // namespace tvrx
