/*
 * Reads an ordered select in pages, each found by a condition on the last row held instead of an
 * offset. reload() empties the rows and calls fetchMore, which builds its query with orderedSql,
 * binds the last row through bindBoundary and appends what comes. findText asks the server for the
 * key of the nearest match in the same order, then fetches pages until that key turns up. The SQL
 * is built from the current m_sql and m_sortField at each call, so after changing either, call
 * reload() before reading on.
 */
#include "client/PagedRows.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlCondition.h"

namespace tvrx {

// Nothing is read here, and fetchMore returns 0 until reload() sets m_more. With a page size of 0
// an empty page would count as a full one, hence the minimum of 1.
TPagedRows::TPagedRows(mrl::db::Database db, QString sql, QString keyField, int pageSize)
    : m_db(std::move(db)), m_sql(std::move(sql)), m_keyField(std::move(keyField)), m_pageSize(pageSize < 1 ? 1 : pageSize)
{
}

QString TPagedRows::sortExpr() const
{
    // A column name goes into the SQL text and cannot be bound like a value, so it has to be a
    // valid identifier. Callers deal with an empty sort field before they come here.
    if (!mrl::db::Dialect::isValidIdentifier(m_sortField))
        throw mrl::InternalError(QStringLiteral("no column to sort the paged rows by: ") + m_sortField);
    return m_db.dialect().quoteIdentifier(m_sortField);
}

// The rows after (Before: before) the one whose sort value and key are
// bound as :last_sort and :last_key (AtNull: its sort value is null and
// :last_sort is not bound).
QString TPagedRows::boundaryCondition(bool before, bool atNull) const
{
    const QString key = m_db.dialect().quoteIdentifier(m_keyField);
    const QString cmp = before ? QStringLiteral("<") : QStringLiteral(">");
    if (m_sortField.isEmpty())
        return QStringLiteral("%1 %2 :last_key").arg(key, cmp);
    const QString s = sortExpr();
    // Nulls stand first, so a null row is followed by the nulls with a greater key and by every
    // row that has a value; before it stand only nulls with a smaller key.
    if (atNull)
        return before ? QStringLiteral("(%1 IS NULL AND %2 < :last_key)").arg(s, key)
                      : QStringLiteral("(%1 IS NOT NULL OR %2 > :last_key)").arg(s, key);
    // After a row with sort value "B" and key 7 come those with s > "B", or s = "B" and a key
    // above 7. Going back, nulls need a test of their own, since comparing with null is never
    // true.
    return QStringLiteral("(%1%2 %3 :last_sort OR (%2 = :last_sort AND %4 %3 :last_key))")
        .arg(before ? s + QStringLiteral(" IS NULL OR ") : QString(), s, cmp, key);
}

// Nulls are ordered first by a flag of their own, as the engines order them
// differently; the key breaks ties so that every row has one place.
QString TPagedRows::orderBy(bool descending) const
{
    const QString key = m_db.dialect().quoteIdentifier(m_keyField);
    const QString desc = descending ? QStringLiteral(" DESC") : QString();
    // DESC goes on all three terms and so reverses the order exactly; a backward findText relies
    // on this to get the nearest earlier row first.
    return m_sortField.isEmpty() ? key + desc
                                 : QStringLiteral("CASE WHEN %1 IS NULL THEN 0 ELSE 1 END%3, %1%3, %2%3").arg(sortExpr(), key, desc);
}

// The values boundaryCondition names, of Row.
void TPagedRows::bindBoundary(mrl::db::Query &q, int row, bool atNull) const
{
    q.bind(QStringLiteral("last_key"), value(row, m_keyField));
    // atNull must be the value given to boundaryCondition, or the bound names would not match
    // those in the text.
    if (!m_sortField.isEmpty() && !atNull)
        q.bind(QStringLiteral("last_sort"), value(row, m_sortField));
}

QString TPagedRows::orderedSql(bool after, bool afterNull) const
{
    // All arguments go in with one arg call, so a "%1" inside m_sql itself is not replaced.
    return QStringLiteral("SELECT * FROM (%1) paged_rows%2 ORDER BY %3 ")
               .arg(m_sql, after ? QStringLiteral(" WHERE ") + boundaryCondition(false, afterNull) : QString(), orderBy(false))
         + m_db.dialect().limit(m_pageSize);
}

int TPagedRows::findText(const QString &field, const QString &text, bool contains, bool backward, int current)
{
    // Before the first page the columns are unknown, and only the form of the name can be checked.
    if (!mrl::db::Dialect::isValidIdentifier(field) || (!m_columns.isEmpty() && columnIndex(field) < 0))
        throw mrl::InternalError(QStringLiteral("the paged rows have no column ") + field);
    const mrl::db::Dialect &d = m_db.dialect();
    const QString key = d.quoteIdentifier(m_keyField);
    const bool from = current >= 0 && current < rowCount();
    const bool atNull = from && !m_sortField.isEmpty() && value(current, m_sortField).isNull();
    QString where = d.ilike(d.quoteIdentifier(field), QStringLiteral(":pattern")) + mrl::db::SqlCondition::likeEscape();
    if (from)
        where += QStringLiteral(" AND ") + boundaryCondition(backward, atNull);
    mrl::db::Query q(m_db, QStringLiteral("SELECT %1 FROM (%2) paged_rows WHERE %3 ORDER BY %4 ").arg(key, m_sql, where, orderBy(backward))
                               + d.limit(1));
    // The text is escaped before the outer "%" is added, so that only the added signs act as
    // wildcards.
    const QString escaped = mrl::db::SqlCondition::escapeLike(text);
    q.bind(QStringLiteral("pattern"), contains ? u'%' + escaped + u'%' : escaped + u'%');
    if (from)
        bindBoundary(q, current, atNull);
    q.exec();
    if (!q.next())
        return -1;
    const qlonglong found = q.value(0).toLongLong();
    const int k = columnIndex(m_keyField);
    // Only the rows each page adds are looked at.
    for (int row = 0;; ++row) {
        // Past the last row held, one more page is read. The list can end without the key, for
        // instance when the row was deleted after the search, and the answer is then -1.
        if (row == rowCount() && fetchMore() == 0)
            return -1;
        if (m_rows[std::size_t(row)].value(k).toLongLong() == found)
            return row;
    }
}

void TPagedRows::reload()
{
    m_rows.clear();
    m_columns.clear();
    // fetchMore returns at once unless this is set. With no rows held it starts from the top, and
    // with no columns it takes their names from the new result.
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
    if (after)
        bindBoundary(q, rowCount() - 1, afterNull);
    q.exec();
    if (m_columns.isEmpty()) {
        for (const mrl::db::FieldInfo &f : q.fields())
            m_columns << f.name.toUpper();
        // Later pages bind the key of the last row, so a select without it is refused before a row
        // is stored.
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
    // A short page ends the list. With 400 rows and pages of 200 the second page is still full, so
    // a third read adds 0 and clears m_more.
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
    // A null key converts to 0 and could match a row whose key is 0.
    if (k < 0 || key.isNull())
        return -1;
    for (int row = 0; row < rowCount(); ++row)
        if (m_rows[std::size_t(row)].value(k).toLongLong() == key.toLongLong())
            return row;
    return -1;
}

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
    // The row keeps its index even when its sort value has changed; the order is made anew by
    // reload().
    QList<QVariant> &stored = m_rows[std::size_t(row)];
    for (int c = 0; c < int(m_columns.size()); ++c)
        stored[c] = q.value(c);
    return true;
}

} // namespace tvrx
