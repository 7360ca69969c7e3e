#pragma once
// The data set: rows loaded from a provider, a current record, the
// Browse/Edit/Insert state machine with its hooks, filters, sorting,
// bookmarks, locate and master–detail links. It plays the part the
// platform's query and table components play for the windows.
//
// Rows are kept compactly, column by column in typed arrays (ColumnStore);
// the visible order is a vector of row numbers (filter and sort change only
// that vector). Deleted rows stay in the store as holes
// until the next load, so row numbers and bookmarks stay stable.
//
// The rules follow the platform the program was written for:
//  - moving, inserting, refreshing or locating while a record is being
//    edited posts it first; a new record nobody changed is dropped instead;
//  - Edit on an empty data set starts an insert; Delete while inserting
//    cancels the insert;
//  - a Before* hook that raises cancels the operation and leaves the data
//    set as it was; a failing post leaves the record in Edit or Insert with
//    the user's values, and the error goes on to the caller;
//  - an AfterInsert hook that raises drops the new record, as Cancel does,
//    and the error goes on (a new-line handler that finds nothing to add);
//  - DisableControls/EnableControls are counted; while disabled, grids are
//    not told of changes, and when the count returns to 0 they are told once
//    (and detail data sets follow the master once).

#include "platform/data/Field.h"
#include "platform/data/ColumnStore.h"

#include "platform/base/NoCaseNames.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace mrl::data {

class DataProvider;
class PostStrategy;
class RowLoader;

enum class DataSetState { Inactive, Browse, Edit, Insert };

enum class LocateOption {
    CaseInsensitive = 0x1,
    PartialKey = 0x2, // string fields match when they start with the value
};
Q_DECLARE_FLAGS(LocateOptions, LocateOption)

// A stored row. Survives filtering and sorting; invalid once the row is
// deleted or the data set reloads its rows (open, refresh).
class Bookmark {
public:
    Bookmark() = default;
    bool isNull() const { return m_id == 0; }
    bool operator==(const Bookmark &) const = default;

private:
    friend class DataSet;
    explicit Bookmark(quint64 id) : m_id(id) {}
    quint64 m_id = 0;
};

struct SortField {
    QString name;
    bool descending = false;
};

// One stored row as a filter predicate sees it.
class RowView {
public:
    QVariant value(const Field &field) const;
    QVariant value(int fieldIndex) const;
    // Raises mrl::Error when the data set has no such field.
    QVariant value(const QString &fieldName) const;
    const DataSet &dataSet() const { return *m_dataSet; }

private:
    friend class DataSet;
    RowView(const DataSet *dataSet, const QVariant *values) : m_dataSet(dataSet), m_values(values) {}
    RowView(const DataSet *dataSet, const ColumnStore *store, qsizetype row)
        : m_dataSet(dataSet), m_store(store), m_row(row)
    {
    }
    const DataSet *m_dataSet;
    const QVariant *m_values = nullptr;
    const ColumnStore *m_store = nullptr;
    qsizetype m_row = -1;
};

class DataSet : public QObject {
    Q_OBJECT

public:
    using Hook = std::function<void(DataSet &)>;
    using Filter = std::function<bool(const RowView &)>;

    // The events of the platform's data sets. Each is optional.
    struct Hooks {
        Hook beforeOpen, afterOpen;
        Hook beforeInsert, afterInsert;
        Hook beforeEdit;
        Hook beforePost, afterPost;
        Hook beforeDelete, afterDelete;
        Hook beforeScroll, afterScroll;
        Hook onCalcFields; // sets the calculated fields of the current record
        Hook onLazyCalcFields; // sets the lazy calculated fields (Field::setLazy) of the current record
        Hook onNewRecord;  // fills a new record; its values do not count as changes
    };
    Hooks hooks;

    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    // --- fields -------------------------------------------------------------
    // Fields the program defines are persistent: an open binds them to the
    // provider's columns by name and raises when a column is missing. Without
    // persistent data fields the data set makes its fields from the columns;
    // such fields are kept across reopens while the same columns come back.
    // Fields are added and cleared only while the data set is closed.
    Field &addField(const QString &name, FieldType type, int size = 0);
    Field &addCalculatedField(const QString &name, FieldType type, int size = 0);
    void clearFields();

