/*
 * Keeps the rows of a data set in a store that several row sets can share, so that a change posted
 * through one is seen by the others. Opening a row set runs Provider::load, which fills the data
 * set from a query or from the store; posting an edit runs Poster::apply, which changes the store
 * and reloads the other handles. To avoid keeping rows twice, a freshly read store may hold only
 * ids while one row set, the holder, has the values. Code that needs the values from the store
 * must therefore call takeHeldValues first. In batch mode changes are marked on the rows until
 * acceptAll or cancelAll settles them.
 */
#include "platform/data/RowSet.h"

#include "platform/data/FilterText.h"
#include "platform/data/PostgresReader.h"
#include "platform/data/SqlDataSet.h"
#include "platform/data/SqliteReader.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"

#include <QPointer>
#include <QScopeGuard>

#include <algorithm>
#include <utility>

namespace mrl::data {

// The extra field that carries StoredRow::id through the data set. Posts, held values and removals
// find their row by it, so a source column of the same name is left out of the store.
const QString RowSet::RowIdField = QStringLiteral("RS_ROW_ID");

// One row of the store. When values is filled it has one entry per store column, in the same
// order; the row id is not among them.
struct StoredRow {
    qint64 id = 0;
    RowStatus status = RowStatus::Unchanged;
    std::vector<QVariant> values; // empty while the holder keeps them
    std::vector<QVariant> original; // kept from the first change until accepted
};

// The rows and columns shared by a row set and its clones through a shared pointer. Each handle
// registers itself here to be told of changes.
class RowStore {
public:
    QList<ColumnInfo> columns;
    std::vector<StoredRow> rows; // ids increase along the rows: they are given in order
    qint64 nextId = 1;
    std::vector<QPointer<RowSet>> handles;
    // The row set whose own storage holds the values of the unchanged rows
    // read last; none once they are here.
    QPointer<RowSet> holder;

    // The holder's values into the rows, before anything else reads them or
    // the holder drops its storage.
    void takeHeldValues()
    {
        // The holder is cleared before the copy, so a second call finds nothing to do.
        const QPointer<RowSet> from = std::exchange(holder, nullptr);
        if (!from)
            return;
        std::vector<int> slotOf;
        for (const ColumnInfo &c : columns) {
            const Field *f = from->findField(c.name);
            slotOf.push_back(f ? f->slot() : -1);
        }
        const int idSlot = from->fieldByName(RowSet::RowIdField).slot();
        from->forEachStoredRow([&](const std::vector<QVariant> &v) {
            StoredRow *r = find(v[std::size_t(idSlot)].toLongLong());
            // A row that already has values was changed through a post since the read, so its
            // values here win over the holder's.
            if (!r || !r->values.empty())
                return;
            r->values.resize(slotOf.size());
            for (std::size_t i = 0; i < slotOf.size(); ++i)
                if (slotOf[i] >= 0)
                    r->values[i] = v[std::size_t(slotOf[i])];
        });
        // Rows the holder no longer had get nulls, so that afterwards values can be indexed by
        // column in every row.
        for (StoredRow &r : rows)
            r.values.resize(std::size_t(columns.size()));
    }

