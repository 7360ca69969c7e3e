/*
 * Holds rows in column storage and shows them through m_view, a list of storage row numbers in
 * visible order, with one cursor and one edit buffer over it. Loading fills a separate Storage and
 * builds its view before either replaces the current one. Editing works on m_buffer, which post()
 * offers to the post strategy and then writes to storage; a record being inserted stands in the
 * view as -1 until then. Deleting marks a storage row and leaves the others where they are, so row
 * numbers and ids hold until the next load. Moving the cursor first settles a pending edit through
 * checkBrowseMode(), details before master. Signals are held back during a reset and while
 * controls are disabled, and enableControls() sums them up.
 */
#include "platform/data/DataSet.h"

#include "platform/base/Errors.h"
#include "platform/data/DataProvider.h"

#include <QtDebug>

#include <algorithm>
#include <exception>

namespace mrl::data {

namespace {

// Runs its action however the scope ends.
class ResetScope {
public:
    explicit ResetScope(std::function<void()> end) : m_end(std::move(end)) {}
    // The action runs in a destructor, possibly while an exception is already passing, so it must
    // not throw: that would end the program.
    ~ResetScope() { m_end(); }
    ResetScope(const ResetScope &) = delete;
    ResetScope &operator=(const ResetScope &) = delete;

private:
    std::function<void()> m_end;
};

} // namespace

// --- RowView ----------------------------------------------------------------

QVariant RowView::value(const Field &field) const
{
    // Set when the view looks at the edit buffer; its values are indexed by slot, just as the
    // stored cells are.
    if (m_values)
        return m_values[field.slot()];
    // Lazy values are computed for the live rows alone. A filter running during a load sees a
    // Storage that is not yet m_rows, and its row numbers would pick the wrong ids there.
    if (field.isLazy() && m_store == &m_dataSet->m_rows.cells)
        m_dataSet->ensureLazy(m_row, field.slot());
    return m_store->value(m_row, field.slot());
}

QVariant RowView::value(int fieldIndex) const
{
    return value(m_dataSet->field(fieldIndex));
}

QVariant RowView::value(const QString &fieldName) const
{
    return value(m_dataSet->fieldByName(fieldName));
}

// --- construction and fields ------------------------------------------------

DataSet::DataSet(QObject *parent) : QObject(parent) {}

DataSet::~DataSet() { detach(); }

void DataSet::detach()
{
    // Both directions are cut: the master forgets this detail, and this set's own details lose
    // their master, so neither side reaches for a destroyed data set. Entries already dead are
    // swept out on the way. The details keep the rows they have.
    if (m_master) {
        auto &list = m_master->m_details;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [this](const QPointer<DataSet> &d) { return d == this || !d; }),
                   list.end());
    }
    m_master = nullptr;
    for (auto &d : m_details)
        if (d)
            d->m_master = nullptr;
    m_details.clear();
}

void DataSet::checkInactive(const char *what) const
{
    if (isActive())
        throw InternalError(QStringLiteral("%1: набор данных «%2» открыт")
                                .arg(QString::fromUtf8(what), objectName()));
}

Field &DataSet::makeField(const QString &name, FieldType type, int size, bool calculated,
                          bool isAuto)
{
    if (name.trimmed().isEmpty())
        throw InternalError(QStringLiteral("Поле без имени"));
    // Lookup by name relies on one field per name, so a second one is refused rather than left
    // unreachable.
    if (findField(name))
        throw InternalError(QStringLiteral("Поле «%1» уже есть в наборе данных").arg(name));
    std::unique_ptr<Field> field(new Field(this, name, type, size, calculated));
    field->m_auto = isAuto;
    Field &ref = *field;
    // m_fieldStore owns the field and its order gives the slots; m_fields holds the same field in
    // display order and m_fieldIndex by name. Both point into the store.
    m_fieldStore.push_back(std::move(field));
    m_fields.push_back(&ref);
    m_fieldIndex.emplace(ref.name(), &ref);
    if (calculated)
        m_hasCalculated = true;
    renumberSlots();
    return ref;
}

Field &DataSet::addField(const QString &name, FieldType type, int size)
{
    // Stored rows have one cell per slot, so a field cannot join while rows are loaded.
    checkInactive("addField");
    Field &f = makeField(name, type, size, false, false);
    fieldLayoutChanged();
    return f;
}

Field &DataSet::addCalculatedField(const QString &name, FieldType type, int size)
{
    checkInactive("addCalculatedField");
    Field &f = makeField(name, type, size, true, false);
    fieldLayoutChanged();
    return f;
}

void DataSet::clearFields()
{
    checkInactive("clearFields");
    // Forced, because listeners may hold the fields about to be destroyed and must hear of it even
    // with controls disabled.
    beginReset(true);
    ResetScope scope([this] { endReset(); });
    m_fields.clear();
    m_fieldIndex.clear();
    // The cached lookups are dropped before the store: findField() reads the name of a cached
    // field and would otherwise touch a destroyed one.
    forgetNamedSlots();
    m_fieldStore.clear();
    m_hasCalculated = false;
    m_hasLazy = false;
    m_slots = 0;
}

void DataSet::renumberSlots()
{
    // Slots run from 0 without gaps in the order of m_fieldStore, not of m_fields, which is why
    // moveField() can change the display order without touching stored rows.
    int slot = 0;
    for (auto &f : m_fieldStore)
        f->m_slot = slot++;
    m_slots = slot;
    // Text indexes are kept by slot number, and a number may now mean another field. They are
    // built again when next asked for.
    m_rows.indexes.clear();
}

Field &DataSet::field(int index) const
{
    // The index is the display position, which differs from the slot once a field has been moved.
    if (index < 0 || index >= fieldCount())
        throw InternalError(QStringLiteral("Нет поля с номером %1 в наборе данных «%2»")
                                .arg(index)
                                .arg(objectName()));
    return *m_fields[std::size_t(index)];
}

QList<Field *> DataSet::fields() const
{
    return QList<Field *>(m_fields.begin(), m_fields.end());
}

Field *DataSet::findField(const QString &name) const
{
    const auto it = m_fieldIndex.find(name);
    return it == m_fieldIndex.end() ? nullptr : it->second;
}

namespace {

// A = B exactly, or else without regard to case.
bool sameName(const QString &a, QLatin1StringView b)
{
    if (a.size() != b.size())
        return false;
    const QChar *p = a.constData();
    const char *q = b.data();
    // A quick exact pass; the first difference hands over to the comparison without case. The cast
    // to uchar matters above 0x7F: é is 0xE9 in Latin-1, and a signed char would widen it to
    // 0xFFE9.
    for (qsizetype i = 0; i < b.size(); ++i)
        if (p[i].unicode() != char16_t(uchar(q[i])))
            return NoCaseEqual()(a, b);
    return true;
}

} // namespace

Field *DataSet::findField(QLatin1StringView name) const
{
    if (!m_namedSlots)
        m_namedSlots = std::make_unique<std::array<NamedSlot, NamedSlotCount>>();
    const quint64 at = quint64(reinterpret_cast<quintptr>(name.data()));
    // The address and length of the name choose one of 1024 cache entries: shifting 64 bits right
    // by 54 leaves 10, a number from 0 to 1023.
    NamedSlot &slot = (*m_namedSlots)[((at + quint64(name.size())) * 0x9E3779B97F4A7C15ULL) >> 54];
    static_assert(NamedSlotCount == 1024, "the slot is the hash's top ten bits");
    // The address alone proves nothing, since the same memory may hold another name later, so the
    // cached field's name is compared as well.
    if (slot.at == name.data() && slot.field && sameName(slot.field->name(), name))
        return slot.field;
    const auto it = m_fieldIndex.find(name);
    if (it == m_fieldIndex.end())
        return nullptr;
    // Names that share an entry simply replace each other. A name that was not found is not
    // cached, so a field added later is still found.
    slot = {name.data(), it->second};
    return it->second;
}

