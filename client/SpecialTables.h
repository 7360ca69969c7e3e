#pragma once
// Tables whose rows exist only on the workstation, for windows that collect
// rows before they write them anywhere:
//
//   TInMemoryTable t;
//   t.addField("A", FieldType::String, 20);
//   t.addField("B", FieldType::Float);
//   t.addCalculatedField("C", FieldType::Float);   // no column of its own
//   t.open();                                       // an empty table of columns A and B
//
// At every open the table is made anew from the data set's persistent
// fields that are not calculated (name, type, required flag, size): its
// rows live until the next open. A refresh reloads the same rows. The data
// set can always be modified.

#include "platform/data/DataProvider.h"
#include "platform/data/DataSet.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace mrl::data {
class MemoryProvider;
}

namespace tvrx {

class TSpecialTable : public mrl::data::DataSet {
    Q_OBJECT

public:
    explicit TSpecialTable(QObject *parent = nullptr);
    ~TSpecialTable() override;

    const QString &TableName() const { return m_tableName; }
    void SetTableName(const QString &name) { m_tableName = name; }

    // The field definitions of the table made at the last open: one per
    // persistent field that is not calculated, in field order.
    const QList<mrl::data::ColumnInfo> &FieldDefs() const { return m_fieldDefs; }
    // The rows of the table (null before the first open).
    mrl::data::MemoryProvider *Cursor() const { return m_cursor.get(); }

protected:
    // Makes the table over FieldDefs() (the creation of the cursor).
    virtual std::shared_ptr<mrl::data::MemoryProvider> CreateCursor() = 0;
    // Refuses a row before it is stored; nothing by default.
    virtual void CheckRow(const mrl::data::RowUpdate &update) const;

private:
    class Handle;
    friend class Handle;

    // Empties the field definitions, makes them again and creates the cursor.
    void CreateHandle();

    QString m_tableName;
    QList<mrl::data::ColumnInfo> m_fieldDefs;
    std::shared_ptr<mrl::data::MemoryProvider> m_cursor;
};

// A table in memory, not sequenced: rows keep the order they were added in.
class TInMemoryTable : public TSpecialTable {
    Q_OBJECT

public:
    explicit TInMemoryTable(QObject *parent = nullptr);

protected:
    std::shared_ptr<mrl::data::MemoryProvider> CreateCursor() override;
};

// A temporary table with indexes and checks of required fields.
class TTempTable : public TSpecialTable {
    Q_OBJECT

public:
    enum IndexOption {
        Primary = 0x1,
        Unique = 0x2,
        Descending = 0x4,
        CaseInsensitive = 0x8,
    };
    Q_DECLARE_FLAGS(IndexOptions, IndexOption)

    struct IndexDef {
        QString name;
        QStringList fields;
        IndexOptions options;
    };
    // A validity check: the field at FieldNumber (1-based among FieldDefs())
    // must have a value.
    struct ValidityCheck {
        int fieldNumber = 0;
        bool required = true;
    };

    explicit TTempTable(QObject *parent = nullptr);

    // Index definitions, kept while the table is closed; Fields "A;B".
    // Raises mrl::Error while open.
    void AddIndexDef(const QString &name, const QString &fields, IndexOptions options = {});
    void ClearIndexDefs();
    const QList<IndexDef> &IndexDefs() const { return m_indexDefs; }

    // The checks made at the last open, one for each required field.
    const QList<ValidityCheck> &ValidityChecks() const { return m_checks; }

protected:
    std::shared_ptr<mrl::data::MemoryProvider> CreateCursor() override;
    void CheckRow(const mrl::data::RowUpdate &update) const override;

private:
    QList<IndexDef> m_indexDefs;
    QList<ValidityCheck> m_checks;
};

} // namespace tvrx

Q_DECLARE_OPERATORS_FOR_FLAGS(tvrx::TTempTable::IndexOptions)