    // Binary search: it relies on ids rising along the rows. The pointer is good only until rows
    // are added or erased. Null when there is no such id.
    StoredRow *find(qint64 id)
    {
        const auto it = std::lower_bound(rows.begin(), rows.end(), id,
                                         [](const StoredRow &r, qint64 wanted) { return r.id < wanted; });
        return it == rows.end() || it->id != id ? nullptr : &*it;
    }
    // The row must carry an id above all present ones, as one taken from nextId does; otherwise
    // find would miss rows.
    void add(StoredRow row) { rows.push_back(std::move(row)); }
    void erase(qint64 id)
    {
        if (const StoredRow *r = find(id))
            rows.erase(rows.begin() + (r - rows.data()));
    }
    int columnIndex(const QString &name) const
    {
        for (int i = 0; i < columns.size(); ++i)
            if (columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    // Every other handle sees the rows again.
    void changed(const RowSet *except)
    {
        for (const QPointer<RowSet> &h : handles)
            if (h && h != except)
                h->storeChanged();
    }
};

// --- loading ----------------------------------------------------------------

class RowSet::Provider : public DataProvider {
public:
    // The provider keeps a plain reference to its row set, which creates it in its own
    // constructor.
    explicit Provider(RowSet &owner) : m_owner(owner) {}
    void load(const QVariantMap &params, RowLoader &loader) override
    {
        // The rows come from one of four places, tried in this order: the fast read of the source,
        // a query read straight into the loader, a query read into the store first, and the store
        // as it stands. A query handed to fill goes before the source, and while m_fromStore is
        // above zero the source is not asked at all.
        RowSet &rs = m_owner;
        // The row's identity is bookkeeping, not a column to show or edit.
        const auto hideRowId = qScopeGuard([&rs] {
            if (Field *id = rs.findField(RowIdField)) {
                id->setVisible(false);
                id->setReadOnly(true);
            }
        });
        std::unique_ptr<mrl::db::Query> fromSource;
        mrl::db::Query *q = rs.m_filling;
        if (!q && rs.m_source && rs.m_sqlSource && rs.m_fromStore == 0 && rs.alone() && !rs.m_pendingOnly)
            if (const std::optional<SqlText> text = rs.m_sqlSource(params); text && rs.readFast(*text, loader))
                return;
        if (!q && rs.m_source && rs.m_fromStore == 0) {
            fromSource = rs.m_source(params);
            q = fromSource.get();
        }
        // Alone and showing all rows, the row set can receive the rows as they are read, and may
        // become their holder.
        if (q && rs.alone() && !rs.m_pendingOnly) {
            rs.readRows(*q, &loader);
            return;
        }
        // With other handles, or in the pending view, the rows go into the store first and are
        // then loaded from it below. The others are reopened here only for a source query, because
        // fill reopens them itself.
        if (q) {
            rs.readRows(*q);
            if (fromSource)
                rs.reopenOthers();
        }
        RowStore &store = *rs.m_store;
        // Must come before the loop below: held rows have empty values and would load as nulls.
        // The holder may be this very row set.
        store.takeHeldValues();
        QList<ColumnInfo> columns = store.columns;
        columns.append({RowSet::RowIdField, FieldType::Int64, 0, {}, {}, true, true, false});
        // The row id was appended last, so slotOf[i] matches values[i] for the store's columns and
        // the last entry is the id's slot.
        const std::vector<int> &slotOf = loader.bind(columns);
        const int idSlot = slotOf.back();
        loader.reserve(qsizetype(store.rows.size()));
        for (const StoredRow &r : store.rows) {
            // The pending view shows new, modified and deleted rows; the normal view shows
            // everything but the deleted ones.
            if (m_owner.m_pendingOnly ? r.status == RowStatus::Unchanged : r.status == RowStatus::Deleted)
                continue;
            loader.addRow();
            for (std::size_t i = 0; i < r.values.size(); ++i)
                if (const int slot = slotOf[i]; slot >= 0)
                    loader.set(slot, r.values[i]);
            if (idSlot >= 0)
                loader.set(idSlot, QVariant(r.id));
        }
    }

private:
    RowSet &m_owner;
};

// --- posting ----------------------------------------------------------------

class RowSet::Poster : public PostStrategy {
public:
    explicit Poster(RowSet &owner) : m_owner(owner) {}
    void apply(RowUpdate &u) override
    {
        RowSet &rs = m_owner;
        RowStore &store = *rs.m_store;
        // Outside batch mode the handler runs before the store is touched, so an exception from it
        // leaves the stored rows unchanged. In batch mode no handler is called here.
        if (!rs.m_batch) {
            const auto &handler = u.kind() == UpdateKind::Delete ? rs.OnInternalDelete : rs.OnInternalPost;
            if (handler)
                handler(u);
        }
        switch (u.kind()) {
        case UpdateKind::Insert: {
            StoredRow r;
            r.id = store.nextId++;
            r.status = rs.m_batch ? RowStatus::New : RowStatus::Unchanged;
            r.values.resize(std::size_t(store.columns.size()));
            takeValues(u, r);
            // The new id goes back into the data set's row, since later changes to that row look
            // it up by this field. It must be read before r is moved into the store.
            u.setNewValue(RowSet::RowIdField, r.id);
            store.add(std::move(r));
            break;
        }
        case UpdateKind::Modify: {
            StoredRow *r = stored(u);
            // Only the first change saves the original. A value going 5, 7, 9 keeps 5 as original
            // and 9 as current, and cancelAll returns it to 5. A new row stays New and has no
            // original.
            if (rs.m_batch && r->status == RowStatus::Unchanged) {
                r->original = r->values;
                r->status = RowStatus::Modified;
            }
            takeValues(u, *r);
            break;
        }
        case UpdateKind::Delete: {
            StoredRow *r = stored(u);
            // A row that is new in this batch simply vanishes, as nothing existed before it. Any
            // other row stays, marked Deleted, so that the pending view can show it and cancelAll
            // can bring it back.
            if (!rs.m_batch || r->status == RowStatus::New) {
                store.erase(r->id);
            } else {
                if (r->status == RowStatus::Unchanged)
                    r->original = r->values;
                r->status = RowStatus::Deleted;
            }
            break;
        }
        }
        // The row set that posts is left out: reloading it in the middle of its own post is not
        // wanted, and only the others need the new rows.
        store.changed(&rs);
    }

private:
    // Finds the row by its old id and makes sure its values are filled before the caller saves or
    // overwrites them. An original copied from empty values would look like no original at all to
    // cancelAll.
    StoredRow *stored(const RowUpdate &u) const
    {
        const RowStore &store = *m_owner.m_store;
        StoredRow *r = m_owner.m_store->find(u.oldValue(RowSet::RowIdField).toLongLong());
        if (!r)
            throw InternalError(QStringLiteral("Строки нет среди строк набора данных"));
        if (r->values.empty()) {
            // Held by this row set until now: its stored values are the row's.
            r->values.resize(std::size_t(store.columns.size()));
            for (int i = 0; i < store.columns.size(); ++i)
                if (const Field *f = m_owner.findField(store.columns.at(i).name))
                    r->values[std::size_t(i)] = u.oldValue(*f);
        }
        return r;
    }
    // Copies the new values by column name. A column without a field in this row set keeps the
    // value it had, or null in a new row.
    void takeValues(const RowUpdate &u, StoredRow &r) const
    {
        const QList<ColumnInfo> &columns = m_owner.m_store->columns;
        for (int i = 0; i < columns.size(); ++i)
            if (const Field *f = m_owner.findField(columns.at(i).name))
                r.values[std::size_t(i)] = u.newValue(*f);
    }

    RowSet &m_owner;
};

// --- RowSet -----------------------------------------------------------------

RowSet::RowSet(QObject *parent) : RowSet(std::make_shared<RowStore>(), parent) {}

// Joins a store, new or shared. The row id is the only key field, so rows are told apart even when
// all their other values are equal.
RowSet::RowSet(std::shared_ptr<RowStore> store, QObject *parent) : DataSet(parent), m_store(std::move(store))
{
    m_store->handles.emplace_back(this);
    setProvider(std::make_shared<Provider>(*this));
    setPostStrategy(std::make_shared<Poster>(*this));
    setKeyFields({RowIdField});
}

RowSet::~RowSet()
{
    // The held values live in this object's storage, so they are handed over while it still
    // exists. With no other owner the store goes away too and the copy is spared.
    if (m_store->holder == this && m_store.use_count() > 1)
        m_store->takeHeldValues();
    std::erase_if(m_store->handles, [this](const QPointer<RowSet> &h) { return !h || h == this; });
}

namespace {

// Reloads of a row set from the rows it keeps.
class FromStore {
public:
    explicit FromStore(int &depth) : m_depth(depth) { ++m_depth; }
    ~FromStore() { --m_depth; }
    FromStore(const FromStore &) = delete;
    FromStore &operator=(const FromStore &) = delete;

private:
    int &m_depth;
};

} // namespace

// Opens over the rows already in the store, or over the query that fill has set.
void RowSet::attach()
{
    // Fields defined beforehand would lack the row id, without which posts could not find their
    // rows. With no fields at all nothing is added here.
    if (fieldCount() > 0 && !findField(RowIdField))
        addField(RowIdField, FieldType::Int64);
    const FromStore kept(m_fromStore);
    open();
    Field &id = fieldByName(RowIdField);
    id.setVisible(false);
    id.setReadOnly(true);
}

// Used when the store's columns may have been replaced, hence a close and a new open instead of a
// refresh.
void RowSet::reopen()
{
    if (isActive()) {
        close();
        attach();
    }
}

// Reloads after a change made elsewhere. A row set in the middle of an edit is skipped, so that
// the edit is not disturbed.
void RowSet::storeChanged()
{
    if (isActive() && !isEditing()) {
        const FromStore kept(m_fromStore);
        refresh();
    }
}

void RowSet::aboutToClose()
{
    if (m_store->holder != this)
        return;
    // A row set alone on its rows, with nothing pending, that reads its
    // source again on its next open: that read replaces every row, so the
    // values it holds need not be copied out first.
    if (alone() && m_source && m_fromStore == 0 && !m_pendingOnly && pendingCount() == 0) {
        for (StoredRow &r : m_store->rows)
            r.values.clear();
        m_store->rows.clear();
        m_store->holder = nullptr;
        return;
    }
    // Another handle, a pending change or a later open from the store may still need these rows,
    // so their values are copied out.
    m_store->takeHeldValues();
}

// Handles whose row set is gone count as absent.
bool RowSet::alone() const
{
    return std::all_of(m_store->handles.cbegin(), m_store->handles.cend(),
                       [this](const QPointer<RowSet> &h) { return !h || h == this; });
}

void RowSet::reopenOthers()
{
    for (const QPointer<RowSet> &h : m_store->handles)
        if (h && h != this)
            h->reopen();
}

// Replaces the rows, pending changes included, with those of the query. As open takes no query, it
// is passed to Provider::load through m_filling.
void RowSet::fill(mrl::db::Query &query)
{
    // The rows are replaced: what this row set held is not needed.
    m_store->holder = nullptr;
    close();
    m_filling = &query;
    try {
        attach();
    } catch (...) {
        // The query belongs to the caller, so the pointer must not outlast this call; a later load
        // would otherwise use it.
        m_filling = nullptr;
        throw;
    }
    m_filling = nullptr;
    reopenOthers();
}

// Reads the query into the store and, given a loader, into the data set at the same time. When the
// loader keeps everything, the stored rows get only their ids and this row set becomes the holder.
// nextId is not reset: three rows read twice get ids 1 to 3, then 4 to 6, so an old id never meets
// a new row.
void RowSet::readRows(mrl::db::Query &query, RowLoader *loader)
{
    RowStore &s = *m_store;
    s.holder = nullptr;
    s.columns.clear();
    s.rows.clear();
    // A column of the select named like the row id is not the row's identity.
    std::vector<int> read;
    const QList<mrl::db::FieldInfo> &fields = query.fields();
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).name.compare(RowIdField, Qt::CaseInsensitive) != 0) {
            s.columns << columnFromQuery(fields.at(i));
            // Remembers the query's own index: for columns a, RS_ROW_ID, b the store has a and b,
            // and read is 0, 2.
            read.push_back(i);
        }
    std::vector<int> slotOf;
    int idSlot = -1;
    bool held = false;
    if (loader) {
        QList<ColumnInfo> columns = s.columns;
        columns.append({RowIdField, FieldType::Int64, 0, {}, {}, true, true, false});
        slotOf = loader->bind(columns);
        idSlot = slotOf.back();
        // With the id's slot removed, slotOf[k] runs in step with read[k].
        slotOf.pop_back();
        // Held only when the loader keeps every column and the row id.
        held = idSlot >= 0 && std::all_of(slotOf.cbegin(), slotOf.cend(), [](int slot) { return slot >= 0; });
    }
    try {
        while (query.next()) {
            StoredRow r;
            r.id = s.nextId++;
            if (loader) {
                loader->addRow();
                if (idSlot >= 0)
                    loader->putInteger(idSlot, r.id);
            }
            if (!held)
                r.values.reserve(read.size());
            for (std::size_t k = 0; k < read.size(); ++k) {
                QVariant v = query.value(read[k]);
                if (held)
                    loader->set(slotOf[k], std::move(v));
                else {
                    if (loader && slotOf[k] >= 0)
                        loader->set(slotOf[k], v);
                    r.values.push_back(std::move(v));
                }
            }
            s.rows.push_back(std::move(r));
        }
    } catch (...) {
        // A read that breaks off leaves no partial rows behind.
        s.rows.clear();
            throw;
    }
    // Set only once all rows are in, so a failed read has no holder.
    if (held)
        s.holder = this;
}

// Tries the direct readers, which write values into the loader without a query object; the store
// gets only the ids. On false the caller goes on to the general query, which clears the store
// again before reading.
bool RowSet::readFast(const SqlText &text, RowLoader &loader)
{
    RowStore &s = *m_store;
    s.holder = nullptr;
    s.columns.clear();
    s.rows.clear();
    int idSlot = -1;
    LoadHooks hooks;
    hooks.columns = [&](QList<ColumnInfo> &columns) {
        // Only rows the loader keeps whole, and a select without a column
        // named like the row id: the general reading sorts those out.
        for (const ColumnInfo &c : columns)
            if (c.name.compare(RowIdField, Qt::CaseInsensitive) == 0)
                return false;
        // Taken before the row id is appended, as the store's columns never include it.
        s.columns = columns;
        columns.append({RowIdField, FieldType::Int64, 0, {}, {}, true, true, false});
        if (!loader.keepsEveryColumn(columns)) {
            s.columns.clear();
            return false;
        }
        // This is the id's position among the columns, not yet a slot: with columns a and b it is
        // 2, and the row hook looks up slotOf[2].
        idSlot = int(columns.size()) - 1;
        return true;
    };
    // Gives each row its id in reading order, so the store's rows and the loader's rows correspond
    // through it.
    hooks.row = [&](RowLoader &l, const std::vector<int> &slotOf) {
        StoredRow r;
        r.id = s.nextId++;
        l.putInteger(slotOf[std::size_t(idSlot)], r.id);
        s.rows.push_back(std::move(r));
    };
    bool read = false;
    try {
        // PostgreSQL is tried only when the SQLite reader declines.
        read = sqlite::load(text.db, text.sql, text.params, loader, &hooks)
               || postgres::load(text.db, text.sql, text.params, loader, &hooks);
    } catch (...) {
        s.rows.clear();
        throw;
    }
    if (read)
        s.holder = this;
    return read;
}

// Starts an empty set with the given columns. attach opens it from the store, so a source is not
// queried.
void RowSet::create(const QList<ColumnInfo> &columns)
{
    close();
    m_store->columns.clear();
    for (const ColumnInfo &c : columns)
        if (c.name.compare(RowIdField, Qt::CaseInsensitive) != 0)
            m_store->columns << c;
    m_store->rows.clear();
    attach();
    reopenOthers();
}

// A second view of the same store, with its own current row. It takes over the batch mode but not
// the source or the pending view.
std::unique_ptr<RowSet> RowSet::clone(QObject *parent) const
{
    std::unique_ptr<RowSet> c(new RowSet(m_store, parent));
    c->m_batch = m_batch;
    c->attach();
    return c;
}

void RowSet::setBatchMode(bool batch)
{
    if (isActive())
        throw InternalError(QStringLiteral("Режим пакетного сохранения меняется только у закрытого набора данных"));
    m_batch = batch;
}

// 0 when there is no current id. Ids start at 1, so looking up 0 finds no row.
qint64 RowSet::currentRowId() const
{
    const Field *id = findField(RowIdField);
    return id && !id->isNull() ? id->asInt64() : 0;
}

// A row still being inserted is not in the store yet and counts as New, as does the absence of a
// current row.
RowStatus RowSet::status() const
{
    if (state() == DataSetState::Insert)
        return RowStatus::New;
    const StoredRow *r = m_store->find(currentRowId());
    return r ? r->status : RowStatus::New;
}

// The value before the pending changes: for a row changed from 5 to 7 it is 5, for an unchanged
// row the current value. Inserted and new rows give null.
QVariant RowSet::originalValue(const QString &field) const
{
    const int column = m_store->columnIndex(field);
    if (column < 0)
        throw Error(QStringLiteral("Нет поля %1").arg(field));
    const StoredRow *r = state() == DataSetState::Insert ? nullptr : m_store->find(currentRowId());
    if (!r || r->status == RowStatus::New)
        return {};
    // Filling the values neither adds nor removes rows, so r stays valid.
    if (r->values.empty())
        m_store->takeHeldValues();
    return (r->original.empty() ? r->values : r->original)[std::size_t(column)];
}

void RowSet::setPendingOnly(bool pending)
{
    if (m_pendingOnly == pending)
        return;
    m_pendingOnly = pending;
    if (isActive()) {
        // The guard keeps the reload on the store; reading the source again would replace the rows
        // and lose the pending changes.
        const FromStore kept(m_fromStore);
        refresh();
    }
}

int RowSet::pendingCount() const
{
    return int(std::count_if(m_store->rows.cbegin(), m_store->rows.cend(),
                             [](const StoredRow &r) { return r.status != RowStatus::Unchanged; }));
}

// Takes a comma-separated list of fields, each with an optional ASC or DESC in either case: "name
// desc, id" sorts by name descending, then id ascending. An empty text clears the sort, while a
// part of blanks raises. Nothing is set until the whole text has been read.
void RowSet::setSortText(const QString &text)
{
    QList<SortField> sort;
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(u' ');
        if (words.isEmpty() || words.first().isEmpty() || words.size() > 2
            || (words.size() == 2 && words.at(1).compare(u"DESC", Qt::CaseInsensitive) != 0
                && words.at(1).compare(u"ASC", Qt::CaseInsensitive) != 0))
            throw Error(QStringLiteral("Неверный порядок сортировки: %1").arg(text));
        // The result is not used; the lookup is there to check the name.
        fieldByName(words.first());
        sort.append({words.first(), words.size() == 2 && words.at(1).compare(u"DESC", Qt::CaseInsensitive) == 0});
    }
    setSort(sort);
}

