#pragma once
// A large select read a page at a time, as a grid scrolls down it: each
// page continues after the last row read (the sort value and the unique
// key of that row), so a page costs one indexed read however far down the
// list is, and only the pages read are held. Read-only; an edited row is
// read again by its key.
//
//   TPagedRows rows(db, GetProductSelectSql(group, true), "SAM_PR_ID");
//   rows.setSortField("PR_NAME");   // one of the select's columns, or none
//   rows.reload();                  // the first page
//   while (rows.canFetchMore()) rows.fetchMore();
//
// The key column is an integer unique in the select. Rows come ordered by
// the sort field (nulls first, on both engines) and then by the key.

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace mrl::db {
class Query;
}

namespace tvrx {

class TPagedRows {
public:
    TPagedRows(mrl::db::Database db, QString sql, QString keyField, int pageSize = 200);

    // Only reload() reads with a new text, sort field or page size.
    void setSql(const QString &sql) { m_sql = sql; }
    // Empty: the key's order. A name the select does not return raises
    // mrl::Error at reload().
    void setSortField(const QString &field) { m_sortField = field; }
    const QString &sortField() const { return m_sortField; }
    void setPageSize(int rows) { m_pageSize = rows < 1 ? 1 : rows; }

    // Drops what was read and reads the first page.
    void reload();
    bool canFetchMore() const { return m_more; }
    // Reads the next page; returns the number of rows it added.
    int fetchMore();

    int rowCount() const { return int(m_rows.size()); }
    const QStringList &columns() const { return m_columns; } // upper case
    int columnIndex(const QString &name) const;              // -1 when none
    QVariant value(int row, int column) const { return m_rows[std::size_t(row)].value(column); }
    QVariant value(int row, const QString &column) const;
    // The row whose key is Key among those read; -1 when none.
    int rowOfKey(const QVariant &key) const;
    // Reads Row again from the database (after its product was saved);
    // a row no longer there keeps what it had and false is returned.
    bool refreshRow(int row);

    // The field search, run on the server over the whole list: the first
    // row in the list's order (Backward: the last) whose text field holds
    // Text at its start (or, with Contains, anywhere), without regard to
    // case; "%" and "_" typed match only themselves. From the first (last)
    // row, or after (before) Current when it is a row read. Pages are read
    // up to the row found; -1 when there is none.
    int findText(const QString &field, const QString &text, bool contains, bool backward, int current = -1);

private:
    QString orderedSql(bool after, bool afterNull) const;
    QString boundaryCondition(bool before, bool atNull) const;
    QString orderBy(bool descending) const;
    void bindBoundary(mrl::db::Query &q, int row, bool atNull) const;
    QString sortExpr() const;

    mutable mrl::db::Database m_db;
    QString m_sql, m_keyField, m_sortField;
    int m_pageSize;
    QStringList m_columns;
    std::vector<QList<QVariant>> m_rows;
    bool m_more = false;
};

} // namespace tvrx