    int fieldCount() const { return int(m_fields.size()); }
    Field &field(int index) const;
    QList<Field *> fields() const;
    Field *findField(const QString &name) const; // case-insensitive
    Field &fieldByName(const QString &name) const; // raises mrl::Error
    // The same for a Latin-1 name, without making a QString of it.
    Field *findField(QLatin1StringView name) const;
    Field &fieldByName(QLatin1StringView name) const;
    QList<Field *> keyFields() const;

    // --- where rows come from and where changes go --------------------------
    // Without a provider the data set is an in-memory table: opening gives
    // an empty one. Without a post strategy changes stay in the data set.
    void setProvider(std::shared_ptr<DataProvider> provider);
    DataProvider *provider() const { return m_provider.get(); }
    void setPostStrategy(std::shared_ptr<PostStrategy> strategy);
    PostStrategy *postStrategy() const { return m_poster.get(); }

    // Named parameters handed to the provider at open (names compared
    // without regard to case; a master link sets its own).
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    const QVariantMap &params() const { return m_params; }
    void clearParams() { m_params.clear(); }

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool canModify() const
    {
        return isActive() && !m_readOnly && (m_poster || !m_needsPoster);
    }

    // Names of the fields that identify a row (refresh, generated updates);
    // applied to the fields now and whenever they are made again.
    void setKeyFields(const QStringList &names);

    // --- state --------------------------------------------------------------
    DataSetState state() const { return m_state; }
    bool isActive() const { return m_state != DataSetState::Inactive; }
    bool isEditing() const
    {
        return m_state == DataSetState::Edit || m_state == DataSetState::Insert;
    }
    // The record in the edit buffer differs from what was stored.
    bool isModified() const { return m_modified; }

    void open();
    void close();
    void setActive(bool active) { active ? open() : close(); }
    // Reloads the rows with the same parameters; the current row is found
    // again by the key fields, or else kept by its position.
    void refresh();

    // --- navigation ---------------------------------------------------------
    void first();
    void last();
    void next();
    void prior();
    // Moves by Distance records, stopping at either end; returns the number
    // of records moved (negative backwards).
    int moveBy(int distance);
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool isEmpty() const { return recordCount() == 0; }
    int recordCount() const;
    // 1-based number of the current record; 0 when there is none.
    int recNo() const { return int(m_cur + 1); }
    void setRecNo(int recNo);

    // --- editing ------------------------------------------------------------
    void append(); // a new record at the end
    void insert(); // a new record before the current one
    void edit();
    void post();
    void cancel();
    void deleteRecord();

    // Finds the first record (in the visible order) whose Fields ("A;B")
    // equal Values (one value, or a list with one value per field) and makes
    // it current. Partial keys apply to string fields.
    bool locate(const QString &fields, const QVariant &values, LocateOptions options = {});

    // --- filter, sorting, bookmarks -----------------------------------------
    void setFilter(Filter filter);
    void setFiltered(bool filtered);
    bool isFiltered() const { return m_filtered && bool(m_filter); }

    // Client-side order of the visible rows; nulls first, text compared
    // without regard to case, equal rows keep their loaded order.
    void setSort(const QList<SortField> &fields);
    const QList<SortField> &sort() const { return m_sort; }

    Bookmark bookmark() const;
    // The bookmark of a visible row without moving to it (grids' marks);
    // null for the record being inserted and outside the rows.
    Bookmark rowBookmark(int row) const;
    bool bookmarkValid(const Bookmark &bookmark) const;
    // False when the row was deleted or the filter hides it.
    bool gotoBookmark(const Bookmark &bookmark);

    // --- master–detail ------------------------------------------------------
    // This data set reopens with the master's current values of
    // MasterFields as the parameters ParamNames (the same names when empty)
    // whenever the master moves to a row with other values, opens or
    // refreshes. Null clears the link.
    void setMaster(DataSet *master, const QStringList &masterFields,
                   const QStringList &paramNames = {});
    DataSet *master() const { return m_master.data(); }
    const QStringList &masterFields() const { return m_masterFields; }
    const QStringList &masterParams() const { return m_masterParams; }

    // Between these two (counted), the changes of the record in the edit
    // buffer are told once: one rowsChanged of the record at the end, or
    // before anything else is told, instead of one per field set. For a
    // record filled field by field; the fields' handlers run as always.
    void beginChangeBatch() { ++m_batchDepth; }
    void endChangeBatch();