Field &DataSet::fieldByName(QLatin1StringView name) const
{
    if (Field *f = findField(name))
        return *f;
    // The lookup fails again there and raises the error with the data set's name in it.
    return fieldByName(QString(name));
}

Field &DataSet::fieldByName(const QString &name) const
{
    if (Field *f = findField(name))
        return *f;
    if (objectName().isEmpty())
        throw Error(QStringLiteral("Поле «%1» не найдено").arg(name));
    throw Error(QStringLiteral("Поле «%1» не найдено в наборе данных «%2»").arg(name, objectName()));
}

void DataSet::setKeyFields(const QStringList &names)
{
    // The names are kept because fields made from a provider's columns may not exist yet;
    // RowLoader::bind() applies them after making those. On the present fields this replaces the
    // marks: a field not named stops being a key.
    m_keyNames = names;
    for (Field *f : m_fields)
        f->m_key = names.contains(f->name(), Qt::CaseInsensitive);
}

QList<Field *> DataSet::keyFields() const
{
    QList<Field *> keys;
    for (Field *f : m_fields)
        if (f->isKey())
            keys << f;
    return keys;
}

void DataSet::moveField(Field &field, int index)
{
    const auto it = std::find(m_fields.begin(), m_fields.end(), &field);
    if (it == m_fields.end())
        return;
    // The index is the field's final position. With A, B, C, moving A to 2 first leaves B, C and
    // then inserts at 2, giving B, C, A.
    index = std::clamp(index, 0, fieldCount() - 1);
    if (it - m_fields.begin() == index)
        return;
    m_fields.erase(it);
    m_fields.insert(m_fields.begin() + index, &field);
    fieldLayoutChanged();
}

void DataSet::fieldLayoutChanged()
{
    // An empty reset: nothing changes between its two signals, but listeners read the fields anew.
    // With controls disabled it is remembered for later.
    beginReset();
    endReset();
}

// --- providers and parameters -----------------------------------------------

void DataSet::setProvider(std::shared_ptr<DataProvider> provider)
{
    checkInactive("setProvider");
    m_provider = std::move(provider);
}

void DataSet::setPostStrategy(std::shared_ptr<PostStrategy> strategy)
{
    m_poster = std::move(strategy);
}

void DataSet::setParam(const QString &name, const QVariant &value)
{
    // The map itself tells ID from Id, so each spelling of the name is removed first. After
    // setting Id and then ID, ID alone remains.
    for (auto it = m_params.begin(); it != m_params.end();) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            it = m_params.erase(it);
        else
            ++it;
    }
    m_params.insert(name, value);
}

QVariant DataSet::param(const QString &name) const
{
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    // A parameter that is not there and one set to null look the same to the caller.
    return QVariant();
}

// --- checks -------------------------------------------------------------------

void DataSet::checkActive() const
{
    if (!isActive()) {
        if (objectName().isEmpty())
            throw Error(QStringLiteral("Операция невозможна: набор данных закрыт"));
        throw Error(QStringLiteral("Операция невозможна: набор данных «%1» закрыт").arg(objectName()));
    }
}

void DataSet::checkCanModify() const
{
    if (m_readOnly || (m_needsPoster && !m_poster))
        throw Error(QStringLiteral("Набор данных доступен только для чтения"));
}

void DataSet::checkBrowseMode()
{
    checkActive();
    // Details go first, because their pending rows belong to the master record that is about to be
    // left. The list is copied since a handler run by a post may change it.
    const auto details = m_details;
    for (const auto &d : details)
        if (d && d->isActive())
            d->checkBrowseMode();
    if (isEditing()) {
        // An edit without changes is dropped, so an untouched new record disappears instead of
        // being stored. A post that raises passes through here and stops the move that asked for
        // it.
        if (m_modified)
            post();
        else
            cancel();
    }
}

// --- loading --------------------------------------------------------------------

void DataSet::load(Storage &storage)
{
    // Rows gather here and in the caller's Storage, so the current rows stay as they are until the
    // caller swaps them. The field list, though, may already be changed by the binding.
    ColumnStore cells;
    RowLoader loader(*this, cells);
    if (m_provider)
        m_provider->load(m_params, loader);
    if (!loader.m_bound) {
        // Nothing described columns: an in-memory table of the own fields.
        loader.m_types.clear();
        for (auto &f : m_fieldStore)
            loader.m_types.push_back(f->type());
        cells = ColumnStore(loader.m_types);
        loader.m_bound = true;
    }
    const qsizetype n = loader.rows();
    storage.cells = std::move(cells);
    storage.ids.resize(std::size_t(n));
    // Ids grow with the row number and go on growing across loads. findRowById() depends on that
    // order, and a bookmark taken before a reload matches no row instead of a wrong one.
    for (qsizetype i = 0; i < n; ++i)
        storage.ids[std::size_t(i)] = m_nextId++;
    storage.deleted.assign(std::size_t(n), 0);
    m_lazyDone.clear();
    if (m_hasCalculated && hooks.onCalcFields) {
        // The hook reads a few of a row's cells: the others are never made
        // into values (a text cell would be a new string each).
        const std::size_t width = std::size_t(storage.cells.columns());
        std::vector<QVariant> values(width);
        std::vector<char> fetched(width);
        // The marks of a calculation already under way are put aside and come back at the end of
        // the scope.
        std::swap(fetched, m_calcFetched);
        const ResetScope back([this, &fetched] { std::swap(fetched, m_calcFetched); });
        for (qsizetype i = 0; i < n; ++i) {
            // Values and marks are cleared for each row; a mark left over would make the hook see
            // the previous row's value.
            std::fill(values.begin(), values.end(), QVariant());
            std::fill(m_calcFetched.begin(), m_calcFetched.end(), char(0));
            calculate(values.data(), false, &storage.cells, i);
            // Just the calculated cells go back to storage. Lazy ones are null at this point and
            // are filled by ensureLazy() when first read.
            for (Field *f : m_fields)
                if (f->isCalculated())
                    storage.cells.set(i, f->slot(), std::move(values[std::size_t(f->slot())]));
        }
    }
}

void DataSet::calculate(QVariant *values, bool lazyToo, const ColumnStore *cells, qsizetype cellsRow)
{
    const bool lazy = lazyToo && m_hasLazy && hooks.onLazyCalcFields;
    if (!m_hasCalculated || (!hooks.onCalcFields && !lazy))
        return;
    // Results are cleared first, so a hook that sets nothing for this row leaves null and not the
    // last result. With cells given they are also marked as fetched, or currentValue() would read
    // the stored cell over them.
    for (Field *f : m_fields)
        if (f->isCalculated() && (lazyToo || !f->isLazy())) {
            values[f->slot()] = QVariant();
            if (cells)
                m_calcFetched[std::size_t(f->slot())] = 1;
        }
    // While m_calcRow is set, currentValue() answers from it, so the hook works on this row
    // wherever the cursor stands. The old pointers are restored afterwards because one calculation
    // can start inside another.
    QVariant *saved = m_calcRow;
    const ColumnStore *savedCells = m_calcCells;
    const qsizetype savedRow = m_calcCellsRow;
    m_calcRow = values;
    m_calcCells = cells;
    m_calcCellsRow = cellsRow;
    ResetScope restore([this, saved, savedCells, savedRow] {
        m_calcRow = saved;
        m_calcCells = savedCells;
        m_calcCellsRow = savedRow;
    });
    if (hooks.onCalcFields)
        hooks.onCalcFields(*this);
    if (lazy)
        hooks.onLazyCalcFields(*this);
}

