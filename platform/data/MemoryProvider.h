#pragma once
// Rows kept in memory: the provider of special tables, fixed lists and
// tests. It is also a post strategy: the changes of the data sets over it go
// back into its rows, so that a refresh or a second data set sees them.

#include "platform/data/ColumnStore.h"
#include "platform/data/DataProvider.h"

#include <QList>
#include <QVariant>

namespace mrl::data {

class MemoryProvider : public DataProvider, public PostStrategy {
public:
    explicit MemoryProvider(QList<ColumnInfo> columns);

    const QList<ColumnInfo> &columns() const { return m_columns; }
    // One value per column, in column order (missing values are null,
    // values beyond the columns dropped). A list handed over is converted
    // in place.
    void addRow(const QVariantList &values);
    void addRow(QVariantList &&values);
    int rowCount() const { return int(m_rows.size()); }
    const QVariantList &row(int index) const { return m_rows.at(index); }
    // Value of column Name (without regard to case) in row Index.
    QVariant value(int index, const QString &column) const;

    // A parameter named like a column keeps only the rows whose value equals
    // it: that is how a detail data set over memory rows follows its master.
    void load(const QVariantMap &params, RowLoader &loader) override;

    // Rows are found by the key columns (all columns when none is a key);
    // a change to a row that is not there raises mrl::Error.
    void apply(RowUpdate &update) override;

private:
    int columnIndex(const QString &name) const;
    int findRow(const RowUpdate &update) const;

    QList<ColumnInfo> m_columns;
    QList<QVariantList> m_rows;
};

// Rows a report made in its columns' own types (column I of the store is
// column I of Columns): a data set whose fields are those columns in their
// order takes a copy of the store whole, any other gets the values one by
// one. The rows stay here for a later load (a refresh).
class StoredRowsProvider : public DataProvider {
public:
    StoredRowsProvider(QList<ColumnInfo> columns, ColumnStore rows);

    void load(const QVariantMap &params, RowLoader &loader) override;

private:
    QList<ColumnInfo> m_columns;
    ColumnStore m_rows;
};

} // namespace mrl::data
