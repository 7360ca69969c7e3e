// Dispatch between the two engines.

#include "platform/db/DbInternal.h"

#include "platform/base/Errors.h"

namespace mrl::db {

namespace detail {
bool sqliteInTransaction(sqlite3 *h);
bool postgresTransactionAborted(pg_conn *conn);
bool postgresInTransaction(pg_conn *conn);
} // namespace detail

// Ends a transaction that is open in the engine while depth is 0, and tells whether there was one.
// With depth above 0 nothing is touched.
bool Database::rollbackForeignTransaction()
{
    State &s = state();
    if (!s.connected || s.depth > 0)
        return false;
    // Read before the ROLLBACK, after which the answer would be false.
    const bool open = detail::engineTransactionOpen(s);
    if (open)
        detail::execDirect(s, QStringLiteral("ROLLBACK"));
    return open;
}

void Database::State::connect()
{
    if (connected)
        return;
    if (params.engine == Engine::SQLite)
        detail::connectSqlite(*this);
    else
        detail::connectPostgres(*this);
    depth = 0;
    doomed = false;
}

namespace detail {

RawResult execDirect(Database::State &s, const QString &sql)
{
    s.ensureOpen();
    if (s.sqlite)
        return execSqlite(s, sql, {}, sql);
    return execPostgres(s, sql, {}, sql);
}

bool engineTransactionOpen(Database::State &s)
{
    return s.sqlite ? sqliteInTransaction(s.sqlite) : s.pg && postgresInTransaction(s.pg);
}

// SQLite can roll back by itself on some errors, so having no transaction open counts as aborted
// there; ask only where one was begun. Without any handle the answer is true.
bool engineTransactionAborted(Database::State &s)
{
    if (s.sqlite)
        return !sqliteInTransaction(s.sqlite);
    if (s.pg)
        return postgresTransactionAborted(s.pg);
    return true;
}

} // namespace detail
} // namespace mrl::db