// The search begins at the current row itself, so repeating it without moving finds the same row.
// When nothing matches, the current row stays.
bool RowSet::find(const QString &filterText)
{
    const Filter match = FilterText(filterText, *this);
    for (int r = std::max(currentRow(), 0); r < rowCount(); ++r)
        if (match(rowView(r))) {
            setCurrentRow(r);
            return true;
        }
    return false;
}

// Takes the matching rows out of the store outright, whatever their status: they are not marked
// Deleted, and cancelAll cannot restore them. The matching is done on clones, so this row set's
// position and view play no part.
void RowSet::removeWhere(const QString &filterText)
{
    std::vector<qint64> gone;
    for (const bool pending : {false, true}) {
        // Live rows, then the pending ones (deletions among them).
        const std::unique_ptr<RowSet> all = clone();
        all->setPendingOnly(pending);
        const Filter match = FilterText(filterText, *all);
        const int idSlot = all->fieldByName(RowIdField).slot();
        for (int r = 0; r < all->rowCount(); ++r)
            if (match(all->rowView(r)))
                gone.push_back(all->rowValue(r, idSlot).toLongLong());
    }
    if (gone.empty())
        return;
    // Sorted for the binary search. New and modified rows appear in both passes, so an id may be
    // listed twice, which does no harm.
    std::sort(gone.begin(), gone.end());
    std::erase_if(m_store->rows, [&](const StoredRow &r) { return std::binary_search(gone.begin(), gone.end(), r.id); });
    m_store->changed(nullptr);
}

// Makes the current values the accepted ones: deleted rows go for good and the originals are
// dropped.
void RowSet::acceptAll()
{
    std::erase_if(m_store->rows, [](const StoredRow &r) { return r.status == RowStatus::Deleted; });
    for (StoredRow &r : m_store->rows) {
        r.status = RowStatus::Unchanged;
        r.original = {};
    }
    // Only the pending views change: the values stay what they show.
    for (const QPointer<RowSet> &h : m_store->handles)
        if (h && h->m_pendingOnly)
            h->storeChanged();
}

// Undoes the pending changes: new rows go, modified and deleted ones get their original values
// back.
void RowSet::cancelAll()
{
    std::erase_if(m_store->rows, [](const StoredRow &r) { return r.status == RowStatus::New; });
    for (StoredRow &r : m_store->rows) {
        // A row without an original keeps its values as they are, even when they are empty because
        // the holder has them.
        if (!r.original.empty())
            r.values = std::move(r.original);
        r.original = {};
        r.status = RowStatus::Unchanged;
    }
    // This row set reloads too. If it is the holder, the restored rows already have values and are
    // not overwritten from its storage.
    m_store->changed(nullptr);
}

} // namespace mrl::data
