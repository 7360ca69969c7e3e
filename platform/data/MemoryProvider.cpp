/*
 * Serves rows held in memory to data sets. MemoryProvider keeps rows as lists of variants in
 * column order, filters them by parameters on load and writes inserts, changes and deletes back
 * into the same list; StoredRowsProvider hands over a ready column store and takes no updates
 * here. Both loads first bind their columns to the loader, which gives each column's slot,
 * negative where no value is wanted, and then add rows.
 */
#include "platform/data/MemoryProvider.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"

namespace mrl::data {

MemoryProvider::MemoryProvider(QList<ColumnInfo> columns) : m_columns(std::move(columns)) {}

// Position of the first column with this name, case ignored, or -1.
int MemoryProvider::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void MemoryProvider::addRow(const QVariantList &values)
{
    addRow(QVariantList(values));
}

// Brings the row to the column count, padding a short one with nulls and cutting a long one, then
// converts each cell to its column's storage type. load relies on that when it puts cells without
// conversion.
void MemoryProvider::addRow(QVariantList &&values)
{
    values.resize(m_columns.size());
    QVariant *cells = values.data();
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        cells[i] = storageValue(m_columns.at(i).type, std::move(cells[i]));
    m_rows << std::move(values);
}

QVariant MemoryProvider::value(int index, const QString &column) const
{
    const int c = columnIndex(column);
    if (c < 0)
        throw InternalError(QStringLiteral("Нет столбца «%1»").arg(column));
    return m_rows.at(index).at(c);
}

// Parameters act as equality conditions joined by AND. One that names no column is ignored, while
// a null one matches no row, not even those holding null.
void MemoryProvider::load(const QVariantMap &params, RowLoader &loader)
{
    struct Condition {
        int column;
        QVariant value;
    };
    QList<Condition> conditions;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const int c = columnIndex(it.key());
        // Converted once to the column's storage type, so that a text "5" given for an integer
        // column can equal the stored 5.
        if (c >= 0)
            conditions << Condition{c, storageValue(m_columns.at(c).type, QVariant(it.value()))};
    }

    const std::vector<int> &slotOf = loader.bind(m_columns);
    loader.reserve(m_rows.size());
    for (const QVariantList &row : m_rows) {
        bool keep = true;
        for (const Condition &cond : conditions)
            keep = keep && !cond.value.isNull()
                && sameValue(m_columns.at(cond.column).type, row.at(cond.column), cond.value);
        if (!keep)
            continue;
        loader.addRow();
        // The rows hold their columns' storage values: a field of the
        // column's own type takes them as they are.
        for (int i = 0; i < m_columns.size(); ++i)
            if (const int slot = slotOf[std::size_t(i)]; slot >= 0) {
                if (loader.typeOf(slot) == m_columns.at(i).type)
                    loader.put(slot, QVariant(row.at(i)));
                else
                    loader.set(slot, row.at(i));
            }
    }
}

// Identifies the row by the key columns the data set has fields for, or by all shared columns when
// there are none. It compares old values, so a row whose key was edited is still found; of equal
// rows the first is taken.
int MemoryProvider::findRow(const RowUpdate &update) const
{
    const DataSet &ds = update.dataSet();
    QList<int> keys;
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).key && ds.findField(m_columns.at(i).name))
            keys << i;
    if (keys.isEmpty())
        for (int i = 0; i < m_columns.size(); ++i)
            if (ds.findField(m_columns.at(i).name))
                keys << i;
    for (int r = 0; r < m_rows.size(); ++r) {
        bool same = true;
        for (int c : keys) {
            const Field &f = *ds.findField(m_columns.at(c).name);
            same = same && sameValue(m_columns.at(c).type, m_rows.at(r).at(c), update.oldValue(f));
        }
        if (same)
            return r;
    }
    return -1;
}

void MemoryProvider::apply(RowUpdate &update)
{
    const DataSet &ds = update.dataSet();
    // Overwrites only columns the data set has a field for. The others keep what the passed row
    // held: nulls for an insert, the stored values for a change.
    auto rowFromUpdate = [&](QVariantList row) {
        for (int i = 0; i < m_columns.size(); ++i)
            if (const Field *f = ds.findField(m_columns.at(i).name))
                row[i] = update.newValue(*f);
        return row;
    };
    switch (update.kind()) {
    case UpdateKind::Insert: {
        QVariantList empty;
        for (int i = 0; i < m_columns.size(); ++i)
            empty << QVariant();
        m_rows << rowFromUpdate(empty);
        return;
    }
    case UpdateKind::Modify:
    case UpdateKind::Delete: {
        const int r = findRow(update);
        // No stored row carries the old values any more, so the update is refused and the list
        // stays untouched.
        if (r < 0)
            throw Error(QStringLiteral("Запись не найдена: её изменили или удалили"));
        if (update.kind() == UpdateKind::Modify)
            m_rows[r] = rowFromUpdate(m_rows.at(r));
        else
            m_rows.removeAt(r);
        return;
    }
    }
}

StoredRowsProvider::StoredRowsProvider(QList<ColumnInfo> columns, ColumnStore rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows))
{
}

// Ignores the parameters and delivers all rows.
void StoredRowsProvider::load(const QVariantMap &, RowLoader &loader)
{
    const std::vector<int> slotOf = loader.bind(m_columns);
    // Offers a clone, so m_rows remains for the next load. If the loader declines, the rows are
    // copied cell by cell below.
    if (loader.adoptRows(m_rows.clone()))
        return;
    loader.reserve(m_rows.rows());
    for (qsizetype r = 0; r < m_rows.rows(); ++r) {
        loader.addRow();
        // Null cells are skipped, leaving them as addRow made them.
        for (int i = 0; i < m_rows.columns() && i < int(slotOf.size()); ++i)
            if (slotOf[std::size_t(i)] >= 0 && !m_rows.isNull(r, i))
                loader.set(slotOf[std::size_t(i)], m_rows.value(r, i));
    }
}

} // namespace mrl::data
