/*
 * Reads a large select page by page and keeps the fetched rows in memory. Each page starts after
 * the last row held, by its sort value and key, instead of counting an offset, so rows inserted or
 * deleted earlier in the order don't shift the next page. reload starts afresh and takes the first
 * page, and fetchMore appends further ones until a page comes back short. The select must deliver
 * the key column, and the key must be unique.
 */
#include "orders/catalog/model/PagedRows.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

namespace orders {

TPagedRows::TPagedRows(mrl::db::Database db, QString sql, QString keyField, int pageSize)
    : m_db(std::move(db)), m_sql(std::move(sql)), m_keyField(std::move(keyField)), m_pageSize(pageSize < 1 ? 1 : pageSize)
{
}

// A column name can't be bound as a parameter, so it is checked before it becomes part of the SQL
// text.
QString TPagedRows::sortExpr() const
{
    if (!mrl::db::Dialect::isValidIdentifier(m_sortField))
        throw mrl::InternalError(QStringLiteral("no column to sort the paged rows by: ") + m_sortField);
    return m_db.dialect().quoteIdentifier(m_sortField);
}

// Nulls are ordered first by a flag of their own, as the engines order them
// differently; the key breaks ties so that every row has one place.
QString TPagedRows::orderedSql(bool after, bool afterNull) const
{
    const mrl::db::Dialect &d = m_db.dialect();
    const QString key = d.quoteIdentifier(m_keyField);
    QString where, order;
    if (m_sortField.isEmpty()) {
        where = key + QStringLiteral(" > :last_key");
        order = key;
    } else {
        // After a null, the rest is the nulls with a higher key and all rows with a value. After a
        // value, nulls drop out by themselves, as comparing them is never true. After sort 5 and
        // key 12, the next rows are those with 5 and a key above 12, then those above 5.
        const QString s = sortExpr();
        where = afterNull ? QStringLiteral("(%1 IS NOT NULL OR %2 > :last_key)").arg(s, key)
                          : QStringLiteral("(%1 > :last_sort OR (%1 = :last_sort AND %2 > :last_key))").arg(s, key);
        order = QStringLiteral("CASE WHEN %1 IS NULL THEN 0 ELSE 1 END, %1, %2").arg(s, key);
    }
    // The three texts are filled in by one arg call, so a "%1" inside the caller's select is left
    // alone.
    return QStringLiteral("SELECT * FROM (%1) paged_rows%2 ORDER BY %3 ")
               .arg(m_sql, after ? QStringLiteral(" WHERE ") + where : QString(), order)
         + d.limit(m_pageSize);
}

void TPagedRows::reload()
{
    m_rows.clear();
    m_columns.clear();
    m_more = true;
    fetchMore();
}

int TPagedRows::fetchMore()
{
    if (!m_more)
        return 0;
    const bool after = !m_rows.empty();
    const bool afterNull = after && !m_sortField.isEmpty() && value(rowCount() - 1, m_sortField).isNull();
    mrl::db::Query q(m_db, orderedSql(after, afterNull));
    if (after) {
        q.bind(QStringLiteral("last_key"), value(rowCount() - 1, m_keyField));
        // last_sort is bound only when the condition contains it, under the same test as in
        // orderedSql.
        if (!m_sortField.isEmpty() && !afterNull)
            q.bind(QStringLiteral("last_sort"), value(rowCount() - 1, m_sortField));
    }
    q.exec();
    if (m_columns.isEmpty()) {
        // Names are kept in upper case, as columnIndex looks them up that way whatever case the
        // database reports.
        for (const mrl::db::FieldInfo &f : q.fields())
            m_columns << f.name.toUpper();
        if (columnIndex(m_keyField) < 0)
            throw mrl::InternalError(QStringLiteral("the paged select has no key column ") + m_keyField);
    }
    const int before = rowCount();
    const int width = int(m_columns.size());
    while (q.next()) {
        QList<QVariant> row;
        row.reserve(width);
        for (int c = 0; c < width; ++c)
            row << q.value(c);
        m_rows.push_back(std::move(row));
    }
    const int added = rowCount() - before;
    // A full page may have more behind it. With pages of 50 and exactly 100 rows, a third fetch
    // returns 0 and ends the reading.
    m_more = added == m_pageSize;
    return added;
}

int TPagedRows::columnIndex(const QString &name) const
{
    return int(m_columns.indexOf(name.toUpper()));
}

QVariant TPagedRows::value(int row, const QString &column) const
{
    const int c = columnIndex(column);
    if (c < 0)
        throw mrl::InternalError(QStringLiteral("the paged rows have no column ") + column);
    return value(row, c);
}

int TPagedRows::rowOfKey(const QVariant &key) const
{
    const int k = columnIndex(m_keyField);
    if (k < 0 || key.isNull())
        return -1;
    // Keys are compared as 64-bit integers, so this works for numeric keys only. Only fetched rows
    // are searched; -1 may also mean that the row is on a later page.
    for (int row = 0; row < rowCount(); ++row)
        if (m_rows[std::size_t(row)].value(k).toLongLong() == key.toLongLong())
            return row;
    return -1;
}

// Rereads one row by its key and overwrites it in place; its position stays even if the sort value
// changed. When the select no longer returns the row, the stored values are kept and the result is
// false.
bool TPagedRows::refreshRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    mrl::db::Query q(m_db, QStringLiteral("SELECT * FROM (%1) paged_rows WHERE %2 = :key")
                               .arg(m_sql, m_db.dialect().quoteIdentifier(m_keyField)));
    q.bind(QStringLiteral("key"), value(row, m_keyField));
    q.exec();
    if (!q.next())
        return false;
    QList<QVariant> &stored = m_rows[std::size_t(row)];
    for (int c = 0; c < int(m_columns.size()); ++c)
        stored[c] = q.value(c);
    return true;
}

} // namespace orders
