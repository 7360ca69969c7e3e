/*
 * Reads a select into a data set's rows and writes changed rows back to one table. Loading tries
 * the engine-specific readers first and otherwise runs the select through db::Query, deriving the
 * field types from the result's columns. Posting goes through the updater, which checks the table
 * against the catalogue, builds one INSERT, UPDATE or DELETE from the row's old and new values,
 * and insists that an update or delete hits exactly one row. The data set and its base share one
 * provider, whose database and text the setters refuse to change while the data set is open.
 */
#include "platform/data/SqlDataSet.h"

#include "platform/data/PostgresReader.h"
#include "platform/data/SqliteReader.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

namespace mrl::data {

// Describes a result column as a field. The value type decides first; the declared type only
// separates Currency from Float and Memo from String. A type without a case of its own becomes
// String.
ColumnInfo columnFromQuery(const db::FieldInfo &f)
{
    ColumnInfo c;
    c.name = f.name;
    c.column = f.name;
    // A length that is not positive becomes size 0.
    c.size = f.length > 0 ? f.length : 0;
    switch (f.type) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UInt:
        c.type = FieldType::Integer;
        break;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        c.type = FieldType::Int64;
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        c.type = f.declaredType.contains(QLatin1String("MONEY")) ? FieldType::Currency
                                                                   : FieldType::Float;
        break;
    case QMetaType::Bool:
        c.type = FieldType::Bool;
        break;
    case QMetaType::QDate:
        c.type = FieldType::Date;
        break;
    case QMetaType::QDateTime:
        c.type = FieldType::DateTime;
        break;
    case QMetaType::QByteArray:
        c.type = FieldType::Blob;
        break;
    default:
        // A TEXT column without a length is a Memo; with a length of 50, say, it stays a String of
        // size 50.
        c.type = f.declaredType == QLatin1String("TEXT") && f.length <= 0 ? FieldType::Memo
                                                                           : FieldType::String;
        break;
    }
    return c;
}

namespace {

bool isIntegerType(FieldType t) { return t == FieldType::Integer || t == FieldType::Int64; }

} // namespace

// --- SqlProvider --------------------------------------------------------------

void SqlProvider::load(const QVariantMap &params, RowLoader &loader)
{
    if (m_db.isNull())
        throw InternalError(QStringLiteral("Набору данных не задано соединение с базой данных"));
    // The SQLite reader refuses another engine's connection at once, so the order of the two calls
    // costs nothing. Both must return false only while the loader is still empty, because the
    // general path below then loads every row from the start.
    if (sqlite::load(m_db, m_sql, params, loader) || postgres::load(m_db, m_sql, params, loader))
        return;
    db::Query q(m_db, m_sql);
    q.bindAll(params);
    q.exec();
    if (!q.isSelect())
        throw InternalError(QStringLiteral("Запрос набора данных не возвращает строк\n%1").arg(m_sql));

    const QList<db::FieldInfo> &info = q.fields();
    QList<ColumnInfo> columns;
    columns.reserve(info.size());
    for (const db::FieldInfo &f : info)
        columns << columnFromQuery(f);

    // Only the columns a field takes are read.
    const std::vector<int> &slotOf = loader.bind(columns);
    // Worked out once so that the row loop does not test every column. Slots {0, -1, 1} give the
    // pairs (0, 0) and (2, 1): column 1 is taken by no field and its value is never fetched.
    std::vector<std::pair<int, int>> read; // column, slot
    for (int i = 0; i < int(slotOf.size()); ++i)
        if (slotOf[std::size_t(i)] >= 0)
            read.emplace_back(i, slotOf[std::size_t(i)]);

    while (q.next()) {
        loader.addRow();
        for (const auto &[column, slot] : read)
            loader.set(slot, q.value(column));
    }
}

// --- SqlUpdater ---------------------------------------------------------------

SqlUpdater::SqlUpdater(db::Database db, QString table, QStringList keyFields,
                       QStringList updateFields)
    : m_db(std::move(db)), m_table(std::move(table)), m_keys(std::move(keyFields)),
      m_fields(std::move(updateFields))
{
    // The table name becomes part of the SQL text and cannot be bound as a value, so it must be a
    // plain identifier. Keys are required because updates and deletes find their row by them
    // alone.
    if (!db::Dialect::isValidIdentifier(m_table))
        throw InternalError(QStringLiteral("Недопустимое имя таблицы: %1").arg(m_table));
    if (m_keys.isEmpty())
        throw InternalError(QStringLiteral("Для таблицы %1 не заданы ключевые поля").arg(m_table));
}