void DataSet::ensureLazy(qsizetype storageRow, int slot) const
{
    // m_calcRow set means a calculation is running: a hook that reads a lazy field gets what is
    // there instead of starting the hook again.
    if (!m_hasLazy || !hooks.onLazyCalcFields || m_calcRow || slot < 0 || storageRow < 0)
        return;
    const Field *field = nullptr;
    for (const auto &f : m_fieldStore)
        if (f->slot() == slot) {
            field = f.get();
            break;
        }
    if (!field || !field->isLazy())
        return;
    // Remembered by id, so the hook runs once per row until the next load empties the set.
    const quint64 id = m_rows.ids[std::size_t(storageRow)];
    if (m_lazyDone.contains(id))
        return;
    m_lazyDone.insert(id);
    // The stored row is filled in place: reading it is what computes it.
    auto *self = const_cast<DataSet *>(this);
    // The hook works on a copy of the row, and the loop below takes the lazy fields alone from it;
    // anything else it set is dropped.
    std::vector<QVariant> values = m_rows.cells.rowValues(storageRow);
    self->m_calcRow = values.data();
    ResetScope restore([self] { self->m_calcRow = nullptr; });
    self->hooks.onLazyCalcFields(*self);
    for (const auto &f : m_fieldStore)
        if (f->isLazy())
            self->m_rows.cells.set(storageRow, f->slot(), std::move(values[std::size_t(f->slot())]));
}

// --- open, close, refresh -------------------------------------------------------

void DataSet::open()
{
    if (isActive())
        return;
    callHook(hooks.beforeOpen);
    // The master's current values become parameters before the provider is asked. They are also
    // kept, so that masterChanged() can tell whether a later move of the master matters.
    if (m_master) {
        const QVariantList values = masterValues();
        for (int i = 0; i < m_masterParams.size(); ++i)
            setParam(m_masterParams.at(i), values.value(i));
        m_masterValues = values;
        m_haveMasterValues = true;
    }

    beginReset();
    {
        ResetScope scope([this] { endReset(); });
        // Both the rows and the view are complete before a member is touched. If the provider or
        // the filter raises, the data set stays closed and the scope still ends the reset.
        Storage storage;
        load(storage);
        std::vector<qsizetype> view = buildView(storage);
        m_rows = std::move(storage);
        m_view = std::move(view);
        m_cur = m_view.empty() ? -1 : 0;
        // Opening puts the cursor on the first row with bof set; eof is set as well just when
        // there are no rows.
        m_bof = true;
        m_eof = m_view.empty();
        m_buffer.clear();
        m_modified = false;
        m_state = DataSetState::Browse;
    }
    if (!controlsDisabled())
        emit stateChanged(m_state);
    // Sent after the scope has closed, since signalCurrent() is silent during a reset.
    signalCurrent();
    callHook(hooks.afterOpen);
    callHook(hooks.afterScroll);
    notifyDetails(true);
}

void DataSet::close()
{
    if (!isActive())
        return;
    aboutToClose();
    beginReset();
    {
        ResetScope scope([this] { endReset(); });
        // A value still in the edit buffer here is dropped, not posted.
        m_buffer.clear();
        m_modified = false;
        m_rows = Storage();
        m_view.clear();
        m_cur = -1;
        m_bof = m_eof = true;
        m_haveMasterValues = false;
        m_state = DataSetState::Inactive;
    }
    if (!controlsDisabled())
        emit stateChanged(m_state);
    signalCurrent();
}

void DataSet::refresh()
{
    checkActive();
    checkBrowseMode();

    const QList<Field *> keys = keyFields();
    QVariantList keyValues;
    // The key values are taken before the load, while the fields and rows they come from still
    // exist.
    if (m_cur >= 0)
        for (Field *k : keys)
            keyValues << k->value();
    const qsizetype oldCur = m_cur;
    const int oldSlots = m_slots;
    // Kept as pointers: a reload that makes its fields anew gives a different list, and that is
    // how the change is noticed.
    const auto oldFields = m_fields;

    beginReset();
    ResetScope scope([this] { endReset(); });
    Storage storage;
    std::vector<qsizetype> view;
    try {
        load(storage);
        view = buildView(storage);
    } catch (...) {
        // When the fields are still the same, nothing here has been replaced, and the data set
        // goes on with its old rows, view and cursor.
        if (m_fields != oldFields || m_slots != oldSlots) {
            // The columns changed under the old rows: they no longer fit.
            m_rows = Storage();
            m_view.clear();
            m_cur = -1;
            m_bof = m_eof = true;
            m_state = DataSetState::Inactive;
            if (!controlsDisabled())
                emit stateChanged(m_state);
        }
        throw;
    }
    m_rows = std::move(storage);
    m_view = std::move(view);

    qsizetype pos = -1;
    // The pointers in keys are used again only if the field list is unchanged; otherwise they may
    // point to destroyed fields.
    if (!keyValues.isEmpty() && m_fields == oldFields) {
        for (qsizetype i = 0; i < qsizetype(m_view.size()) && pos < 0; ++i) {
            const qsizetype row = m_view[std::size_t(i)];
            bool same = true;
            for (int k = 0; k < keys.size() && same; ++k)
                same = sameValue(keys[k]->type(), m_rows.cells.value(row, keys[k]->slot()), keyValues[k]);
            if (same)
                pos = i;
        }
    }
    // With the record gone or no key fields, the cursor keeps its position within the new bounds:
    // from position 7 with 5 rows left it goes to 4.
    if (pos < 0 && !m_view.empty())
        pos = std::clamp<qsizetype>(oldCur, 0, qsizetype(m_view.size()) - 1);
    m_cur = pos;
    m_bof = m_eof = m_view.empty();
    // Ended by hand because signalCurrent() says nothing during a reset. The scope then finds no
    // reset open and does nothing.
    endReset();
    signalCurrent();
    notifyDetails(true);
}

// --- navigation -----------------------------------------------------------------

int DataSet::recordCount() const
{
    // The row being inserted is in the view but not counted: three stored rows and a new one make
    // a view of 4 and a count of 3.
    return int(m_view.size()) - (m_state == DataSetState::Insert ? 1 : 0);
}

void DataSet::scrollTo(qsizetype row)
{
    // Staying on the same row runs no hooks and leaves the details alone. The bof and eof flags
    // are the caller's to set afterwards.
    if (row == m_cur)
        return;
    callHook(hooks.beforeScroll);
    m_cur = row;
    signalCurrent();
    callHook(hooks.afterScroll);
    notifyDetails(false);
}

void DataSet::first()
{
    checkActive();
    // This may post or drop a row, so the view is examined after it and not before.
    checkBrowseMode();
    if (m_view.empty()) {
        m_bof = m_eof = true;
        return;
    }
    scrollTo(0);
    m_bof = true;
    m_eof = false;
}

