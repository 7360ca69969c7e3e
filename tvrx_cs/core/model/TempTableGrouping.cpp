/*
 * Groups the rows of a data set by sending them to the server and reading them back.
 * GroupDataSetByOrgArticle drives the steps in a fixed order: CreateTableLike derives a table from
 * the fields, InsertAllRecords copies the records into it, GroupTableInto selects the grouped rows
 * and refills the same data set, and DropTableQuiet removes the table. The field names tie the
 * steps together, serving as column names, parameter names and result look-up keys, so they must
 * be valid identifiers.
 */
#include "tvrx_cs/core/model/TempTableGrouping.h"

#include "tvrx_cs/core/model/SqlQueries.h"
#include "tvrx_cs/core/model/SqlText.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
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

namespace {

bool isFloatType(FieldType t)
{
    return t == FieldType::Float || t == FieldType::Currency;
}

bool isDateType(FieldType t)
{
    return t == FieldType::Date || t == FieldType::DateTime;
}

} // namespace

// ---- Grouping through a temporary table ----------------------------------------

QString NextListSeparator(bool &first)
{
    if (first) {
        first = false;
        return {};
    }
    return QStringLiteral(" , ");
}

QString SqlColumnType(const Field &field, const Database &database)
{
    const Dialect &d = database.dialect();
    QString type;
    switch (field.type()) {
    case FieldType::String:
        // A string field without a size gets the text type, as there is no length to give varchar.
        type = field.size() > 0 ? d.columnType(QStringLiteral("varchar"), field.size())
                                : d.columnType(QStringLiteral("text"));
        break;
    case FieldType::Integer: type = d.columnType(QStringLiteral("int")); break;
    case FieldType::Int64: type = d.columnType(QStringLiteral("bigint")); break;
    case FieldType::Float:
    case FieldType::Currency: type = d.columnType(QStringLiteral("float")); break;
    case FieldType::Date:
    case FieldType::DateTime: type = d.columnType(QStringLiteral("datetime")); break;
    // Empty text is the signal on which CreateTableLike raises its error, before any table is
    // created.
    default: return {};
    }
    // NULL has to be allowed because InsertCurrentRecord leaves empty fields out of the insert.
    return type + QStringLiteral(" NULL");
}

void CreateTableLike(const QString &databaseName, const DataSet &dataSet, const QString &table)
{
    Database db = databaseByName(databaseName);
    const Dialect &d = db.dialect();
    QString columns;
    bool first = true;
    for (const Field *f : dataSet.fields()) {
        const QString type = SqlColumnType(*f, db);
        if (type.isEmpty())
            throw mrl::Error(QStringLiteral("Поле «%1» (%2) нельзя перенести во временную таблицу")
                                 .arg(f->displayLabel(), mrl::data::fieldTypeName(f->type())));
        columns += NextListSeparator(first) + QStringLiteral(" %1 %2").arg(checkedColumn(d, f->name()), type)
            + LineBreak;
    }
    const QString sql = isTempTable(table)
        ? d.createTempTable(table, columns)
        : QStringLiteral("CREATE TABLE %1 (%2)").arg(d.quoteIdentifier(table), columns);
    db.exec(sql);
}

void InsertCurrentRecord(const QString &table, Query &query, const DataSet &dataSet)
{
    const Database db = query.database();
    const Dialect &d = db.dialect();
    QString columns;
    QString params;
    QList<const Field *> used;
    bool first = true;
    for (const Field *f : dataSet.fields()) {
        // Empty text is left out just like NULL, so in a table made by CreateTableLike both are
        // stored as NULL and fall into the same group.
        if (f->isNull() || f->asString().isEmpty())
            continue;
        columns += ListSeparator(first) + checkedColumn(d, f->name());
        params += ListSeparator(first) + QLatin1Char(':') + f->name();
        first = false;
        used << f;
    }
    const QString target = tableRef(db, table);
    // A record with nothing to write still becomes a row; an empty column list would not be valid
    // SQL in its place.
    query.prepare(used.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(target)
                                 : QStringLiteral("INSERT INTO %1 (%2) values (%3) ").arg(target, columns, params));
    for (const Field *f : used)
        query.bind(f->name(), f->value());
    query.exec();
}

void InsertAllRecords(Query &query, DataSet &dataSet, const QString &table)
{
    // Holds the data set's controls off for the whole walk, which moves the cursor and leaves it
    // past the last record.
    mrl::data::DisabledControls off(dataSet);
    dataSet.first();
    while (!dataSet.eof()) {
        InsertCurrentRecord(table, query, dataSet);
        dataSet.next();
    }
}