    // --- controls -----------------------------------------------------------
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // --- rows for grids -----------------------------------------------------
    // Visible rows, the record being inserted included.
    int rowCount() const { return int(m_view.size()); }
    // 0-based current row; -1 when there is none.
    int currentRow() const { return int(m_cur); }
    // Moves to a 0-based row (like setRecNo).
    void setCurrentRow(int row) { setRecNo(row + 1); }
    // Value of the field in Slot of a visible row; the edit buffer for the
    // row being edited or inserted. O(1).
    QVariant rowValue(int row, int slot) const;
    // rowValue(row, slot).toDouble() without making the QVariant, for walks
    // that total many rows.
    double rowNumber(int row, int slot) const;
    // rowValue(row, slot).toString() == text, without making the string.
    bool rowTextEquals(int row, int slot, QStringView text) const;
    // The first visible row from From on for which rowTextEquals holds, or
    // -1: a search of a long table in one loop over the stored texts.
    int findRowText(int slot, QStringView text, int from = 0) const;
    RowView rowView(int row) const;

    // Value of a field's slot in the current record (the row being
    // calculated while OnCalcFields runs).
    QVariant currentValue(int slot) const;

signals:
    // Grids: the whole content changes between these two.
    void aboutToReset();
    void reset();
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    void rowsChanged(int first, int last);
    void currentRowChanged(int row);
    void stateChanged(mrl::data::DataSetState state);

protected:
    // Changes need a post strategy: without one the data set is read-only
    // (a select whose changes would go nowhere).
    void setChangesNeedStrategy(bool on) { m_needsPoster = on; }
    // For subclasses that keep the rows' values only here: called while the
    // rows are still stored, before close() drops them.
    virtual void aboutToClose() {}
    // Every stored row but the deleted ones, in stored order, its values by
    // slot; filter and order play no part.
    void forEachStoredRow(const std::function<void(const std::vector<QVariant> &)> &visit) const;

private:
    friend class Field;
    friend class RowView;
    friend class RowLoader;

    // The stored rows of an indexed field (Field::setIndexed) by the hash
    // of their text.
    struct TextIndex {
        int slot = -1;
        std::vector<size_t> hashes; // by stored row
        std::unordered_multimap<size_t, qsizetype> rows; // the stored rows not deleted
        void remove(qsizetype row);
    };
    struct Storage {
        ColumnStore cells;
        std::vector<quint64> ids; // row ids, increasing
        std::vector<char> deleted;
        // Made at a field's first search; they go with the rows they index.
        mutable std::vector<TextIndex> indexes;
        qsizetype rows() const { return qsizetype(ids.size()); }
    };

    Field &makeField(const QString &name, FieldType type, int size, bool calculated, bool isAuto);
    void renumberSlots();
    void checkInactive(const char *what) const;
    void checkActive() const;
    void checkCanModify() const;
    void checkBrowseMode();
    void callHook(const Hook &hook) { if (hook) hook(*this); }

    void load(Storage &storage);
    // Cells: the stored row whose cells are read only as the hook asks
    // (m_calcFetched sized to its columns).
    void calculate(QVariant *values, bool lazyToo = true, const ColumnStore *cells = nullptr, qsizetype cellsRow = -1);
    // Computes the lazy fields of a stored row on its first read.
    void ensureLazy(qsizetype storageRow, int slot) const;
    void setBufferValue(Field &field, QVariant value);
    void fieldLayoutChanged();
    void moveField(Field &field, int index);

    // The index of the field in Slot when it is indexed (made now if need be).
    const TextIndex *textIndex(int slot) const;
    // The row findRowText gives, or NotIndexed when the text is in so many
    // rows that one walk finds it sooner.
    static constexpr int NotIndexed = -2;
    int findIndexedText(const TextIndex &index, QStringView text, qsizetype from) const;
    // A row just stored, a row about to be deleted.
    void indexRow(qsizetype row);
    void unindexRow(qsizetype row);
    void dropTextIndex(int slot);

    std::vector<qsizetype> buildView(const Storage &storage) const;
    bool passesFilter(const Storage &storage, qsizetype row) const;
    void applyView(std::vector<qsizetype> view);
    qsizetype storageRow(qsizetype viewRow) const;
    qsizetype findRowById(quint64 id) const;
    qsizetype viewPosition(qsizetype storageRow) const;
    std::vector<QVariant> rowValues(qsizetype storageRow) const;

    void scrollTo(qsizetype row);
    void beginInsert(bool append);
    void setState(DataSetState state);

