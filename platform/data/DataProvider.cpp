/*
 * Turns the columns and rows a provider delivers into a data set's fields and stored cells, and
 * carries one row's old and new values to whatever saves it. A load first calls bind(), which
 * settles the fields and gives each column its slot; after that rows are added and filled by slot,
 * or taken whole by adoptRows(). RowUpdate reads the old and new rows through vectors owned by the
 * posting data set, indexed by slot. The comparisons at the end decide what counts as a changed
 * value, a matching key or an earlier row.
 */
#include "platform/data/DataProvider.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"

#include <algorithm>

namespace mrl::data {

DataProvider::~DataProvider() = default;
PostStrategy::~PostStrategy() = default;

// --- RowLoader ----------------------------------------------------------------

RowLoader::RowLoader(DataSet &dataSet, ColumnStore &cells) : m_dataSet(dataSet), m_cells(&cells) {}

bool RowLoader::keepsEveryColumn(const QList<ColumnInfo> &columns) const
{
    // Two columns whose names differ at most in case cannot both find a field: ID and id give
    // false here.
    for (qsizetype i = 0; i < columns.size(); ++i)
        for (qsizetype j = 0; j < i; ++j)
            if (columns[i].name.compare(columns[j].name, Qt::CaseInsensitive) == 0)
                return false;
    const DataSet &ds = m_dataSet;
    const auto persistent = [](const std::unique_ptr<Field> &f) { return !f->m_auto && !f->isCalculated(); };
    if (std::none_of(ds.m_fieldStore.cbegin(), ds.m_fieldStore.cend(), persistent))
        return true; // the fields are made from these columns
    for (const ColumnInfo &c : columns)
        if (std::none_of(ds.m_fieldStore.cbegin(), ds.m_fieldStore.cend(), [&](const std::unique_ptr<Field> &f) {
                return !f->isCalculated() && f->name().compare(c.name, Qt::CaseInsensitive) == 0;
            }))
            return false;
    return true;
}

const std::vector<int> &RowLoader::bind(const QList<ColumnInfo> &columns)
{
    // A second bind would replace the store and the slots under rows already added.
    if (m_bound)
        throw InternalError(QStringLiteral("RowLoader::bind: столбцы уже заданы"));
    DataSet &ds = m_dataSet;

    bool persistent = false;
    for (const auto &f : ds.m_fieldStore)
        if (!f->m_auto && !f->isCalculated())
            persistent = true;

    if (!persistent) {
        // Fields made from the columns last time stay while the same
        // columns come back, so that a window's settings on them survive a
        // reopen (master–detail, refresh, a changed parameter).
        std::vector<Field *> autoFields;
        for (const auto &f : ds.m_fieldStore)
            if (f->m_auto)
                autoFields.push_back(f.get());
        // Count, order, names and types must all agree. Size and flags are not compared, so a
        // field that stays keeps the marks it has rather than taking them again from the new
        // columns.
        bool same = autoFields.size() == std::size_t(columns.size());
        for (std::size_t i = 0; same && i < autoFields.size(); ++i)
            same = autoFields[i]->name().compare(columns[qsizetype(i)].name, Qt::CaseInsensitive) == 0
                && autoFields[i]->type() == columns[qsizetype(i)].type;
        if (!same) {
            // Forced, so that listeners hear of it before the fields go even while controls are
            // disabled. The matching endReset() is left to the caller of the load.
            ds.beginReset(true);
            // The list, the name index and the cached lookups hold plain pointers into
            // m_fieldStore, so they let go of the fields before the store destroys them.
            std::erase_if(ds.m_fields, [](Field *f) { return f->m_auto; });
            std::erase_if(ds.m_fieldIndex, [](const auto &named) { return named.second->m_auto; });
            ds.forgetNamedSlots();
            std::erase_if(ds.m_fieldStore, [](const std::unique_ptr<Field> &f) { return f->m_auto; });
            for (const ColumnInfo &c : columns) {
                // Two columns of one name: the second becomes NAME_1, as the
                // platform named them.
                QString name = c.name.isEmpty() ? QStringLiteral("COLUMN") : c.name;
                for (int n = 1; ds.findField(name); ++n)
                    name = c.name + QStringLiteral("_%1").arg(n);
                Field &f = ds.makeField(name, c.type, c.size, false, true);
                f.setOrigin(c.table, c.column.isEmpty() ? c.name : c.column);
                f.m_key = c.key;
                f.m_readOnly = c.readOnly;
                f.m_required = c.required;
            }
        }
    }
    // A slot is a field's position in m_fieldStore. With the slots settled, the types collected
    // below in store order can be indexed by slot.
    ds.renumberSlots();

    m_types.clear();
    for (const auto &f : ds.m_fieldStore)
        m_types.push_back(f->type());
    *m_cells = ColumnStore(m_types);

    m_slots.assign(std::size_t(columns.size()), -1);
    // Marks slots already taken, so that a field receives its values from one column at most.
    std::vector<char> bound(std::size_t(ds.m_slots), 0);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        for (const auto &f : ds.m_fieldStore) {
            if (f->isCalculated() || bound[std::size_t(f->slot())])
                continue;
            if (f->name().compare(columns[i].name, Qt::CaseInsensitive) == 0) {
                m_slots[std::size_t(i)] = f->slot();
                bound[std::size_t(f->slot())] = 1;
                // An origin the field already has is kept; the column supplies one just where
                // there is none.
                if (f->originColumn().isEmpty())
                    f->setOrigin(columns[i].table,
                                 columns[i].column.isEmpty() ? columns[i].name : columns[i].column);
                break;
            }
        }
    }
    // Fields made a moment ago know nothing of setKeyFields(), so its names are applied again. Key
    // marks that came with the columns stay.
    for (const auto &f : ds.m_fieldStore)
        if (ds.m_keyNames.contains(f->name(), Qt::CaseInsensitive))
            f->m_key = true;
    for (const auto &f : ds.m_fieldStore)
        if (!f->isCalculated() && !bound[std::size_t(f->slot())])
            throw Error(QStringLiteral("Поле «%1» не найдено в результате запроса").arg(f->name()));
    m_bound = true;
    return m_slots;
}