namespace {

double numberOf(const Query &query, int column)
{
    // A sum over nothing but NULLs is itself NULL and counts as 0 in the netting.
    const QVariant v = query.value(column);
    return v.isNull() ? 0.0 : v.toDouble();
}

// The netting of a debt and an overpayment of one group: what remains of
// Field (one of the pair) when the smaller amount is taken from the larger.
struct NettingPair {
    const char *debt;
    const char *overpayment;
};
const NettingPair Nettings[] = {
    {"KonDolg", "KonPereplata"},
    {"KonDolgEdin", "KonPereplataEdin"},
};

// Works on the totals of the group in Query's current row, not on single records: debts of 100 and
// 50 with an overpayment of 30 arrive as 150 and 30 and leave 120 and 0. With 30 and 100 the
// result is 0 and 70, and equal amounts leave 0 in both fields.
void applyNetting(const Query &query, DataSet &dataSet)
{
    for (const NettingPair &n : Nettings) {
        const QString debtName = QLatin1String(n.debt);
        const QString overName = QLatin1String(n.overpayment);
        const int debtColumn = query.indexOf(debtName);
        const int overColumn = query.indexOf(overName);
        // A pair is netted only when the result has both columns; otherwise its fields keep the
        // values already copied.
        if (debtColumn < 0 || overColumn < 0)
            continue;
        // Both amounts are read from the query before either field is written, so the order of the
        // fields does not matter.
        const double debt = numberOf(query, debtColumn);
        const double over = numberOf(query, overColumn);
        for (Field *f : dataSet.fields()) {
            if (f->name() == debtName) // letter case included
                f->setValue(over < debt ? debt - over : 0.0);
            else if (f->name() == overName)
                f->setValue(over > debt ? over - debt : 0.0);
        }
    }
}

} // namespace

// Fields that are neither floating point nor dates enter the select bare, so PostgreSQL accepts
// the statement only if Keys covers them. Integer fields are among these and are not summed.
void GroupTableInto(Query &query, DataSet &dataSet, const QString &table, const QString &keys)
{
    const Database db = query.database();
    const Dialect &d = db.dialect();

    QStringList keyColumns;
    for (const QString &k : keys.split(QLatin1Char(',')))
        keyColumns << checkedColumn(d, k.trimmed());
    const QString keyList = keyColumns.join(QStringLiteral(", "));

    QString text = QStringLiteral(" select ") + LineBreak;
    bool first = true;
    for (const Field *f : dataSet.fields()) {
        const QString name = checkedColumn(d, f->name());
        text += NextListSeparator(first);
        if (isFloatType(f->type()))
            text += QStringLiteral(" sum(%1) as %1").arg(name);
        else if (isDateType(f->type()))
            text += QStringLiteral(" max(%1) as %1 ").arg(name);
        else
            text += QLatin1Char(' ') + name;
        text += LineBreak;
    }
    text += QStringLiteral("from %1  group by %2 order by %2").arg(tableRef(db, table), keyList);

    query.prepare(text);
    // Aggregates carry no declared type on SQLite.
    for (const Field *f : dataSet.fields()) {
        if (f->type() == FieldType::Date)
            query.setColumnType(f->name(), QMetaType::QDate);
        else if (f->type() == FieldType::DateTime)
            query.setColumnType(f->name(), QMetaType::QDateTime);
        else if (isFloatType(f->type()))
            query.setColumnType(f->name(), QMetaType::Double);
    }
    query.exec();

    mrl::data::DisabledControls off(dataSet);
    // The old rows are given up only after the grouping statement has run, so an error in that
    // statement leaves the data set as it was.
    dataSet.close();
    dataSet.open();
    while (query.next()) {
        dataSet.append();
        try {
            for (Field *f : dataSet.fields()) {
                // Calculated fields do get a column in the table and in the select, but the result
                // is not assigned to them.
                if (f->isCalculated())
                    continue;
                const int column = query.indexOf(f->name());
                if (column >= 0)
                    f->setValue(query.value(column));
            }
            // Overwrites the sums just copied, so it must come after the loop and before post.
            applyNetting(query, dataSet);
            dataSet.post();
        } catch (...) {
            // Takes back the half-filled record before the error goes on to the caller; rows
            // posted earlier stay.
            dataSet.cancel();
            throw;
        }
    }
}

void DropTableQuiet(const QString &databaseName, const QString &table)
{
    // The connection look-up is inside the try as well, so an unknown name is ignored too. That
    // lets GroupDataSetByOrgArticle call this while handling an error and still rethrow the
    // original one.
    try {
        Database db = databaseByName(databaseName);
        const Dialect &d = db.dialect();
        db.exec(isTempTable(table) ? d.dropTempTable(table)
                                   : QStringLiteral("DROP TABLE %1").arg(d.quoteIdentifier(table)));
    } catch (const std::exception &) {
        // Nothing to drop, or nothing more to do about it.
    }
}

void GroupDataSetByOrgArticle(const QString &databaseName, DataSet &dataSet)
{
    // A temporary table lives as long as its connection and is seen by it
    // alone, so every step runs on this one connection; it stays connected
    // throughout (connections here close only when told to).
    const QString table = QStringLiteral("#MemoryTable_890");
    const Database db = databaseByName(databaseName);
    try {
        CreateTableLike(databaseName, dataSet, table);
        {
            // The inner block destroys the insert query before the grouping starts.
            Query insert(db);
            InsertAllRecords(insert, dataSet, table);
        }
        // Destroyed when the try block is left, before either drop below runs. SQLite refuses to
        // drop a table while a select on it is still open, and DropTableQuiet would hide that
        // failure.
        Query group(db);
        GroupTableInto(group, dataSet, table, QStringLiteral("Org_Indic,Cod_Artic,name_artic"));
    } catch (...) {
        DropTableQuiet(databaseName, table);
        throw;
    }
    DropTableQuiet(databaseName, table);
}

} // namespace tvrx
