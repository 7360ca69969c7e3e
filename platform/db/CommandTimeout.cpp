#include "platform/db/CommandTimeout.h"

#include <algorithm>

namespace mrl::db {

void SetCommandTimeout(Database db, int seconds)
{
    if (seconds <= 0)
        return;
    // A day at most keeps the milliseconds within the engines' integers.
    const qint64 ms = qint64(std::min(seconds, 24 * 60 * 60)) * 1000;
    if (db.engine() == Engine::PostgreSQL)
        db.exec(QStringLiteral("SET statement_timeout = %1").arg(ms));
    else
        db.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(ms));
}

} // namespace mrl::db