void RowLoader::reserve(qsizetype rows)
{
    // The count is of rows still to come, on top of those already added.
    if (rows > 0)
        m_cells->reserve(m_rows + rows);
}

bool RowLoader::adoptRows(ColumnStore &&rows)
{
    // A calculated field has a slot but no column, so a data set with one fails the last test here
    // and must be filled row by row.
    if (!m_bound || m_rows != 0 || rows.columns() != int(m_types.size()) || m_slots.size() != m_types.size())
        return false;
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i] != int(i) || rows.type(int(i)) != m_types[i])
            return false;
    m_rows = rows.rows();
    *m_cells = std::move(rows);
    return true;
}

void RowLoader::addRow()
{
    // set() and the put functions write to row m_rows - 1, so a row has to be added before its
    // values are given.
    if (!m_bound)
        throw InternalError(QStringLiteral("RowLoader::addRow до bind"));
    m_cells->appendRow();
    ++m_rows;
}

// --- RowUpdate ------------------------------------------------------------------

RowUpdate::RowUpdate(DataSet &dataSet, UpdateKind kind, const std::vector<QVariant> *oldValues,
                     std::vector<QVariant> *newValues)
    : m_dataSet(dataSet), m_kind(kind), m_old(oldValues), m_new(newValues)
{
}

QVariant RowUpdate::oldValue(const Field &field) const
{
    return m_old ? (*m_old)[std::size_t(field.slot())] : QVariant();
}

QVariant RowUpdate::oldValue(const QString &fieldName) const
{
    return oldValue(m_dataSet.fieldByName(fieldName));
}

QVariant RowUpdate::newValue(const Field &field) const
{
    // A delete has no new row, so the stored value answers instead and a handler can read its keys
    // the same way for each kind.
    if (m_new)
        return (*m_new)[std::size_t(field.slot())];
    return oldValue(field);
}

QVariant RowUpdate::newValue(const QString &fieldName) const
{
    return newValue(m_dataSet.fieldByName(fieldName));
}