void DataSet::last()
{
    checkActive();
    checkBrowseMode();
    if (m_view.empty()) {
        m_bof = m_eof = true;
        return;
    }
    scrollTo(qsizetype(m_view.size()) - 1);
    m_bof = false;
    m_eof = true;
}

void DataSet::next() { moveBy(1); }

void DataSet::prior() { moveBy(-1); }

int DataSet::moveBy(int distance)
{
    checkActive();
    checkBrowseMode();
    if (m_view.empty()) {
        m_bof = m_eof = true;
        return 0;
    }
    if (distance == 0)
        return 0;
    const qsizetype size = qsizetype(m_view.size());
    const qsizetype wanted = m_cur + distance;
    // With 5 rows and the cursor at 3, moving by 4 wants 7, stops at 4 and returns 1, the steps
    // really taken.
    const qsizetype target = std::clamp<qsizetype>(wanted, 0, size - 1);
    const qsizetype from = m_cur;
    scrollTo(target);
    m_bof = wanted < 0;
    // Set by trying to pass the end, not by reaching it. Moving by 1 from 3 to 4 of 5 rows leaves
    // eof false, and the next step sets it; loops on eof rely on this to visit the last row.
    m_eof = wanted >= size;
    return int(target - from);
}

void DataSet::setRecNo(int recNo)
{
    checkActive();
    // Record numbers start at 1, view positions at 0.
    const qsizetype row = recNo - 1;
    // A grid that follows the removal of a cancelled new record must not
    // post that record by moving off it.
    if (row == m_cur || m_view.empty() || m_cancelling)
        return;
    if (row < 0 || row >= qsizetype(m_view.size()))
        throw InternalError(QStringLiteral("Нет записи с номером %1").arg(recNo));
    // Posting or dropping the record being edited may move rows: follow
    // the chosen row itself, not its number.
    const qsizetype target = m_view[std::size_t(row)];
    // With the view 0, -1, 1, 2 and the cursor on the new row, record 4 is storage row 2. Dropping
    // the untouched new row leaves 0, 1, 2, where that row is at position 2 and position 3 no
    // longer exists.
    checkBrowseMode();
    // Most moves post nothing and leave the row where it was: no search.
    qsizetype pos = row < qsizetype(m_view.size()) && m_view[std::size_t(row)] == target ? row : viewPosition(target);
    // If the chosen row has left the view meanwhile, its old number is used, held to the last row;
    // an empty view gives -1.
    if (pos < 0)
        pos = std::min<qsizetype>(row, qsizetype(m_view.size()) - 1);
    if (pos < 0)
        return;
    scrollTo(pos);
    m_bof = m_eof = false;
}

// --- editing --------------------------------------------------------------------

void DataSet::edit()
{
    checkActive();
    if (isEditing())
        return;
    // With no row to edit, a new one is started.
    if (m_view.empty()) {
        insert();
        return;
    }
    checkCanModify();
    callHook(hooks.beforeEdit);
    // The whole row is copied by slot. Storage is not touched until post(), so cancel() just has
    // to drop the copy.
    m_buffer = rowValues(storageRow(m_cur));
    m_modified = false;
    setState(DataSetState::Edit);
}

void DataSet::append() { beginInsert(true); }

void DataSet::insert() { beginInsert(false); }

void DataSet::beginInsert(bool append)
{
    checkActive();
    checkBrowseMode();
    checkCanModify();
    callHook(hooks.beforeInsert);
    callHook(hooks.beforeScroll);

    // An insert takes the cursor's position and pushes that row down. In an empty view the cursor
    // is -1, hence the lower bound of 0.
    const qsizetype pos = append ? qsizetype(m_view.size()) : std::max<qsizetype>(m_cur, 0);
    signalRowsInserted(pos, true);
    // The position to return to if the record is given up: once the new row is taken out again,
    // this number means the same row as before.
    m_insertFrom = m_cur;
    m_buffer.assign(std::size_t(m_slots), QVariant());
    m_modified = false;
    // The -1 says that the record has no storage row. Code that reads storage must check for the
    // edited row first.
    m_view.insert(m_view.begin() + pos, -1);
    m_cur = pos;
    m_state = DataSetState::Insert;
    signalRowsInserted(pos, false);
    try {
        // The state is already Insert and the buffer has its size, so the hook can set default
        // values through the fields.
        callHook(hooks.onNewRecord);
        calculate(m_buffer.data());
    } catch (...) {
        // Undoes the insertion in reverse, with matching signals, so listeners do not keep a row
        // that is gone. The state change had not been announced yet, so there is nothing to take
        // back.
        signalRowsRemoved(pos, true);
        m_view.erase(m_view.begin() + pos);
        m_cur = m_insertFrom;
        m_state = DataSetState::Browse;
        m_buffer.clear();
        m_modified = false;
        signalRowsRemoved(pos, false);
        throw;
    }
    // Defaults set by the hook do not count as changes by the user; otherwise leaving an untouched
    // new record would post it.
    m_modified = false;
    m_bof = m_eof = false;
    if (!controlsDisabled())
        emit stateChanged(m_state);
    signalCurrent();
    try {
        callHook(hooks.afterInsert);
    } catch (...) {
        // The new-record handler refused the record: it goes, as if cancelled.
        if (m_state == DataSetState::Insert)
            cancel();
        throw;
    }
    callHook(hooks.afterScroll);
    notifyDetails(false);
}

void DataSet::setBufferValue(Field &field, QVariant value)
{
    m_buffer[std::size_t(field.slot())] = std::move(value);
    m_modified = true;
    // Counts nested changes. If the handler of A sets B, that inner call runs at depth 2 and skips
    // the tail below; calculation and signal come once, when the call for A is back at depth 1.
    ++m_changeDepth;
    ResetScope depth([this] { --m_changeDepth; });
    // A handler that sets its own field stores the value but is not called again for it, which
    // would never end.
    if (field.m_onChange && !field.m_inChange) {
        field.m_inChange = true;
        ResetScope guard([&field] { field.m_inChange = false; });
        field.m_onChange(field);
    }
    if (m_changeDepth == 1) {
        calculate(m_buffer.data());
        // Inside a batch the change is just noted, so many values set on one row lead to one
        // signal. A note for another row is sent before it is replaced.
        if (m_batchDepth > 0 && !m_inReset && !controlsDisabled() && m_cur >= 0) {
            if (m_batchedRow != m_cur)
                flushBatchedChange();
            m_batchedRow = m_cur;
        } else {
            signalRowChanged(m_cur);
        }
    }
}

