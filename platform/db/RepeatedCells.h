#pragma once
// The values of a result's columns where rows repeat the row before's (a
// warehouse, a kind of operation, a buyer's name): a cell the same as the
// row before's, as the engine gave it, takes the value made of it then,
// shared, instead of one made again from the engine's bytes. Right in any
// order; it saves only where equal cells are neighbours.
//
//   mrl::db::RepeatedCells cells(q, q.fieldCount());
//   while (cells.next())
//       use(cells.value(3), cells.text(4));

#include "platform/db/Query.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace mrl::db {

class RepeatedCells {
public:
    RepeatedCells(Query &q, int columns)
        : m_q(q), m_values(size_t(columns)), m_texts(size_t(columns)), m_rows(size_t(columns), -2)
    {
    }

    // Query::next().
    bool next()
    {
        ++m_row;
        return m_q.next();
    }
    // Query::value() and Query::text() of the current row; a column is read
    // one way only.
    const QVariant &value(int column)
    {
        if (fresh(column))
            m_values[size_t(column)] = m_q.value(column);
        return m_values[size_t(column)];
    }
    const QString &text(int column)
    {
        return text(column, [](const Query &q, int c) { return q.text(c); });
    }
    // The text Make(query, column) made of the cell (one way a column).
    template <class Make>
    const QString &text(int column, Make make)
    {
        if (fresh(column))
            m_texts[size_t(column)] = make(m_q, column);
        return m_texts[size_t(column)];
    }
    // A row that wants nothing of Column keeps the one before usable when
    // its cell is the same.
    void pass(int column)
    {
        qint64 &at = m_rows[size_t(column)];
        if (at == m_row - 1 && m_q.sameAsRowBefore(column))
            at = m_row;
    }

private:
    // Whether Column must be read again: it was not read on the row before,
    // or its cell differs from that row's.
    bool fresh(int column)
    {
        qint64 &at = m_rows[size_t(column)];
        if (at == m_row)
            return false;
        const bool again = at != m_row - 1 || !m_q.sameAsRowBefore(column);
        at = m_row;
        return again;
    }

    Query &m_q;
    std::vector<QVariant> m_values;
    std::vector<QString> m_texts;
    std::vector<qint64> m_rows; // the row each column was last read on
    qint64 m_row = -1;
};

} // namespace mrl::db