void RowUpdate::setNewValue(const Field &field, const QVariant &value)
{
    if (!m_new)
        throw InternalError(QStringLiteral("RowUpdate: у удаляемой записи нет новых значений"));
    (*m_new)[std::size_t(field.slot())] = field.convert(value);
}

void RowUpdate::setNewValue(const QString &fieldName, const QVariant &value)
{
    setNewValue(m_dataSet.fieldByName(fieldName), value);
}

bool RowUpdate::isChanged(const Field &field) const
{
    // In a Float field 5 replaced by 5.0 is no change, while "abc" replaced by "Abc" is one,
    // because sameValue() respects case.
    switch (m_kind) {
    case UpdateKind::Insert:
        return !newValue(field).isNull();
    case UpdateKind::Modify:
        return !sameValue(field.type(), oldValue(field), newValue(field));
    case UpdateKind::Delete:
        return false;
    }
    return false;
}

void PostHooks::apply(RowUpdate &update)
{
    const Handler *h = nullptr;
    switch (update.kind()) {
    case UpdateKind::Modify: h = &onModify; break;
    case UpdateKind::Insert: h = &onInsert; break;
    case UpdateKind::Delete: h = &onDelete; break;
    }
    if (h && *h)
        (*h)(update);
}

// --- comparisons ----------------------------------------------------------------

namespace {

template <typename T>
int cmp(const T &a, const T &b)
{
    // Needs nothing but operator< from the type, which is why numbers, dates and byte arrays can
    // share it.
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool bothNumeric(const QVariant &a, const QVariant &b)
{
    // Goes by the type the value really holds, not by the field's: text left in a numeric field is
    // not numeric here and is compared as text.
    auto numeric = [](const QVariant &v) {
        switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Bool:
        case QMetaType::Short:
        case QMetaType::UShort:
            return true;
        default:
            return false;
        }
    };
    return numeric(a) && numeric(b);
}

} // namespace

int compareValues(FieldType type, const QVariant &a, const QVariant &b, Qt::CaseSensitivity cs)
{
    const bool an = a.isNull();
    const bool bn = b.isNull();
    // Settled before the type is looked at: null against 5 gives -1, two nulls give 0.
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    switch (type) {
    case FieldType::String:
    case FieldType::Memo: {
        const int c = a.toString().compare(b.toString(), cs);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case FieldType::Integer:
    case FieldType::Int64:
    case FieldType::Fixed4:
    case FieldType::Bool:
        if (bothNumeric(a, b)) {
            // Compared as doubles once either side is one, because 2 against 2.5 as whole numbers
            // would lose the fraction.
            if (a.metaType().id() == QMetaType::Double || b.metaType().id() == QMetaType::Double)
                return cmp(a.toDouble(), b.toDouble());
            return cmp(a.toLongLong(), b.toLongLong());
        }
        break;
    case FieldType::Float:
    case FieldType::Currency:
        if (bothNumeric(a, b))
            return cmp(a.toDouble(), b.toDouble());
        break;
    case FieldType::Date:
        // Both sides must really hold dates; a date against unconverted text falls through to the
        // comparison by text.
        if (a.metaType() == b.metaType() && a.metaType().id() == QMetaType::QDate)
            return cmp(a.toDate(), b.toDate());
        break;
    case FieldType::DateTime:
        if (a.metaType() == b.metaType() && a.metaType().id() == QMetaType::QDateTime)
            return cmp(a.toDateTime(), b.toDateTime());
        break;
    case FieldType::Blob:
        return cmp(a.toByteArray(), b.toByteArray());
    }
    // Values a loader could not convert: order them by their text.
    const int c = a.toString().compare(b.toString(), cs);
    // By text "10" comes before "9", so unconverted numbers do not sort by size.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool sameValue(FieldType type, const QVariant &a, const QVariant &b)
{
    // Case is respected here although compareValues() ignores it by default; otherwise an edit
    // that alters just the case of a letter would pass for no change.
    return compareValues(type, a, b, Qt::CaseSensitive) == 0;
}

} // namespace mrl::data
