#pragma once
// Where a data set's rows come from (DataProvider) and where its posted
// changes go (PostStrategy). The two are separate so that a select can be
// paired with generated statements, with a procedure call or with nothing.

#include "platform/data/Field.h"
#include "platform/data/ColumnStore.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace mrl::data {

class DataSet;

// A column as a provider describes it.
struct ColumnInfo {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;
    QString table;  // origin, when known
    QString column;
    bool key = false;
    bool readOnly = false;
    bool required = false;
};

// Handed by the data set to its provider during a load. The provider first
// binds its columns, then adds rows and sets their values by slot:
//
//     const auto &slotOf = loader.bind(columns);
//     while (next row) {
//         loader.addRow();
//         for (i : columns) if (slotOf[i] >= 0) loader.set(slotOf[i], value(i));
//     }
//
// Values are converted to the field's storage type as they are set.
class RowLoader {
public:
    RowLoader(const RowLoader &) = delete;
    RowLoader &operator=(const RowLoader &) = delete;

    // For each column the slot its values go to, -1 for a column no field
    // takes. Raises mrl::Error when a persistent field has no column.
    const std::vector<int> &bind(const QList<ColumnInfo> &columns);
    // Whether bind(Columns) would give every column a slot: their names are
    // distinct and each has a field to go to (made from the columns, or
    // one of the program's of that name).
    bool keepsEveryColumn(const QList<ColumnInfo> &columns) const;
    void reserve(qsizetype rows);
    // Takes Rows whole, a store made by the provider in the order and the
    // types of the bound slots (column I is slot I), before any row was
    // added; false, taking nothing, when they differ.
    bool adoptRows(ColumnStore &&rows);
    void addRow();
    void set(int slot, QVariant &&value)
    {
        m_cells->set(m_rows - 1, slot, storageValue(m_types[std::size_t(slot)], std::move(value)));
    }
    void set(int slot, const QVariant &value) { set(slot, QVariant(value)); }
    // For loaders that have a value in its slot's storage type already.
    void put(int slot, QVariant &&value) { m_cells->set(m_rows - 1, slot, std::move(value)); }
    void putInteger(int slot, qint64 value) { m_cells->setInteger(m_rows - 1, slot, value); }
    void putReal(int slot, double value) { m_cells->setReal(m_rows - 1, slot, value); }
    void putText(int slot, QStringView value) { m_cells->setText(m_rows - 1, slot, value); }
    void putUtf8(int slot, const char *utf8, qsizetype bytes) { m_cells->setTextUtf8(m_rows - 1, slot, utf8, bytes); }
    void putDate(int slot, const QDate &value) { m_cells->setDate(m_rows - 1, slot, value); }
    void putDateTime(int slot, QDateTime &&value) { m_cells->setDateTime(m_rows - 1, slot, std::move(value)); }
    qsizetype rows() const { return m_rows; }
    // The storage type of Slot (the type of the field bound to it).
    FieldType typeOf(int slot) const { return m_types[std::size_t(slot)]; }

private:
    friend class DataSet;
    RowLoader(DataSet &dataSet, ColumnStore &cells);

    DataSet &m_dataSet;
    ColumnStore *m_cells;
    std::vector<FieldType> m_types; // by slot
    std::vector<int> m_slots;       // by column
    qsizetype m_rows = 0;
    bool m_bound = false;
};

// What a caller adds to an engine's fast read straight into a loader (a
// row set, its row id): Columns may append columns after the select's, or
// refuse them (false, before any row: the general path reads instead);
// Row is called for each row as soon as it is added, with the slots.
struct LoadHooks {
    std::function<bool(QList<ColumnInfo> &columns)> columns;
    std::function<void(RowLoader &loader, const std::vector<int> &slotOf)> row;
};

class DataProvider {
public:
    virtual ~DataProvider();
    // Loads all rows for Params into Loader. Errors propagate; the data set
    // keeps what it had.
    virtual void load(const QVariantMap &params, RowLoader &loader) = 0;
};

// The numbering of the platform's update kinds.
enum class UpdateKind { Modify = 0, Insert = 1, Delete = 2 };

// One row being posted or deleted, as a post strategy sees it. The new
// values may be changed (a generated id); the data set keeps them when the
// strategy returns normally.
class RowUpdate {
public:
    UpdateKind kind() const { return m_kind; }
    DataSet &dataSet() const { return m_dataSet; }

    // The stored values (null for an insert).
    QVariant oldValue(const Field &field) const;
    QVariant oldValue(const QString &fieldName) const;
    // The values to store (the stored ones for a delete).
    QVariant newValue(const Field &field) const;
    QVariant newValue(const QString &fieldName) const;
    void setNewValue(const Field &field, const QVariant &value);
    void setNewValue(const QString &fieldName, const QVariant &value);
    // Insert: the new value is not null; Modify: it differs from the old one.
    bool isChanged(const Field &field) const;

    RowUpdate(DataSet &dataSet, UpdateKind kind, const std::vector<QVariant> *oldValues,
              std::vector<QVariant> *newValues);

private:
    DataSet &m_dataSet;
    UpdateKind m_kind;
    const std::vector<QVariant> *m_old;
    std::vector<QVariant> *m_new;
};

class PostStrategy {
public:
    virtual ~PostStrategy();
    // Sends the change to where the rows live; raises to refuse it.
    virtual void apply(RowUpdate &update) = 0;
};

// A post strategy of user-supplied handlers, e.g. a procedure call per kind.
// A kind without a handler is kept in the data set only.
class PostHooks : public PostStrategy {
public:
    using Handler = std::function<void(RowUpdate &)>;
    Handler onModify;
    Handler onInsert;
    Handler onDelete;
    void apply(RowUpdate &update) override;
};

// Equality of two stored values of a field of Type (numbers compared as
// numbers, nulls equal only to nulls).
bool sameValue(FieldType type, const QVariant &a, const QVariant &b);
// Ordering of two stored values; nulls first.
int compareValues(FieldType type, const QVariant &a, const QVariant &b,
                  Qt::CaseSensitivity cs = Qt::CaseInsensitive);

} // namespace mrl::data
