/*
 * Answers schema and login questions by asking the catalogue of a connection. Apart from
 * TableExistsIn, which is given a connection name, each question goes through a fresh
 * GetFreeDatabase call, so two calls in a row may be answered by different pooled connections.
 * Errors pass on to the caller except in TableExistsIn, which turns them into false.
 */
#include "tvrx_cs/core/model/SchemaInfo.h"

#include "client/DBPool.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Logins.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <QFileInfo>

namespace tvrx {

using mrl::data::DataSet;
using mrl::data::Field;
using mrl::db::Database;

// ---- The schema and the server -----------------------------------------------

int GetColumnMaxLength(const QString &table, const QString &column)
{
    const int length = GetFreeDatabase().catalogue().columnMaxLength(table, column);
    return length > 0 ? length : 0;
}

int ApplyColumnLength(DataSet &dataSet, const QString &table, const QString &column)
{
    const int length = GetColumnMaxLength(table, column);
    if (length == 0)
        return 0;
    // There is no break: every field whose name matches gets the size, and a data set without a
    // match still returns the length.
    for (Field *f : dataSet.fields())
        if (f->name().compare(column, Qt::CaseInsensitive) == 0)
            f->setSize(length);
    return length;
}

bool ColumnExists(const QString &table, const QString &column)
{
    return GetFreeDatabase().catalogue().columnExists(table, column);
}

QString DatabasePrefix(const QString &dbName)
{
    const QString name = dbName.trimmed();
    if (name.isEmpty())
        return {};
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    // "Firm.dbo" and "Firm" both give "Firm.".
    return (dot >= 0 ? name.left(dot) : name) + QLatin1Char('.');
}

bool TableExistsIn(const QString &databaseName, const QString &dbName, const QString &table)
{
    try {
        const Database db = Database::find(databaseName);
        if (db.isNull())
            return false;
        const QString prefix = DatabasePrefix(dbName);
        if (!prefix.isEmpty()) {
            // Drops the point that DatabasePrefix put at the end, leaving the bare database name.
            const QString wanted = prefix.chopped(1);
            QString current = db.catalogue().currentDatabase();
            // For SQLite the name is reduced to that of the file, so "/data/Firm.db" is compared
            // as "Firm".
            if (db.engine() == mrl::db::Engine::SQLite)
                current = QFileInfo(current).completeBaseName();
            if (wanted.compare(current, Qt::CaseInsensitive) != 0)
                return false;
        }
        return db.catalogue().tableExists(table);
    } catch (const std::exception &) {
        return false;
    }
}

bool TableExistsInCurrentDb(const QString &table)
{
    return GetFreeDatabase().catalogue().tableExists(table);
}

bool TableExists(const QString &table)
{
    return TableExistsInCurrentDb(table);
}

QString GetDbUserName()
{
    return GetFreeDatabase().catalogue().currentUser();
}

bool IsSysAdmin()
{
    return mrl::db::LoginCatalogue(GetFreeDatabase()).isSuperuser();
}

} // namespace tvrx
