#pragma once
// A warning, not a lock: that a program run has a record open for editing.
//
//   if (mrl::db::TakeEditMark(db, "blk" + QString::number(id)))
//       warn("Внимание! Документ открыт другим пользователем!");
//
// The mark lasts until the connection (PostgreSQL) or the process (SQLite)
// ends. PostgreSQL holds it as a session lock (Dialect::sessionLock()); on
// SQLite a row of MRL_EDIT_MARKS names the process and its host, and the row
// of a process of this host that has ended counts for nothing. The run's own
// takings are counted too, so a second opening in the same run is warned.

#include "platform/db/Database.h"

#include <QString>

namespace mrl::db {

// Takes the mark Name (letters and digits) for this run; true when someone
// held it already: another session, or this run before.
bool TakeEditMark(Database db, const QString &name);

// Whether the process Pid of this host still runs.
bool ProcessRuns(qint64 pid);

} // namespace mrl::db
