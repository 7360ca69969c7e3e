#pragma once
// The fast path of SqlProvider on SQLite: the select is prepared and stepped
// on the connection's own engine handle and every value goes straight from
// the engine into the data set's rows, without the per-value copies and
// conversions of the general query layer. It follows that layer's rules for
// binding (dates as ISO text, Booleans as 0/1, a null string as '') and for
// column types (the declared type decides). Internal to platform/data.

#include <QString>
#include <QVariantMap>

namespace mrl::db {
class Database;
}

namespace mrl::data {

class RowLoader;
struct LoadHooks;

namespace sqlite {

// Loads the rows of Sql into Loader. False when the fast path cannot run
// (not an open SQLite connection, the text does not prepare, the first step
// fails): the caller then runs the general path, which reports the error in
// its classified form. Raises InternalError for a placeholder without a
// value and SqlError for a failure after rows were read.
// Hooks, when given, may add columns or refuse the fast read (LoadHooks).
bool load(const db::Database &db, const QString &sql, const QVariantMap &params, RowLoader &loader,
          const LoadHooks *hooks = nullptr);

} // namespace sqlite
} // namespace mrl::data