    void beginReset(bool force = false);
    void endReset();
    void signalRowsInserted(qsizetype first, bool about);
    void signalRowsRemoved(qsizetype first, bool about);
    void signalRowChanged(qsizetype row);
    void signalCurrent();
    void flushBatchedChange();

    QVariantList masterValues() const;
    void notifyDetails(bool force);
    void masterChanged(bool force);
    void detach();

    std::vector<std::unique_ptr<Field>> m_fieldStore;
    std::vector<Field *> m_fields; // in field order
    // Fields by name without regard to case: look-ups by name run per row
    // in many walks, and a data set may have a hundred fields.
    std::unordered_map<QString, Field *, NoCaseHash, NoCaseEqual> m_fieldIndex;
    // The Latin-1 names found last, in a slot chosen by where their
    // characters are: the walks of lines ask the same literals again and
    // again. A slot's field is taken only when its name is the one asked;
    // the slots are forgotten when fields go.
    struct NamedSlot {
        const char *at = nullptr;
        Field *field = nullptr;
    };
    static constexpr std::size_t NamedSlotCount = 1024; // the literals of a walk of lines rarely share one
    mutable std::unique_ptr<std::array<NamedSlot, NamedSlotCount>> m_namedSlots; // made at the first such name
    void forgetNamedSlots() { m_namedSlots.reset(); }
    int m_slots = 0;
    bool m_hasCalculated = false;

    std::shared_ptr<DataProvider> m_provider;
    std::shared_ptr<PostStrategy> m_poster;
    QVariantMap m_params;
    bool m_readOnly = false;
    bool m_needsPoster = false;
    QStringList m_keyNames;

    DataSetState m_state = DataSetState::Inactive;
    Storage m_rows;
    quint64 m_nextId = 1;
    std::vector<qsizetype> m_view; // storage rows in visible order; -1: the record being inserted
    qsizetype m_cur = -1;
    qsizetype m_insertFrom = -1; // current row before an insert began
    bool m_bof = true;
    bool m_eof = true;

    std::vector<QVariant> m_buffer; // the record in Edit/Insert
    bool m_modified = false;
    bool m_cancelling = false; // a new record is being dropped
    int m_changeDepth = 0;
    QVariant *m_calcRow = nullptr;
    // While a loaded row is calculated: its stored cells, read into
    // m_calcRow only when the hook asks for them (m_calcFetched).
    const ColumnStore *m_calcCells = nullptr;
    qsizetype m_calcCellsRow = -1;
    mutable std::vector<char> m_calcFetched;
    bool m_hasLazy = false;
    mutable QSet<quint64> m_lazyDone; // row ids whose lazy fields are computed

    Filter m_filter;
    bool m_filtered = false;
    QList<SortField> m_sort;

    QPointer<DataSet> m_master;
    QStringList m_masterFields;
    QStringList m_masterParams;
    QVariantList m_masterValues;
    bool m_haveMasterValues = false;
    std::vector<QPointer<DataSet>> m_details;

    int m_batchDepth = 0;
    qsizetype m_batchedRow = -1; // a change of this row not told yet
    int m_disableCount = 0;
    bool m_inReset = false;
    bool m_pendingReset = false;
    bool m_pendingDetails = false;
    bool m_pendingDetailsForce = false;
    DataSetState m_stateAtDisable = DataSetState::Inactive;
    qsizetype m_curAtDisable = -1;
};

// The data set's controls off for the life of a scope, on again however the
// scope is left.
class DisabledControls {
public:
    explicit DisabledControls(DataSet &ds) : m_ds(ds) { m_ds.disableControls(); }
    ~DisabledControls() { m_ds.enableControls(); }
    DisabledControls(const DisabledControls &) = delete;
    DisabledControls &operator=(const DisabledControls &) = delete;

private:
    DataSet &m_ds;
};

// The changes of the edit buffer told once for the life of a scope.
class ChangeBatch {
public:
    explicit ChangeBatch(DataSet &ds) : m_ds(ds) { m_ds.beginChangeBatch(); }
    ~ChangeBatch() { m_ds.endChangeBatch(); }
    ChangeBatch(const ChangeBatch &) = delete;
    ChangeBatch &operator=(const ChangeBatch &) = delete;

private:
    DataSet &m_ds;
};

} // namespace mrl::data

Q_DECLARE_OPERATORS_FOR_FLAGS(mrl::data::LocateOptions)