void DataSet::post()
{
    checkActive();
    if (!isEditing())
        throw Error(QStringLiteral("Набор данных не в режиме редактирования или вставки"));
    // Runs before the check of required fields, so the hook can still fill them in.
    callHook(hooks.beforePost);
    for (Field *f : m_fields)
        if (f->isRequired() && !f->isCalculated() && m_buffer[std::size_t(f->slot())].isNull())
            throw Error(QStringLiteral("Поле «%1» должно иметь значение").arg(f->displayLabel()));

    const bool inserting = m_state == DataSetState::Insert;
    qsizetype row = inserting ? -1 : storageRow(m_cur);
    // A poster may refuse: the edit buffer keeps the user's values then.
    // Without one the buffer itself is stored.
    std::vector<QVariant> values;
    // The strategy gets a copy. If it raises, the buffer, the state and the view are untouched and
    // the user can correct the record and post again.
    if (m_poster) {
        values = m_buffer;
        std::vector<QVariant> old;
        if (!inserting)
            old = rowValues(row);
        RowUpdate update(*this, inserting ? UpdateKind::Insert : UpdateKind::Modify,
                         inserting ? nullptr : &old, &values);
        m_poster->apply(update);
    }
    // The row is stored now; a failing calculation must not leave it in the
    // edit buffer, where a second post would store it twice.
    std::exception_ptr calcError;
    try {
        // Calculated again because the strategy may have changed values, a generated id for
        // instance, that other fields are computed from.
        calculate(m_poster ? values.data() : m_buffer.data());
    } catch (...) {
        calcError = std::current_exception();
    }
    if (!m_poster)
        values = std::move(m_buffer);

    // Cells, ids and deleted marks must grow together, since a storage row number indexes all
    // three. The new id is the highest so far, which keeps the ids in order.
    if (inserting) {
        m_rows.cells.appendRow();
        m_rows.ids.push_back(m_nextId++);
        m_rows.deleted.push_back(0);
        row = m_rows.rows() - 1;
        // The placeholder becomes a real row where it stands. The sort order is not applied here,
        // so a posted row keeps its place until the view is built again.
        m_view[std::size_t(m_cur)] = row;
    }
    m_rows.cells.setRow(row, std::move(values));
    // After setRow(), because the index takes the hash from the stored text.
    indexRow(row);
    m_state = DataSetState::Browse;
    m_buffer.clear();
    m_modified = false;

    if (isFiltered() && !passesFilter(m_rows, row)) {
        // The posted record no longer belongs to the filtered rows.
        const qsizetype pos = m_cur;
        signalRowsRemoved(pos, true);
        m_view.erase(m_view.begin() + pos);
        // The cursor falls on the row that followed, or on the new last one: from position 4 of 5
        // it goes to 3, and from the sole row to -1.
        m_cur = std::min<qsizetype>(pos, qsizetype(m_view.size()) - 1);
        signalRowsRemoved(pos, false);
        signalCurrent();
    } else {
        signalRowChanged(m_cur);
    }
    if (!controlsDisabled())
        emit stateChanged(m_state);
    // Raised once the row is stored and announced, so the caller learns of the failure with the
    // data set back in browse state. The afterPost hook and the details are then skipped.
    if (calcError)
        std::rethrow_exception(calcError);
    callHook(hooks.afterPost);
    notifyDetails(false);
}

void DataSet::cancel()
{
    if (!isEditing())
        return;
    if (m_state == DataSetState::Edit) {
        m_state = DataSetState::Browse;
        m_buffer.clear();
        m_modified = false;
        signalRowChanged(m_cur);
    } else {
        const qsizetype pos = m_cur;
        // While the removal is announced a grid may move the current record; setRecNo() ignores
        // that as long as this flag is set.
        m_cancelling = true;
        signalRowsRemoved(pos, true);
        m_cancelling = false;
        m_view.erase(m_view.begin() + pos);
        m_cur = m_insertFrom;
        m_state = DataSetState::Browse;
        m_buffer.clear();
        m_modified = false;
        signalRowsRemoved(pos, false);
        signalCurrent();
    }
    if (!controlsDisabled())
        emit stateChanged(m_state);
    notifyDetails(false);
}

void DataSet::deleteRecord()
{
    checkActive();
    // The record was never stored, so there is nothing to send to the strategy.
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (m_view.empty())
        throw Error(QStringLiteral("Набор данных пуст: удалять нечего"));
    checkCanModify();
    callHook(hooks.beforeDelete);
    callHook(hooks.beforeScroll);

    const qsizetype row = storageRow(m_cur);
    // Asked before anything changes here: if it raises, the row stays visible and stored.
    if (m_poster) {
        const std::vector<QVariant> old = rowValues(row);
        RowUpdate update(*this, UpdateKind::Delete, &old, nullptr);
        m_poster->apply(update);
    }
    const bool wasEditing = m_state == DataSetState::Edit;
    const qsizetype pos = m_cur;
    signalRowsRemoved(pos, true);
    m_view.erase(m_view.begin() + pos);
    unindexRow(row);
    // Marked instead of taken out, because the view, the ids and the text indexes all refer to
    // storage rows by number.
    m_rows.deleted[std::size_t(row)] = 1;
    m_rows.cells.clearRow(row);
    m_state = DataSetState::Browse;
    m_buffer.clear();
    m_modified = false;
    m_cur = std::min<qsizetype>(pos, qsizetype(m_view.size()) - 1);
    m_bof = m_eof = m_view.empty();
    signalRowsRemoved(pos, false);
    if (wasEditing && !controlsDisabled())
        emit stateChanged(m_state);
    signalCurrent();
    callHook(hooks.afterDelete);
    callHook(hooks.afterScroll);
    notifyDetails(false);
}

// --- locate -----------------------------------------------------------------------