// Reads the table's columns on the first apply, not in the constructor, and keeps them for the
// updater's lifetime. When the table is missing the flag stays unset, so the next apply looks
// again.
void SqlUpdater::checkSchema()
{
    if (m_checked)
        return;
    const QList<db::ColumnInfo> columns = m_db.catalogue().columns(m_table);
    if (columns.isEmpty())
        throw Error(QStringLiteral("В базе данных нет таблицы %1").arg(m_table));
    m_tableColumns.clear();
    // Names are kept in lower case; each lookup must lower its own name too.
    for (const db::ColumnInfo &c : columns)
        m_tableColumns.insert(c.name.toLower());
    m_checked = true;
}

// Gives the quoted column a field is written to: its origin column, or its own name when it has
// none. Relies on checkSchema having run, since the set of columns is empty before that.
QString SqlUpdater::columnOf(const Field &field) const
{
    const QString name = field.originColumn().isEmpty() ? field.name() : field.originColumn();
    if (!db::Dialect::isValidIdentifier(name) || !m_tableColumns.contains(name.toLower()))
        throw InternalError(QStringLiteral("В таблице %1 нет поля %2").arg(m_table, name));
    return m_db.dialect().quoteIdentifier(name);
}

// Runs an update or delete that must hit one row. The count is known only after the statement has
// run, so a transaction around it lets a key that matches several rows be undone.
void SqlUpdater::execOneRow(const QString &sql, const QVariantMap &params)
{
    db::Transaction tx(m_db, db::TxMode::Write);
    const int rows = m_db.exec(sql, params);
    if (rows == 1) {
        tx.commit();
        return;
    }
    // Nothing was changed here, so the transaction has nothing to undo; the error tells the user
    // that the row is gone or its key has changed.
    if (rows == 0) {
        tx.commit();
        throw Error(QStringLiteral("Запись не найдена в таблице %1: её изменил или удалил другой "
                                   "пользователь. Обновите данные.")
                        .arg(m_table));
    }
    tx.rollback();
    throw Error(QStringLiteral("Запись таблицы %1 не определяется ключом однозначно (подходит "
                               "записей: %2); ничего не изменено.")
                    .arg(m_table)
                    .arg(rows));
}

