#pragma once
// The fast path of SqlProvider on PostgreSQL: the select runs with libpq on
// the connection's own handle and every value goes from the result's text
// straight into the data set's rows, without a QVariant per value. It binds
// parameters as the query layer does ($n, typed dates, Booleans and blobs,
// the same text forms) and gives the columns the types that layer gives.
// Internal to platform/data.

#include <QString>
#include <QVariantMap>

namespace mrl::db {
class Database;
}

namespace mrl::data {

class RowLoader;
struct LoadHooks;

namespace postgres {

// Loads the rows of Sql into Loader. False when the fast path cannot run or
// the server refused the statement (not an open PostgreSQL connection, a
// '?' in the text, an aborted transaction, a column type it does not read):
// the caller then runs the general path, which reports any error in its
// classified form. Inside a transaction the statement runs under a
// savepoint, so that a refusal leaves the transaction as it was. Raises
// InternalError for a placeholder without a value and for a statement that
// returns no rows.
// Hooks, when given, may add columns or refuse the fast read (LoadHooks).
bool load(const db::Database &db, const QString &sql, const QVariantMap &params, RowLoader &loader,
          const LoadHooks *hooks = nullptr);

} // namespace postgres
} // namespace mrl::data