bool DataSet::locate(const QString &fieldNames, const QVariant &values, LocateOptions options)
{
    checkActive();
    QList<Field *> fields;
    for (const QString &name : fieldNames.split(u';', Qt::SkipEmptyParts))
        fields << &fieldByName(name.trimmed());
    if (fields.isEmpty())
        throw InternalError(QStringLiteral("locate: не названы поля"));

    QVariantList keys;
    // One field accepts a plain value or a list of one; several fields need a list with as many
    // values, in the order of the names.
    if (fields.size() == 1 && values.metaType().id() != QMetaType::QVariantList)
        keys << values;
    else
        keys = values.toList();
    if (keys.size() != fields.size())
        throw InternalError(QStringLiteral("locate: %1 полей, но %2 значений")
                                .arg(fields.size())
                                .arg(keys.size()));
    const Qt::CaseSensitivity cs = options.testFlag(LocateOption::CaseInsensitive)
        ? Qt::CaseInsensitive
        : Qt::CaseSensitive;
    const bool partial = options.testFlag(LocateOption::PartialKey);
    // Keys are brought to the type of their field once, before the walk, so rows compare against
    // ready values.
    for (int i = 0; i < fields.size(); ++i) {
        const FieldType t = fields[i]->type();
        if (t == FieldType::String || t == FieldType::Memo)
            keys[i] = keys[i].isNull() ? QVariant() : QVariant(keys[i].toString());
        else
            keys[i] = fields[i]->convert(keys[i]);
    }

    // Pending changes are settled first because the search reads stored cells and would miss a
    // value still in the buffer.
    checkBrowseMode();
    // Follows the visible order from the top, so the first match shown wins and filtered rows are
    // not found. Without a match the cursor stays.
    for (qsizetype pos = 0; pos < qsizetype(m_view.size()); ++pos) {
        const qsizetype row = m_view[std::size_t(pos)];
        bool match = true;
        for (int i = 0; i < fields.size() && match; ++i) {
            const QVariant stored = m_rows.cells.value(row, fields[i]->slot());
            const QVariant &key = keys[i];
            const FieldType t = fields[i]->type();
            if (key.isNull())
                match = stored.isNull();
            else if (stored.isNull())
                match = false;
            else if (t == FieldType::String || t == FieldType::Memo) {
                const QString s = stored.toString();
                const QString k = key.toString();
                // Applies to text alone: with both options "lon" finds "London". Other types need
                // equal values even when a partial key is allowed.
                match = partial ? s.startsWith(k, cs) : s.compare(k, cs) == 0;
            } else {
                match = sameValue(t, stored, key);
            }
        }
        if (match) {
            scrollTo(pos);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

// --- view: filter and sort ------------------------------------------------------

bool DataSet::passesFilter(const Storage &storage, qsizetype row) const
{
    if (!isFiltered())
        return true;
    // The row is read from the Storage passed in, not from m_rows, because this also runs on rows
    // still being loaded.
    return m_filter(RowView(this, &storage.cells, row));
}

std::vector<qsizetype> DataSet::buildView(const Storage &storage) const
{
    std::vector<qsizetype> view;
    const qsizetype n = storage.rows();
    view.reserve(std::size_t(n));
    for (qsizetype i = 0; i < n; ++i)
        if (!storage.deleted[std::size_t(i)] && passesFilter(storage, i))
            view.push_back(i);
    if (!m_sort.isEmpty()) {
        struct Key {
            int slot;
            bool descending;
        };
        std::vector<Key> keys;
        for (const SortField &s : m_sort) {
            // Names are turned into slots once, not in each comparison. An unknown name raises
            // here, before the caller has replaced its view.
            const Field &f = fieldByName(s.name);
            keys.push_back({f.slot(), s.descending});
        }
        const ColumnStore &cells = storage.cells;
        // Earlier fields decide and later ones break ties; rows equal in all of them keep their
        // storage order because the sort is stable. For 5 against 3 the result is above 0, which
        // puts 5 first when descending.
        std::stable_sort(view.begin(), view.end(), [&](qsizetype a, qsizetype b) {
            for (const Key &k : keys) {
                const int c = cells.compare(k.slot, a, b);
                if (c != 0)
                    return k.descending ? c > 0 : c < 0;
            }
            return false;
        });
    }
    return view;
}

void DataSet::applyView(std::vector<qsizetype> view)
{
    // The cursor follows the storage row, not its position, which sorting changes. Callers settle
    // an edit beforehand, since a placeholder of -1 would not be in the new view.
    const qsizetype oldRow = m_cur >= 0 ? m_view[std::size_t(m_cur)] : -1;
    qsizetype pos = -1;
    if (oldRow >= 0) {
        const auto it = std::find(view.begin(), view.end(), oldRow);
        if (it != view.end())
            pos = it - view.begin();
    }
    // The current row was filtered out, or there was none: start from the first.
    if (pos < 0 && !view.empty())
        pos = 0;
    const qsizetype newRow = pos >= 0 ? view[std::size_t(pos)] : -1;
    // If the same row stays current, scroll hooks and details are left alone even when its
    // position changed.
    const bool moved = newRow != oldRow;
    if (moved)
        callHook(hooks.beforeScroll);
    beginReset();
    {
        ResetScope scope([this] { endReset(); });
        m_view = std::move(view);
        m_cur = pos;
        m_bof = m_eof = m_view.empty();
    }
    signalCurrent();
    if (moved) {
        callHook(hooks.afterScroll);
        notifyDetails(false);
    }
}

void DataSet::setFilter(Filter filter)
{
    if (isActive() && m_filtered)
        checkBrowseMode();
    // The view is built completely before it is applied, so if the new filter raises on some row,
    // putting the old one back restores everything.
    Filter old = std::move(m_filter);
    m_filter = std::move(filter);
    if (!isActive() || !m_filtered)
        return;
    try {
        applyView(buildView(m_rows));
    } catch (...) {
        m_filter = std::move(old);
        throw;
    }
}

void DataSet::setFiltered(bool filtered)
{
    if (filtered == m_filtered)
        return;
    if (!isActive()) {
        m_filtered = filtered;
        return;
    }
    checkBrowseMode();
    // Set before the view is built, since passesFilter() reads it; the catch turns it back.
    m_filtered = filtered;
    try {
        applyView(buildView(m_rows));
    } catch (...) {
        m_filtered = !filtered;
        throw;
    }
}

void DataSet::setSort(const QList<SortField> &fields)
{
    if (isActive()) {
        // Unknown names are refused before a pending edit is posted. On a closed data set they
        // come to light at the next open.
        for (const SortField &s : fields)
            fieldByName(s.name);
        checkBrowseMode();
    }
    const QList<SortField> old = m_sort;
    m_sort = fields;
    if (!isActive())
        return;
    try {
        applyView(buildView(m_rows));
    } catch (...) {
        m_sort = old;
        throw;
    }
}

// --- bookmarks ------------------------------------------------------------------

qsizetype DataSet::storageRow(qsizetype viewRow) const
{
    // The answer -1 has two sources: a position outside the view, and the entry of a record being
    // inserted.
    if (viewRow < 0 || viewRow >= qsizetype(m_view.size()))
        return -1;
    return m_view[std::size_t(viewRow)];
}

std::vector<QVariant> DataSet::rowValues(qsizetype storageRow) const
{
    return m_rows.cells.rowValues(storageRow);
}

void DataSet::forEachStoredRow(const std::function<void(const std::vector<QVariant> &)> &visit) const
{
    // Walks the storage itself, so filter and sort have no effect, and a row being edited appears
    // with its stored values.
    for (qsizetype row = 0; row < m_rows.rows(); ++row)
        if (!m_rows.deleted[std::size_t(row)])
            visit(m_rows.cells.rowValues(row));
}

qsizetype DataSet::findRowById(quint64 id) const
{
    // A binary search, possible because ids ascend with the row number. Deleted rows are found as
    // well, so callers that care look at the mark.
    const auto it = std::lower_bound(m_rows.ids.begin(), m_rows.ids.end(), id);
    if (it == m_rows.ids.end() || *it != id)
        return -1;
    return it - m_rows.ids.begin();
}

qsizetype DataSet::viewPosition(qsizetype storageRow) const
{
    if (storageRow < 0)
        return -1;
    const auto it = std::find(m_view.begin(), m_view.end(), storageRow);
    return it == m_view.end() ? -1 : it - m_view.begin();
}

Bookmark DataSet::bookmark() const { return rowBookmark(int(m_cur)); }

Bookmark DataSet::rowBookmark(int viewRow) const
{
    const qsizetype row = storageRow(viewRow);
    // A record still being inserted has no id yet and gets a null bookmark.
    if (row < 0)
        return Bookmark();
    return Bookmark(m_rows.ids[std::size_t(row)]);
}

bool DataSet::bookmarkValid(const Bookmark &bookmark) const
{
    if (bookmark.isNull() || !isActive())
        return false;
    const qsizetype row = findRowById(bookmark.m_id);
    // A row hidden by the filter still counts as valid here, though gotoBookmark() cannot reach it
    // and returns false.
    return row >= 0 && !m_rows.deleted[std::size_t(row)];
}

bool DataSet::gotoBookmark(const Bookmark &bookmark)
{
    checkActive();
    if (!bookmarkValid(bookmark))
        return false;
    const qsizetype row = findRowById(bookmark.m_id);
    // Already there: the answer comes without posting an edit in progress.
    if (row == storageRow(m_cur))
        return true;
    checkBrowseMode();
    const qsizetype pos = viewPosition(row);
    if (pos < 0)
        return false;
    scrollTo(pos);
    m_bof = m_eof = false;
    return true;
}

// --- rows for grids -------------------------------------------------------------

QVariant DataSet::rowValue(int row, int slot) const
{
    // The edited row is answered from the buffer. This also keeps the -1 entry of a new record
    // from being used as a storage row below.
    if (row == m_cur && isEditing())
        return m_buffer[std::size_t(slot)];
    ensureLazy(m_view[std::size_t(row)], slot);
    return m_rows.cells.value(m_view[std::size_t(row)], slot);
}

double DataSet::rowNumber(int row, int slot) const
{
    if (row == m_cur && isEditing())
        return m_buffer[std::size_t(slot)].toDouble();
    ensureLazy(m_view[std::size_t(row)], slot);
    return m_rows.cells.number(m_view[std::size_t(row)], slot);
}

bool DataSet::rowTextEquals(int row, int slot, QStringView text) const
{
    if (row == m_cur && isEditing())
        return m_buffer[std::size_t(slot)].toString() == text;
    ensureLazy(m_view[std::size_t(row)], slot);
    return m_rows.cells.textEquals(m_view[std::size_t(row)], slot, text);
}

int DataSet::findRowText(int slot, QStringView text, int from) const
{
    const qsizetype count = qsizetype(m_view.size());
    qsizetype row = std::max(0, from);
    if (row >= count)
        return -1;
    // An index answers directly unless too many rows share the text; NotIndexed then leads to the
    // walk below.
    if (const TextIndex *index = textIndex(slot)) {
        const int found = findIndexedText(*index, text, row);
        if (found != NotIndexed)
            return found;
    }
    const bool lazy = m_hasLazy && hooks.onLazyCalcFields;
    while (row < count) {
        // The row in the edit buffer, and the rows of a lazy field, one by one.
        const qsizetype edited = isEditing() && m_cur >= row ? m_cur : count;
        if (lazy) {
            if (rowTextEquals(int(row), slot, text))
                return int(row);
            ++row;
            continue;
        }
        // Storage is searched up to the edited row, that row is compared by its buffer, and the
        // walk goes on behind it. With 10 rows and row 4 in edit: 0 to 3, then 4, then 5 to 9.
        const qsizetype found = m_rows.cells.findText(slot, m_view.data(), row, edited, text);
        if (found >= 0)
            return int(found);
        if (edited >= count)
            return -1;
        if (rowTextEquals(int(edited), slot, text))
            return int(edited);
        row = edited + 1;
    }
    return -1;
}

// --- indexes of texts ------------------------------------------------------------

const DataSet::TextIndex *DataSet::textIndex(int slot) const
{
    for (const TextIndex &index : m_rows.indexes)
        if (index.slot == slot)
            return &index;
    if (slot < 0 || slot >= int(m_fieldStore.size()))
        return nullptr;
    // Relies on slots being positions in m_fieldStore, as renumberSlots() sets them.
    const Field &f = *m_fieldStore[std::size_t(slot)];
    // Lazy fields are left out because reading a row can change their cells after the index was
    // built.
    if (!f.isIndexed() || f.isLazy() || f.slot() != slot)
        return nullptr;
    TextIndex &index = m_rows.indexes.emplace_back();
    index.slot = slot;
    const qsizetype rows = m_rows.rows();
    // The map leads from a hash to its rows; this list keeps each row's hash, so an entry can be
    // found again after its text has changed.
    index.hashes.resize(std::size_t(rows));
    index.rows.reserve(std::size_t(rows));
    for (qsizetype row = 0; row < rows; ++row) {
        if (m_rows.deleted[std::size_t(row)])
            continue;
        // The lookup uses qHash() of the text sought, so textHash() has to give the same number
        // for the same text.
        const size_t h = m_rows.cells.textHash(row, slot);
        index.hashes[std::size_t(row)] = h;
        index.rows.emplace(h, row);
    }
    return &index;
}

int DataSet::findIndexedText(const TextIndex &index, QStringView text, qsizetype from) const
{
    // The row in the edit buffer shows the buffer's text, not the stored one.
    const qsizetype edited = isEditing() ? m_cur : -1;
    const qsizetype editedRow = edited >= 0 ? m_view[std::size_t(edited)] : -1;
    const auto [first, last] = index.rows.equal_range(qHash(text));
    // Each row found is looked for in the visible order; a text many rows
    // share is cheaper found by one walk.
    constexpr int MaxRows = 4;
    qsizetype found[MaxRows];
    int n = 0;
    for (auto it = first; it != last; ++it) {
        // Equal hashes do not prove equal texts, so the cell is compared too. The edited row is
        // passed over, as its stored text is not what is shown.
        if (it->second == editedRow || !m_rows.cells.textEquals(it->second, index.slot, text))
            continue;
        if (n == MaxRows)
            return NotIndexed;
        found[n++] = it->second;
    }
    qsizetype best = -1;
    for (int i = 0; i < n; ++i) {
        const qsizetype pos = viewPosition(found[i]);
        // Takes the nearest visible position not before the start: with matches at 7 and 2 and a
        // start of 3 the answer is 7. A filtered row has position -1 and drops out, since the
        // start is at least 0.
        if (pos >= from && (best < 0 || pos < best))
            best = pos;
    }
    // The edited row takes part with the text in its buffer, and wins if it comes earlier.
    if (edited >= from && (best < 0 || edited < best) && rowTextEquals(int(edited), index.slot, text))
        best = edited;
    return int(best);
}

void DataSet::TextIndex::remove(qsizetype row)
{
    if (std::size_t(row) >= hashes.size())
        return;
    // Uses the remembered hash, because the cell may already hold the new text: post() writes the
    // row before it updates the indexes.
    const auto [first, last] = rows.equal_range(hashes[std::size_t(row)]);
    for (auto it = first; it != last; ++it)
        if (it->second == row) {
            rows.erase(it);
            return;
        }
}

void DataSet::indexRow(qsizetype row)
{
    for (TextIndex &index : m_rows.indexes) {
        const size_t h = m_rows.cells.textHash(row, index.slot);
        if (std::size_t(row) < index.hashes.size()) {
            // The same hash means the entry is still right; the text itself is compared at lookup.
            if (index.hashes[std::size_t(row)] == h)
                continue;
            index.remove(row);
        } else {
            // A row appended after the index was built: the list grows to reach it.
            index.hashes.resize(std::size_t(row) + 1);
        }
        index.hashes[std::size_t(row)] = h;
        index.rows.emplace(h, row);
    }
}

void DataSet::unindexRow(qsizetype row)
{
    for (TextIndex &index : m_rows.indexes)
        index.remove(row);
}

void DataSet::dropTextIndex(int slot)
{
    std::erase_if(m_rows.indexes, [slot](const TextIndex &index) { return index.slot == slot; });
}

RowView DataSet::rowView(int row) const
{
    // This view points into the edit buffer, so it must not be kept beyond the edit.
    if (row == m_cur && isEditing())
        return RowView(this, m_buffer.data());
    return RowView(this, &m_rows.cells, m_view[std::size_t(row)]);
}

QVariant DataSet::currentValue(int slot) const
{
    if (slot < 0)
        return QVariant();
    // A running calculation comes before the edit buffer and the cursor. Its cells are fetched on
    // first reading and marked, so what the hook writes later is not read over.
    if (m_calcRow) {
        if (m_calcCells && !m_calcFetched[std::size_t(slot)]) {
            m_calcRow[slot] = m_calcCells->value(m_calcCellsRow, slot);
            m_calcFetched[std::size_t(slot)] = 1;
        }
        return m_calcRow[slot];
    }
    if (isEditing())
        return m_buffer[std::size_t(slot)];
    if (m_state == DataSetState::Browse && m_cur >= 0) {
        ensureLazy(m_view[std::size_t(m_cur)], slot);
        return m_rows.cells.value(m_view[std::size_t(m_cur)], slot);
    }
    // A closed data set or one without rows gives null, not an error.
    return QVariant();
}

// --- master–detail --------------------------------------------------------------

void DataSet::setMaster(DataSet *master, const QStringList &masterFields,
                        const QStringList &paramNames)
{
    if (!paramNames.isEmpty() && paramNames.size() != masterFields.size())
        throw InternalError(QStringLiteral("setMaster: поля мастера и параметры не совпадают числом"));
    // Walks up the chain of masters. If A is already B's master, making B the master of A is
    // refused, as each reload would set off the other.
    for (DataSet *m = master; m; m = m->m_master)
        if (m == this)
            throw InternalError(QStringLiteral("setMaster: набор данных стал бы своим же мастером"));
    if (m_master) {
        auto &list = m_master->m_details;
        list.erase(std::remove(list.begin(), list.end(), QPointer<DataSet>(this)), list.end());
    }
    m_master = master;
    m_masterFields = master ? masterFields : QStringList();
    // Without parameter names, the master's field names serve as the names of the parameters.
    m_masterParams = paramNames.isEmpty() ? m_masterFields : paramNames;
    m_haveMasterValues = false;
    if (master) {
        master->m_details.push_back(this);
        if (isActive())
            masterChanged(true);
    }
}

QVariantList DataSet::masterValues() const
{
    QVariantList values;
    // A closed master yields a null for each field, so the detail is loaded with null parameters.
    for (const QString &name : m_masterFields)
        values << (m_master && m_master->isActive() ? m_master->fieldByName(name).value() : QVariant());
    return values;
}

void DataSet::notifyDetails(bool force)
{
    if (m_details.empty())
        return;
    if (controlsDisabled()) {
        m_pendingDetails = true;
        // A forced notice must survive plain ones that follow, so the flag gathers instead of
        // being overwritten.
        m_pendingDetailsForce = m_pendingDetailsForce || force;
        return;
    }
    // A copy, because reloading a detail runs handlers that may link or destroy data sets; a
    // destroyed one shows as null.
    const auto details = m_details;
    for (const auto &d : details)
        if (d)
            d->masterChanged(force);
}

void DataSet::masterChanged(bool force)
{
    if (!isActive() || !m_master)
        return;
    // The reload is skipped while the linking values are equal, so moves between master rows that
    // share them cost nothing. A forced notice, sent after the master was opened or refreshed,
    // reloads regardless.
    if (!force && m_haveMasterValues && masterValues() == m_masterValues)
        return;
    checkBrowseMode();
    // Closing and opening would reach listeners as two resets; with controls disabled they arrive
    // as one. Both ways out enable the controls again, as the calls are counted.
    disableControls();
    try {
        close();
        open();
    } catch (...) {
        enableControls();
        throw;
    }
    enableControls();
}

// --- controls and signals -------------------------------------------------------

void DataSet::endChangeBatch()
{
    // A surplus call is ignored, so the depth cannot go below zero.
    if (m_batchDepth > 0 && --m_batchDepth == 0)
        flushBatchedChange();
}

void DataSet::flushBatchedChange()
{
    if (m_batchedRow < 0)
        return;
    const qsizetype row = m_batchedRow;
    // Cleared before the signal, since a listener may cause another flush and would send the same
    // row again.
    m_batchedRow = -1;
    if (!m_inReset && !controlsDisabled() && row < qsizetype(m_view.size()))
        emit rowsChanged(int(row), int(row));
}

void DataSet::disableControls()
{
    // Sent while signals still pass; once the counter rises, the noted change would be swallowed.
    flushBatchedChange();
    if (m_disableCount++ == 0) {
        // Recorded by the outermost call, to compare with when the last enableControls() comes.
        m_stateAtDisable = m_state;
        m_curAtDisable = m_cur;
        m_pendingReset = false;
    }
}

void DataSet::enableControls()
{
    if (m_disableCount == 0) {
        qWarning("mrl::data::DataSet::enableControls without disableControls");
        return;
    }
    if (--m_disableCount > 0)
        return;
    const bool wasReset = m_pendingReset;
    // However many rows changed meanwhile, listeners get a single reset.
    if (m_pendingReset) {
        m_pendingReset = false;
        beginReset();
        endReset();
    }
    if (m_state != m_stateAtDisable)
        emit stateChanged(m_state);
    // After a reset the current row is told even when its number is unchanged, because another
    // record may stand there.
    if (wasReset || m_cur != m_curAtDisable)
        emit currentRowChanged(int(m_cur));
    if (m_pendingDetails) {
        const bool force = m_pendingDetailsForce;
        // Cleared before the details are told, as their handlers may disable controls and leave a
        // new notice.
        m_pendingDetails = m_pendingDetailsForce = false;
        notifyDetails(force);
    }
}

void DataSet::setState(DataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    if (!controlsDisabled())
        emit stateChanged(state);
}

void DataSet::beginReset(bool force)
{
    m_batchedRow = -1; // the reset tells it

    // Resets do not nest: an inner begin joins the open one, and the first endReset() closes it
    // for everyone.
    if (m_inReset)
        return;
    // An ordinary reset waits for enableControls(). A forced one cannot, because fields are
    // destroyed before then.
    if (controlsDisabled() && !force) {
        m_pendingReset = true;
        return;
    }
    m_inReset = true;
    emit aboutToReset();
}

void DataSet::endReset()
{
    // Without an open reset nothing is sent, which lets scopes call this even when beginReset()
    // merely noted the reset.
    if (!m_inReset)
        return;
    m_inReset = false;
    emit reset();
}

void DataSet::signalRowsInserted(qsizetype first, bool about)
{
    // A change noted earlier carries a row number from before the insertion, so it goes out first.
    flushBatchedChange();
    if (m_inReset)
        return;
    if (controlsDisabled()) {
        // Single insertions are not recorded; they turn into the one reset sent when controls come
        // back.
        m_pendingReset = true;
        return;
    }
    // Callers send one signal before and one after changing m_view, so listeners can adjust
    // positions around the change.
    if (about)
        emit rowsAboutToBeInserted(int(first), int(first));
    else
        emit rowsInserted(int(first), int(first));
}

void DataSet::signalRowsRemoved(qsizetype first, bool about)
{
    // As with insertions, a noted change must go out while its row number is still right.
    flushBatchedChange();
    if (m_inReset)
        return;
    if (controlsDisabled()) {
        m_pendingReset = true;
        return;
    }
    if (about)
        emit rowsAboutToBeRemoved(int(first), int(first));
    else
        emit rowsRemoved(int(first), int(first));
}

void DataSet::signalRowChanged(qsizetype row)
{
    // The signal below covers this row, so its note is dropped and the flush sends a change noted
    // for another row.
    if (m_batchedRow == row)
        m_batchedRow = -1; // told now
    flushBatchedChange();
    if (m_inReset || row < 0)
        return;
    if (controlsDisabled()) {
        m_pendingReset = true;
        return;
    }
    emit rowsChanged(int(row), int(row));
}

void DataSet::signalCurrent()
{
    flushBatchedChange();
    // Callers that reset signal after the reset has ended; under disabled controls,
    // enableControls() compares the position and tells it.
    if (m_inReset || controlsDisabled())
        return;
    emit currentRowChanged(int(m_cur));
}

} // namespace mrl::data
