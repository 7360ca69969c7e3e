#include "tvrx_cs/core/model/SqlText.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"

namespace tvrx {

using mrl::db::Database;
using mrl::db::Dialect;

Database databaseByName(const QString &name)
{
    Database db = Database::find(name);
    if (db.isNull())
        throw mrl::InternalError(QStringLiteral("Нет соединения с базой данных «%1»").arg(name));
    return db;
}

bool isTempTable(const QString &table)
{
    return table.trimmed().startsWith(QLatin1Char('#'));
}

// How a text names Table: a temporary table of the connection qualified by
// the engine's temporary schema (so a permanent table of the same name is
// never meant), a permanent one quoted. Both checked as identifiers.
QString tableRef(const Database &db, const QString &table)
{
    const Dialect &d = db.dialect();
    if (isTempTable(table))
        return d.qualifiedTempTable(table);
    return d.quoteIdentifier(table);
}

// Column names that also serve as :name parameters.
QString checkedColumn(const Dialect &d, const QString &name)
{
    if (!Dialect::isValidIdentifier(name))
        throw mrl::InternalError(QStringLiteral("Недопустимое имя поля в тексте запроса: %1").arg(name));
    return d.quoteIdentifier(name);
}

} // namespace tvrx