// Turns one row change into one statement. Values are bound as v0, v1 by position in fields and as
// k0, k1 by position in keys. A changed key can thus appear twice: ID going from 5 to 7 gives SET
// ID = :v0 WHERE ID = :k0 with v0 = 7 and k0 = 5.
void SqlUpdater::apply(RowUpdate &update)
{
    checkSchema();
    DataSet &ds = update.dataSet();
    const db::Dialect &dialect = m_db.dialect();
    const QString table = dialect.quoteIdentifier(m_table);

    QList<Field *> keys;
    for (const QString &k : m_keys)
        keys << &ds.fieldByName(k);

    QList<Field *> fields;
    // Without an explicit list, calculated fields and fields whose column is not in the table,
    // such as those of a joined table, are passed over silently. A listed field that is calculated
    // raises an error instead.
    if (m_fields.isEmpty()) {
        for (Field *f : ds.fields()) {
            const QString name = f->originColumn().isEmpty() ? f->name() : f->originColumn();
            if (!f->isCalculated() && m_tableColumns.contains(name.toLower()))
                fields << f;
        }
    } else {
        for (const QString &name : m_fields) {
            Field &f = ds.fieldByName(name);
            if (f.isCalculated())
                throw InternalError(QStringLiteral("Вычисляемое поле %1 не записывается в таблицу").arg(name));
            fields << &f;
        }
    }

    QVariantMap params;
    // Builds the key condition and also adds the key values to params, so it must run before the
    // statement is executed. It uses old values, because the database still holds the row under
    // them. A null key is refused: "= NULL" matches no row in SQL.
    auto where = [&]() {
        QStringList parts;
        for (int i = 0; i < keys.size(); ++i) {
            const QVariant old = update.oldValue(*keys[i]);
            if (old.isNull())
                throw Error(QStringLiteral("Запись нельзя сохранить: не заполнено ключевое поле «%1»")
                                .arg(keys[i]->displayLabel()));
            const QString p = QStringLiteral("k%1").arg(i);
            parts << columnOf(*keys[i]) + QStringLiteral(" = :") + p;
            params.insert(p, old);
        }
        return parts.join(QStringLiteral(" AND "));
    };

    switch (update.kind()) {
    case UpdateKind::Modify: {
        QStringList sets;
        for (int i = 0; i < fields.size(); ++i) {
            // Columns the user did not touch stay out of the statement, so it does not overwrite
            // what others wrote to them meanwhile.
            if (!update.isChanged(*fields[i]))
                continue;
            const QString p = QStringLiteral("v%1").arg(i);
            sets << columnOf(*fields[i]) + QStringLiteral(" = :") + p;
            params.insert(p, update.newValue(*fields[i]));
        }
        if (sets.isEmpty())
            return;
        const QString w = where();
        execOneRow(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), w),
                   params);
        return;
    }
    case UpdateKind::Insert: {
        QStringList columns;
        QStringList values;
        for (int i = 0; i < fields.size(); ++i) {
            // A null is left out rather than inserted, which lets the column's default apply.
            const QVariant v = update.newValue(*fields[i]);
            if (v.isNull())
                continue;
            const QString p = QStringLiteral("v%1").arg(i);
            columns << columnOf(*fields[i]);
            values << QStringLiteral(":") + p;
            params.insert(p, v);
        }
        Field *generated = nullptr;
        // The database is asked for the new number only when the single key is an integer and
        // still empty; a key that already has a value is inserted as it is.
        if (keys.size() == 1 && isIntegerType(keys[0]->type()) && update.newValue(*keys[0]).isNull())
            generated = keys[0];
        // With no values at all, an empty column list would not be valid SQL.
        const QString sql = columns.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
        db::Query q(m_db, sql);
        q.bindAll(params);
        if (generated) {
            const QString column = generated->originColumn().isEmpty() ? generated->name()
                                                                       : generated->originColumn();
            // Called for its check alone: it raises an error when the key is not a column of the
            // table. The quoted result is dropped because returnId is given the bare name.
            columnOf(*generated);
            q.returnId(column);
        }
        q.exec();
        if (generated) {
            const QVariant id = q.lastInsertId();
            if (!id.isValid())
                throw Error(QStringLiteral("База данных не сообщила номер новой записи таблицы %1").arg(m_table));
            // Puts the generated number into the row, so that it can be found by its key in later
            // updates.
            update.setNewValue(*generated, id);
        }
        return;
    }
    case UpdateKind::Delete: {
        const QString w = where();
        execOneRow(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, w), params);
        return;
    }
    }
}

// --- SqlDataSet -------------------------------------------------------------

SqlDataSet::SqlDataSet(QObject *parent) : DataSet(parent), m_sql(std::make_shared<SqlProvider>())
{
    setProvider(m_sql);
    setChangesNeedStrategy(true);
}

SqlDataSet::SqlDataSet(db::Database db, const QString &sql, QObject *parent) : SqlDataSet(parent)
{
    m_sql->setDatabase(std::move(db));
    m_sql->setSql(sql);
}

void SqlDataSet::setDatabase(db::Database db)
{
    if (isActive())
        throw InternalError(QStringLiteral("setDatabase: набор данных «%1» открыт").arg(objectName()));
    m_sql->setDatabase(std::move(db));
}

void SqlDataSet::setSql(const QString &sql)
{
    if (isActive())
        throw InternalError(QStringLiteral("setSql: набор данных «%1» открыт").arg(objectName()));
    m_sql->setSql(sql);
}

void SqlDataSet::setUpdateTable(const QString &table, const QStringList &keyFields,
                                const QStringList &updateFields)
{
    // The updater takes the database as it is now and keeps it, so the database must be set before
    // this call; a later setDatabase reaches the provider but not the updater.
    setPostStrategy(std::make_shared<SqlUpdater>(m_sql->database(), table, keyFields, updateFields));
    setKeyFields(keyFields);
}

} // namespace mrl::data
