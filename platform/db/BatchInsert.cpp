/*
 * Collects rows in memory and writes them as multi-row INSERT statements. add() queues a row and,
 * once a full statement's worth is pending, runs one prepared statement that it reuses; flush()
 * sends the remainder through a shorter statement built for that count. Rows still pending when
 * the object is destroyed are not written.
 */
#include "platform/db/BatchInsert.h"

#include "platform/base/Errors.h"

namespace mrl::db {

BatchInsert::BatchInsert(Database db, const QString &table, const QStringList &columns, int rowsPerStatement)
    : m_db(db), m_columns(int(columns.size())), m_perStatement(std::max(1, rowsPerStatement)), m_full(db)
{
    if (columns.isEmpty())
        throw InternalError(QStringLiteral("BatchInsert: no columns for %1").arg(table));
    m_head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(QStringLiteral(", ")));
}

// For 2 rows of 2 columns the text ends in (:v0_0, :v0_1), (:v1_0, :v1_1), which is the order
// write() counts positions in.
QString BatchInsert::statement(int rows) const
{
    QStringList tuples;
    for (int r = 0; r < rows; ++r) {
        QStringList marks;
        for (int c = 0; c < m_columns; ++c)
            marks << QStringLiteral(":v%1_%2").arg(r).arg(c);
        tuples << QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return m_head + tuples.join(QStringLiteral(", "));
}

void BatchInsert::write(Query &q, int rows)
{
    // The marks in the text's order, row by row: bound by position, no
    // name to make and look up for each value.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < m_columns; ++c)
            q.bindAt(qsizetype(r) * m_columns + c, m_pending.at(r).at(c));
    q.exec();
    m_written += rows;
    m_pending.clear();
}

void BatchInsert::add(const QVariantList &values)
{
    if (values.size() != m_columns)
        throw InternalError(QStringLiteral("BatchInsert: %1 values for %2 columns").arg(values.size()).arg(m_columns));
    m_pending << values;
    if (m_pending.size() < m_perStatement)
        return;
    // Prepared at the first full batch, so an insert that stays below it never parses the long
    // statement.
    if (!m_prepared) {
        m_full.prepareForTransaction(statement(m_perStatement));
        m_prepared = true;
    }
    write(m_full, m_perStatement);
}

void BatchInsert::flush()
{
    if (m_pending.isEmpty())
        return;
    Query tail(m_db, statement(int(m_pending.size())));
    write(tail, int(m_pending.size()));
}

} // namespace mrl::db
