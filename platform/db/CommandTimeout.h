#pragma once
// How long one command of a connection may take.

#include "platform/db/Database.h"

namespace mrl::db {

// Seconds; 0 or less leaves the engine's own. On PostgreSQL a statement
// that runs longer is ended by the server; on SQLite, where a statement's
// only wait is another connection's lock, it is how long it waits for one.
void SetCommandTimeout(Database db, int seconds);

} // namespace mrl::db
