/*
 * Copies query rows into a data set, matching columns to fields by name and posting one record per
 * row. The overload taking a table name builds an updatable data set over that table and passes it
 * to the data set overload, which calls AppendRecordFromQuery for each row. Nothing here opens a
 * transaction, so rows posted before an error are not undone by this code.
 */
#include "tvrx_cs/core/model/LocalTableCopy.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

namespace tvrx {

using mrl::data::DataSet;
using mrl::data::Field;
using mrl::data::FieldType;
using mrl::db::Database;
using mrl::db::Dialect;
using mrl::db::Query;
using mrl::db::SqlError;

namespace {

// Sets the value of a data set's field from a query's column.
void copyValue(Field &target, const QVariant &value)
{
    QVariant v = value;
    if (!v.isValid() || v.isNull())
        v = QVariant();
    else if (target.type() == FieldType::Memo)
        v = v.toString();
    else if (target.type() == FieldType::Blob && v.typeId() != QMetaType::QByteArray)
        v = v.toString().toUtf8();
    // Handlers are tried in order: InternalError must stay ahead of the general handler to reach
    // the caller, while an ordinary conversion error only empties the field.
    try {
        target.setValue(v);
    } catch (const mrl::InternalError &) {
        throw;
    } catch (const mrl::Error &) {
        // A value the field cannot take leaves it empty.
        target.setValue(QVariant());
    }
}

} // namespace

// ---- Copying into a local table ------------------------------------------------

bool AppendRecordFromQuery(const Query &query, DataSet &table)
{
    table.append();
    try {
        const QList<mrl::db::FieldInfo> &columns = query.fields();
        for (int i = 0; i < columns.size(); ++i) {
            // A column with no matching field is skipped, and a field with no matching column
            // keeps what append() gave it.
            Field *f = table.findField(columns.at(i).name);
            if (!f || f->isCalculated() || f->isReadOnly())
                continue;
            copyValue(*f, query.value(i));
        }
        table.post();
    } catch (const SqlError &e) {
        // The pending record is dropped before the error kind is looked at, so after a refused
        // duplicate the table is ready for the next append.
        table.cancel();
        if (e.kind() == SqlError::Kind::UniqueKey)
            return false;
        throw;
    } catch (...) {
        table.cancel();
        throw;
    }
    return true;
}

int CopyQueryToTable(Query &query, DataSet &table)
{
    try {
        if (!query.isSelect())
            query.exec();
        if (!table.isActive())
            table.open();
    } catch (const SqlError &e) {
        // The query's own execution is inside this try too, so an object missing on either side
        // gives 0.
        if (e.kind() == SqlError::Kind::UnknownObject)
            return 0;
        throw;
    }
    int count = 0;
    mrl::data::DisabledControls off(table);
    while (query.next()) {
        // The result of the append is ignored, so refused duplicates are counted: 5 rows with 2
        // refused return 5.
        try {
            AppendRecordFromQuery(query, table);
        } catch (const SqlError &e) {
            if (e.kind() != SqlError::Kind::UnknownObject)
                throw;
            query.finish();
            break;
        }
        ++count;
    }
    return count;
}

int CopyQueryToTable(Query &query, const Database &local, const QString &table)
{
    // The name is checked before it is used in the SELECT text below.
    if (!Dialect::isValidIdentifier(table) || !local.catalogue().tableExists(table))
        return 0;
    const QList<mrl::db::ColumnInfo> columns = local.catalogue().columns(table);
    QStringList keys;
    QString counter; // the key the table fills itself
    for (const mrl::db::ColumnInfo &c : columns)
        if (c.primaryKey)
            keys << c.name;
    // Only a key of one column can be a counter; the columns of a composite key are all copied.
    if (keys.size() == 1) {
        for (const mrl::db::ColumnInfo &c : columns) {
            if (!c.primaryKey)
                continue;
            // SQLite: an INTEGER primary key is the row id; PostgreSQL: a
            // column taking its value from a sequence.
            const bool sqliteRowId = local.engine() == mrl::db::Engine::SQLite
                && c.declaredType.trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
            const bool sequence = c.defaultValue.contains(QLatin1String("nextval"), Qt::CaseInsensitive);
            if (sqliteRowId || sequence)
                counter = c.name;
        }
    }
    // Without a primary key the whole row serves as the key.
    if (keys.isEmpty())
        for (const mrl::db::ColumnInfo &c : columns)
            keys << c.name;

    // The condition is never true, so the data set gets the table's columns without loading its
    // rows.
    mrl::data::SqlDataSet target(
        local, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(local.dialect().quoteIdentifier(table)));
    target.setUpdateTable(table, keys);
    target.open();
    // AppendRecordFromQuery skips read-only fields, so a source row with key 7 gets whatever
    // number the table assigns.
    if (!counter.isEmpty())
        if (Field *f = target.findField(counter))
            f->setReadOnly(true);
    return CopyQueryToTable(query, target);
}

} // namespace tvrx
