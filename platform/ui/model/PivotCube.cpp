/*
 * Turns a flat result table into a pivot: the cube numbers the distinct values of a field, the
 * slice holds the layout, and the result holds header lines and sums. Control starts in
 * PivotSlice::compute, which asks the cube for the dimension of each level, walks the rows once to
 * add measures to cells keyed by a pair of tree nodes, then writes header lines that point back to
 * those nodes. Dimensions are built on first request and kept until the rows change, so value ids
 * in a result mean something only with the rows they were computed from. Collapsing changes just
 * the header lines, never the sums. A layout also travels to and from XML, and a loaded one
 * replaces the slice only after the whole text has been read.
 */
#include "platform/ui/model/PivotCube.h"

#include "platform/base/Errors.h"
#include "platform/data/DisplayFormat.h"

#include <QDate>
#include <QDateTime>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

namespace mrl::pivot {

namespace {

// Prefixes that turn a date field name into the name of a date part. The helpers below glue them
// on, while caption() and resolve() cut them off again, ignoring case. They also end up in saved
// layouts as level names, so changing one makes stored layouts lose those levels.
const char kYear[] = "#Year_";
const char kQuarter[] = "#Quarter_";
const char kMonth[] = "#Month_";

// Non-ASCII text, so it has to be read with fromUtf8; Latin-1 decoding would garble it. Index 0 is
// January, hence the minus one where a month number is looked up.
const char *const kMonthNames[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                   "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};

bool isDateValue(const QVariant &v)
{
    const int t = v.metaType().id();
    return t == QMetaType::QDate || t == QMetaType::QDateTime;
}

// Bool counts as a number, so false sorts before true as 0 before 1 and not by its text.
bool isNumberValue(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Expects a value that already passed as a date or date-time, since everything that is not a QDate
// goes through toDateTime().
QDate dateOf(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
}

// Null first, then numbers, dates and texts each in their own order.
int compareValues(const QVariant &a, const QVariant &b)
{
    // With a null and b not, this gives 0 - 1 = -1, so the null goes first; two nulls give 0 and
    // count as equal.
    const bool na = a.isNull() || !a.isValid(), nb = b.isNull() || !b.isValid();
    if (na || nb)
        return int(nb) - int(na);
    if (isNumberValue(a) && isNumberValue(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isDateValue(a) && isDateValue(b)) {
        // Both sides are widened to date-times, so a plain date compares as the start of its day
        // with a date-time of the same day.
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const QString x = PivotCube::valueText(a), y = PivotCube::valueText(b);
    // Case is ignored first, so "alpha" stands before "Beta"; the second, case-sensitive
    // comparison only settles texts that differ in nothing but case, which gives them a fixed
    // order.
    const int c = QString::compare(x, y, Qt::CaseInsensitive);
    return c != 0 ? c : QString::compare(x, y, Qt::CaseSensitive);
}

// The returned word is both the start of the collapse keys and the axis attribute in a saved
// layout. loadLayout compares with the same literals, so all of these must change together.
QString axisName(PivotAxis axis)
{
    return axis == PivotAxis::Rows ? QStringLiteral("rows") : QStringLiteral("columns");
}

// The measures level is a placeholder among the level names and has no values of its own. Code
// that looks up dimensions tests for it first.
bool isMeasures(const QString &level)
{
    return level.compare(QLatin1String(MeasuresLevel), Qt::CaseInsensitive) == 0;
}

} // namespace

QString yearDimension(const QString &dateField)
{
    return QLatin1String(kYear) + dateField;
}

QString quarterDimension(const QString &dateField)
{
    return QLatin1String(kQuarter) + dateField;
}

QString monthDimension(const QString &dateField)
{
    return QLatin1String(kMonth) + dateField;
}

// --- PivotCube -------------------------------------------------------------------

PivotCube::PivotCube(QObject *parent) : QObject(parent) {}

PivotCube::PivotCube(db::ResultTable rows, QObject *parent) : QObject(parent), m_rows(std::move(rows)) {}

PivotCube::~PivotCube() = default;

// Frees the cached dimensions, so pointers obtained from dimension() must not be kept across this
// call.
void PivotCube::setRows(db::ResultTable rows)
{
    m_rows = std::move(rows);
    // Both caches describe the old rows: one by value ids, the other by field index. They are
    // cleared before the signal, because a listener that asks for a dimension at once would
    // otherwise get ids of the old table.
    m_dimensions.clear();
    m_dateFields.clear();
    emit reset();
}

// Keys are stored in upper case, and caption() looks them up the same way, so labels match
// whatever the case of the field name. The new labels replace the old set completely.
void PivotCube::setCaptions(const QHash<QString, QString> &labels)
{
    m_captions.clear();
    for (auto it = labels.cbegin(); it != labels.cend(); ++it)
        m_captions.insert(it.key().toUpper(), it.value());
}

// A date part is captioned from the label of its base field: with "Shipped" as the label of D, the
// year part of D reads "Год (Shipped)". A name without a label stands for itself.
QString PivotCube::caption(const QString &dimension) const
{
    const std::pair<const char *, const char *> parts[] = {{kYear, "Год"}, {kQuarter, "Квартал"}, {kMonth, "Месяц"}};
    for (const auto &[prefix, word] : parts) {
        if (dimension.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) {
            const QString field = dimension.mid(int(qstrlen(prefix)));
            return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(word), m_captions.value(field.toUpper(), field));
        }
    }
    return m_captions.value(dimension.toUpper(), dimension);
}

// This text is the identity of a plain value: dimension() merges values by it, and filters and
// collapse keys store it. A change of format therefore regroups rows and stops saved filters from
// matching. Null and invalid values give an empty text, the same as a text made only of spaces.
QString PivotCube::valueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at midnight reads as a bare date, so it falls into one group with a QDate of
        // that day.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
        return dt.toString(QStringLiteral("h:mm dd.MM.yyyy"));
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 gives "0.3" and lands
        // in the same group as a stored 0.3.
        return QString::number(value.toDouble(), 'g', 15);
    default: {
        // Fixed-width texts come padded.
        QString s = value.toString();
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
        return s;
    }
    }
}

// A date field has at least one value, and all its non-null values are dates. One other value
// settles it as false, and so does a column of nulls only. The answer is remembered by field index
// until setRows(), since the scan may cover the whole table.
bool PivotCube::isDateField(const QString &field) const
{
    const int f = m_rows.indexOf(field);
    if (f < 0)
        return false;
    const auto known = m_dateFields.constFind(f);
    if (known != m_dateFields.cend())
        return *known;
    bool date = false;
    for (const QVariantList &row : m_rows.rows) {
        const QVariant &v = row.at(f);
        if (v.isNull() || !v.isValid())
            continue;
        if (!isDateValue(v)) {
            date = false;
            break;
        }
        date = true;
    }
    m_dateFields.insert(f, date);
    return date;
}

// Also true for a table without rows, as all_of holds on an empty range. resolve() relies on that
// to accept date parts when a query returned nothing.
bool PivotCube::fieldIsEmpty(int field) const
{
    return std::all_of(m_rows.rows.begin(), m_rows.rows.end(),
                       [&](const QVariantList &row) { return row.at(field).isNull() || !row.at(field).isValid(); });
}

// Splits a dimension name into a field index and a part: 0 for the field itself, 1 for year, 2 for
// quarter, 3 for month. A name with a date prefix is always read as a part and never falls back to
// a field spelled that way. On false the source is left untouched.
bool PivotCube::resolve(const QString &name, Source *source) const
{
    const std::pair<const char *, int> parts[] = {{kYear, 1}, {kQuarter, 2}, {kMonth, 3}};
    for (const auto &[prefix, part] : parts) {
        if (name.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) {
            const QString field = name.mid(int(qstrlen(prefix)));
            // A field without values may be a date one: an empty result
            // still shows the levels of its layout.
            const int f = m_rows.indexOf(field);
            if (f < 0 || (!isDateField(field) && !fieldIsEmpty(f)))
                return false;
            *source = {m_rows.indexOf(field), part};
            return true;
        }
    }
    const int f = m_rows.indexOf(name);
    if (f < 0)
        return false;
    *source = {f, 0};
    return true;
}

bool PivotCube::hasDimension(const QString &name) const
{
    Source s;
    return !isMeasures(name) && resolve(name, &s);
}

// Lists every field, plus three parts for each date field. A column of nulls gets no parts here,
// although resolve() would accept them, so a layout may hold levels that this list does not offer.
QStringList PivotCube::dimensionNames() const
{
    QStringList names = m_rows.fields;
    for (const QString &f : m_rows.fields)
        if (isDateField(f))
            names << yearDimension(f) << quarterDimension(f) << monthDimension(f);
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    return names;
}

// Builds the distinct values of a field or date part and gives each row the id of its value. Ids
// are sort ranks, so comparing two ids compares the values, which PivotTrie::sort() depends on.
// Returns null for the measures level and for names that do not resolve. The cube owns the result;
// the pointer holds until setRows().
const PivotDimension *PivotCube::dimension(const QString &name) const
{
    // The cache key ignores case, so a later request in another spelling gets the same object,
    // whose name keeps the spelling of the first request.
    const QString key = name.toUpper();
    if (const auto found = m_dimensions.constFind(key); found != m_dimensions.cend())
        return found->get();
    Source src;
    if (isMeasures(name) || !resolve(name, &src))
        return nullptr;
    // The value of a row: the field's own, or the part of its date.
    auto valueOf = [&](const QVariantList &row) -> QVariant {
        const QVariant &v = row.at(src.field);
        if (src.part == 0 || v.isNull() || !v.isValid())
            return src.part == 0 ? v : QVariant();
        const QDate d = dateOf(v);
        switch (src.part) {
        case 1:
            return d.year();
        case 2:
            // Integer division groups the months by three: May gives (5 - 1) / 3 + 1 = 2, December
            // gives 11 / 3 + 1 = 4.
            return (d.month() - 1) / 3 + 1;
        default:
            return d.month();
        }
    };
    auto textOf = [&](const QVariant &v) -> QString {
        if (src.part == 0 || v.isNull() || !v.isValid())
            return valueText(v);
        if (src.part == 2)
            return QStringLiteral("%1 квартал").arg(v.toInt());
        // The clamp keeps the index within the twelve names whatever number comes in.
        if (src.part == 3)
            return QString::fromUtf8(kMonthNames[std::clamp(v.toInt(), 1, 12) - 1]);
        return QString::number(v.toInt());
    };

    auto dim = std::make_shared<PivotDimension>();
    dim->name = name;
    // Distinct by text: the text is what a user sees and filters by.
    QHash<QString, int> firstId;
    // One representative per distinct text, in order of first appearance. Sorting uses these typed
    // values and not the texts, so 9 stands before 10.
    std::vector<QVariant> values;
    // Ids by first appearance, one per row. They are replaced by sort ranks once all the values
    // are known.
    std::vector<int> provisional;
    provisional.reserve(m_rows.rows.size());
    if (src.part != 0) {
        // Date parts are small numbers: no text per row.
        QHash<int, int> byNumber;
        for (const QVariantList &row : m_rows.rows) {
            const QVariant v = valueOf(row);
            // Rows without a date share one key that no year, quarter or month can have. They form
            // a group of their own, with an empty text, that sorts first.
            const int key = v.isValid() ? v.toInt() : std::numeric_limits<int>::min();
            auto it = byNumber.find(key);
            if (it == byNumber.end()) {
                it = byNumber.insert(key, int(values.size()));
                values.push_back(v);
                dim->texts << textOf(v);
            }
            provisional.push_back(*it);
        }
    } else {
        for (const QVariantList &row : m_rows.rows) {
            const QVariant &v = row.at(src.field);
            const QString t = valueText(v);
            auto it = firstId.find(t);
            if (it == firstId.end()) {
                it = firstId.insert(t, int(values.size()));
                values.push_back(v);
                dim->texts << t;
            }
            provisional.push_back(*it);
        }
    }
    std::vector<int> order(values.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // Here order[i] is the provisional id that takes place i. Values that compare equal keep the
    // order of their first appearance.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compareValues(values[std::size_t(a)], values[std::size_t(b)]) < 0; });
    std::vector<int> rank(order.size());
    QStringList sortedTexts;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Inverts the order. If B, C, A appear in that sequence as 0, 1, 2, then order is {2, 0,
        // 1} and rank is {1, 2, 0}: rows with B change from id 0 to id 1, which is the place of B
        // in the sorted texts.
        rank[std::size_t(order[i])] = int(i);
        sortedTexts << dim->texts.at(order[i]);
    }
    dim->texts = sortedTexts;
    dim->rowIds.reserve(provisional.size());
    for (int id : provisional)
        dim->rowIds.push_back(rank[std::size_t(id)]);
    const PivotDimension *result = dim.get();
    // The hash holds a shared pointer, so the object stays where it is when the hash grows and the
    // raw pointer taken above remains valid.
    m_dimensions.insert(key, std::move(dim));
    return result;
}

// A null adds nothing to a sum. Row and field must be in range; compute() passes only fields it
// has found in the cube.
double PivotCube::number(int row, int field) const
{
    const QVariant &v = m_rows.rows[std::size_t(row)].at(field);
    return v.isValid() && !v.isNull() ? v.toDouble() : 0.0;
}

// --- PivotResult -----------------------------------------------------------------------

int PivotResult::measureOf(int row, int column) const
{
    const int m = rows.lines.at(std::size_t(row)).measure;
    return m >= 0 ? m : columns.lines.at(std::size_t(column)).measure;
}

// Finds the sums through the nodes of the two header lines. The key must be packed exactly as in
// compute(): row node 2 and column node 5 give (2 << 32) | 5. Lines that differ only in their
// measure share a node and so share a cell. Null means that no row passing the filters has this
// combination.
const PivotResult::Cell *PivotResult::cellAt(int row, int column) const
{
    const quint64 key = (quint64(quint32(rows.lines.at(std::size_t(row)).node)) << 32)
                        | quint32(columns.lines.at(std::size_t(column)).node);
    const auto it = m_cellIndex.constFind(key);
    return it == m_cellIndex.cend() ? nullptr : &m_cells[std::size_t(*it)];
}

// Tells an empty crossing from a sum that happens to be zero; value() returns 0.0 for both.
bool PivotResult::hasValue(int row, int column) const
{
    return measureOf(row, column) >= 0 && cellAt(row, column) != nullptr;
}

double PivotResult::value(int row, int column) const
{
    const int m = measureOf(row, column);
    const Cell *c = cellAt(row, column);
    return m >= 0 && c ? c->sums[std::size_t(m)] : 0.0;
}

QString PivotResult::numberText(double value)
{
    return mrl::data::format::moneyText(value);
}

QString PivotResult::cellText(int row, int column) const
{
    return hasValue(row, column) ? numberText(value(row, column)) : QString();
}

// Writes the table as tab-separated lines: first the column headers, one line per column level,
// then the rows. Blank lead cells keep the columns aligned with the row headers, and the row level
// names stand on the last header line only.
QString PivotResult::tabText() const
{
    QString out;
    const int rowLevels = int(rows.levels.size());
    // Without column levels one header line is still written, as the row level names need a place.
    const int headerLines = std::max<int>(1, int(columns.levels.size()));
    for (int h = 0; h < headerLines; ++h) {
        QStringList parts;
        for (int l = 0; l < rowLevels; ++l)
            parts << (h == headerLines - 1 ? rows.levels.at(l) : QString());
        for (const PivotHeaderLine &line : columns.lines)
            parts << (std::size_t(h) < line.cells.size() ? line.cells[std::size_t(h)].text : QString());
        out += parts.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    for (int r = 0; r < int(rows.lines.size()); ++r) {
        QStringList parts;
        for (const PivotHeaderCell &c : rows.lines[std::size_t(r)].cells)
            parts << c.text;
        for (int c = 0; c < int(columns.lines.size()); ++c)
            parts << cellText(r, c);
        out += parts.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return out;
}

// --- PivotSlice -------------------------------------------------------------------------

PivotSlice::PivotSlice() = default;

PivotAxis PivotSlice::axisOf(const QString &field) const
{
    if (m_rowLevels.contains(field, Qt::CaseInsensitive))
        return PivotAxis::Rows;
    if (m_columnLevels.contains(field, Qt::CaseInsensitive))
        return PivotAxis::Columns;
    return PivotAxis::None;
}

// Puts a field on an axis, changes its place there, or with None takes it off both.
void PivotSlice::moveField(const QString &field, PivotAxis axis, int position)
{
    auto drop = [&](QStringList &levels) {
        levels.erase(std::remove_if(levels.begin(), levels.end(),
                                    [&](const QString &l) { return l.compare(field, Qt::CaseInsensitive) == 0; }),
                     levels.end());
    };
    // Removal from both axes comes first, so a field cannot stand in two places. The position
    // therefore counts in the list without the field: in A, B, C, moving A to 2 inserts it into B,
    // C and gives B, C, A.
    drop(m_rowLevels);
    drop(m_columnLevels);
    if (axis == PivotAxis::None)
        return;
    QStringList &target = axis == PivotAxis::Rows ? m_rowLevels : m_columnLevels;
    // A negative position or one past the end means "last".
    if (position < 0 || position > target.size())
        target.append(field);
    else
        target.insert(position, field);
}

// The index counts all measures of the slice, hidden ones included, unlike the measure index in a
// result, which counts only the shown ones. An index out of range is ignored.
void PivotSlice::setMeasureVisible(int index, bool visible)
{
    if (index >= 0 && index < m_measures.size())
        m_measures[index].visible = visible;
}

QSet<QString> PivotSlice::excludedValues(const QString &field) const
{
    return m_excluded.value(field.toUpper());
}

// Both hashes share the upper-case key and must change together: one holds the excluded texts, the
// other the spelling used for listing, lookup and saving. An empty set removes the filter, so a
// field listed by filteredFields() has at least one excluded text.
void PivotSlice::setExcludedValues(const QString &field, const QSet<QString> &texts)
{
    const QString key = field.toUpper();
    if (texts.isEmpty()) {
        m_excluded.remove(key);
        m_filterNames.remove(key);
    } else {
        m_excluded.insert(key, texts);
        m_filterNames.insert(key, field);
    }
}

QStringList PivotSlice::filteredFields() const
{
    QStringList names = m_filterNames.values();
    names.sort(Qt::CaseInsensitive);
    return names;
}

// Joins the axis and the path texts with control characters, which keeps paths of different depth
// apart. setAllCollapsed() relies on the axis prefix, and saveLayout() splits the key at the same
// two characters.
QString PivotSlice::collapseKey(PivotAxis axis, const QStringList &path)
{
    return axisName(axis) + QChar(0x1e) + path.join(QChar(0x1f));
}

// The toggled set holds exceptions to the axis-wide state. With all collapsed and the path in the
// set, true != true gives false, so the node is open; with all expanded the same entry means
// collapsed.
bool PivotSlice::isCollapsed(PivotAxis axis, const QStringList &path) const
{
    const bool all = axis == PivotAxis::Rows ? m_rowsCollapsed : m_columnsCollapsed;
    return all != m_toggled.contains(collapseKey(axis, path));
}

void PivotSlice::setCollapsed(PivotAxis axis, const QStringList &path, bool collapsed)
{
    const bool all = axis == PivotAxis::Rows ? m_rowsCollapsed : m_columnsCollapsed;
    // A state equal to that of the axis needs no entry. Leaving one in place would invert the
    // node.
    if (collapsed == all)
        m_toggled.remove(collapseKey(axis, path));
    else
        m_toggled.insert(collapseKey(axis, path));
}

// Exceptions of this axis go away with the old state, since each would now mean the opposite.
// Those of the other axis stay.
void PivotSlice::setAllCollapsed(PivotAxis axis, bool collapsed)
{
    (axis == PivotAxis::Rows ? m_rowsCollapsed : m_columnsCollapsed) = collapsed;
    const QString prefix = axisName(axis) + QChar(0x1e);
    m_toggled.removeIf([&](const QString &k) { return k.startsWith(prefix); });
}

namespace {

// The levels of one axis as the cube can show them.
struct PivotAxisPlan {
    QStringList levels;                     // shown levels, the measures level as "#MEASURES"
    std::vector<const PivotDimension *> dims; // the dimension levels in order
    std::vector<int> dimAt;                 // per level: index into dims, -1 for measures
    bool hasMeasures = false;
};

// Keeps the order of the levels, drops a repeated measures level, and leaves out levels the cube
// cannot resolve, adding each of them once to the skipped names. A layout made for other data thus
// still gives a table.
PivotAxisPlan planAxis(const PivotCube &cube, const QStringList &levels, QStringList *skipped)
{
    PivotAxisPlan plan;
    for (const QString &level : levels) {
        if (isMeasures(level)) {
            if (plan.hasMeasures)
                continue;
            plan.hasMeasures = true;
            plan.levels << QLatin1String(MeasuresLevel);
            plan.dimAt.push_back(-1);
            continue;
        }
        const PivotDimension *d = cube.dimension(level);
        if (!d) {
            if (!skipped->contains(level, Qt::CaseInsensitive))
                skipped->append(level);
            continue;
        }
        plan.levels << level;
        plan.dimAt.push_back(int(plan.dims.size()));
        plan.dims.push_back(d);
    }
    return plan;
}

// The nodes of one axis: node 0 the root; a node per distinct path prefix.
struct PivotTrie {
    std::vector<std::vector<int>> paths; // value ids
    std::vector<std::vector<int>> children;
    QHash<quint64, int> index; // parent << 32 | value id

    // The root exists from the start with an empty path, so an axis without dimensions or without
    // rows still has a node for its total.
    PivotTrie() : paths(1), children(1) {}
    // Finds the child of a node for a value id and creates it on first use. The new path is the
    // path of the parent plus the id.
    int child(int parent, int id)
    {
        const quint64 key = (quint64(quint32(parent)) << 32) | quint32(id);
        auto it = index.find(key);
        if (it != index.end())
            return *it;
        const int n = int(paths.size());
        // A copy, because the push_back below may move the vector that holds the path of the
        // parent.
        std::vector<int> path = paths[std::size_t(parent)];
        path.push_back(id);
        paths.push_back(std::move(path));
        children.emplace_back();
        children[std::size_t(parent)].push_back(n);
        index.insert(key, n);
        return n;
    }
    // Reorders only the child lists, so node numbers, and with them the cell keys already stored,
    // stay valid. Ids are ranks, so ordering by the last id puts siblings in value order.
    void sort()
    {
        for (auto &list : children)
            std::sort(list.begin(), list.end(), [&](int a, int b) { return paths[std::size_t(a)].back() < paths[std::size_t(b)].back(); });
    }
};

// Builds the header lines of one axis from its nodes.
class PivotLineWriter {
public:
    PivotLineWriter(const PivotAxisPlan &plan, const PivotTrie &trie, const PivotSlice &slice, PivotAxis axis,
                    const QList<PivotMeasure> &measures, PivotAxisResult &out)
        : m_plan(plan), m_trie(trie), m_slice(slice), m_axis(axis), m_measures(measures), m_out(out)
    {
    }

    void write()
    {
        for (const QString &level : m_plan.levels)
            m_out.levels << level;
        std::vector<PivotHeaderCell> cells;
        walk(0, 0, cells, -1);
    }

private:
    // The i-th id belongs to the i-th dimension: the measures level creates no node, so it leaves
    // no gap in the path.
    QStringList pathTexts(int node) const
    {
        QStringList texts;
        const std::vector<int> &path = m_trie.paths[std::size_t(node)];
        for (std::size_t i = 0; i < path.size(); ++i)
            texts << m_plan.dims[i]->texts.at(path[i]);
        return texts;
    }

    void push(int node, const std::vector<PivotHeaderCell> &cells, int measure)
    {
        m_out.lines.push_back({cells, node, measure});
    }

    // Splits the line by measure without leaving the node. The flag tells how to go on below:
    // blanks after a total or a collapsed node, normal values otherwise.
    void emitMeasures(int node, int level, std::vector<PivotHeaderCell> &cells, bool rest)
    {
        // With no measure shown, one blank cell fills the level and the lines keep measure -1, so
        // headers appear but the cells stay empty.
        if (m_measures.isEmpty()) {
            cells.push_back({});
            rest ? emitRest(node, level + 1, cells, -1) : walk(node, level + 1, cells, -1);
            cells.pop_back();
            return;
        }
        for (int m = 0; m < m_measures.size(); ++m) {
            PivotHeaderCell c;
            c.kind = PivotHeaderCell::Measure;
            c.text = m_measures.at(m).caption;
            cells.push_back(c);
            rest ? emitRest(node, level + 1, cells, m) : walk(node, level + 1, cells, m);
            cells.pop_back();
        }
    }

    // Below a collapsed node or a total: blanks, the measures still split.
    void emitRest(int node, int level, std::vector<PivotHeaderCell> &cells, int measure)
    {
        if (level == int(m_plan.levels.size())) {
            push(node, cells, measure);
            return;
        }
        if (m_plan.dimAt[std::size_t(level)] < 0) {
            emitMeasures(node, level, cells, true);
            return;
        }
        cells.push_back({});
        emitRest(node, level + 1, cells, measure);
        cells.pop_back();
    }

    // Writes the lines of a node: its children in order, then its total. For year and city with
    // cities A and B in 2023 the lines are 2023/A, 2023/B, 2023/total and total/blank. An axis
    // without levels gives a single line on the root.
    void walk(int node, int level, std::vector<PivotHeaderCell> &cells, int measure)
    {
        if (level == int(m_plan.levels.size())) {
            push(node, cells, measure);
            return;
        }
        const int d = m_plan.dimAt[std::size_t(level)];
        if (d < 0) {
            emitMeasures(node, level, cells, false);
            return;
        }
        // A node can be collapsed only if another dimension lies deeper; a measures level below
        // does not count.
        const bool below = std::size_t(d) + 1 < m_plan.dims.size();
        for (int child : m_trie.children[std::size_t(node)]) {
            PivotHeaderCell c;
            c.kind = PivotHeaderCell::Value;
            c.path = pathTexts(child);
            c.text = c.path.constLast();
            c.toggles = below;
            c.collapsed = below && m_slice.isCollapsed(m_axis, c.path);
            cells.push_back(c);
            // A collapsed child becomes one line, or one per measure, that points to the child
            // itself, whose cell already holds the sum of everything under it.
            c.collapsed ? emitRest(child, level + 1, cells, measure) : walk(child, level + 1, cells, measure);
            cells.pop_back();
        }
        PivotHeaderCell total;
        total.kind = PivotHeaderCell::Total;
        total.text = QString::fromUtf8(TotalCaption);
        total.path = pathTexts(node);
        cells.push_back(total);
        // The total uses the node of the parent and not a new one, because that node has collected
        // every row with this prefix.
        emitRest(node, level + 1, cells, measure);
        cells.pop_back();
    }

    const PivotAxisPlan &m_plan;
    const PivotTrie &m_trie;
    const PivotSlice &m_slice;
    PivotAxis m_axis;
    const QList<PivotMeasure> &m_measures;
    PivotAxisResult &m_out;
};

// Exclusion is worked out once per distinct value, so testing a row is a lookup by id with no text
// comparison.
struct PivotRowFilter {
    const PivotDimension *dim;
    std::vector<char> excluded; // by value id
};

// Turns the excluded texts into flags by value id. A filter works even if its field stands on
// neither axis, and one whose field the cube does not have is passed over. Excluded texts absent
// from the data have no effect.
std::vector<PivotRowFilter> rowFilters(const PivotCube &cube, const QHash<QString, QSet<QString>> &excluded,
                                       const QHash<QString, QString> &names)
{
    std::vector<PivotRowFilter> filters;
    for (auto it = excluded.cbegin(); it != excluded.cend(); ++it) {
        const PivotDimension *d = cube.dimension(names.value(it.key(), it.key()));
        if (!d)
            continue;
        PivotRowFilter f{d, std::vector<char>(std::size_t(d->texts.size()), 0)};
        for (int i = 0; i < d->texts.size(); ++i)
            f.excluded[std::size_t(i)] = it->contains(d->texts.at(i)) ? 1 : 0;
        filters.push_back(std::move(f));
    }
    return filters;
}

bool rowPasses(const std::vector<PivotRowFilter> &filters, int row)
{
    for (const PivotRowFilter &f : filters)
        if (f.excluded[std::size_t(f.dim->rowIds[std::size_t(row)])])
            return false;
    return true;
}

} // namespace

// Leaves the slice unchanged and puts everything into the result. Unknown levels and measure
// fields do not stop it; they are listed in skippedFields.
PivotResult PivotSlice::compute(const PivotCube &cube) const
{
    PivotResult r;
    std::vector<int> measureFields;
    for (const PivotMeasure &m : m_measures) {
        // The lookup precedes the visibility test, so a hidden measure with an unknown field is
        // still reported as skipped.
        const int f = cube.fieldIndex(m.field);
        if (f < 0) {
            if (!r.skippedFields.contains(m.field, Qt::CaseInsensitive))
                r.skippedFields << m.field;
            continue;
        }
        if (!m.visible)
            continue;
        r.measures << m;
        // Kept in step with the measures of the result: index m means the same measure here, in
        // the sums and in the header lines.
        measureFields.push_back(f);
    }
    PivotAxisPlan rowPlan = planAxis(cube, m_rowLevels, &r.skippedFields);
    PivotAxisPlan columnPlan = planAxis(cube, m_columnLevels, &r.skippedFields);
    // The measures level may stand on one axis only, and the rows win. Its removal leaves dims and
    // the other dimAt entries correct, since those are indexes into dims, where measures have no
    // place.
    if (rowPlan.hasMeasures && columnPlan.hasMeasures) {
        const auto at = std::find(columnPlan.dimAt.begin(), columnPlan.dimAt.end(), -1) - columnPlan.dimAt.begin();
        columnPlan.dimAt.erase(columnPlan.dimAt.begin() + at);
        columnPlan.levels.removeAt(int(at));
        columnPlan.hasMeasures = false;
    }
    // Without a measures level no line would name a measure and every cell would be blank, so it
    // is added as the innermost column level.
    if (!rowPlan.hasMeasures && !columnPlan.hasMeasures) {
        columnPlan.levels << QLatin1String(MeasuresLevel);
        columnPlan.dimAt.push_back(-1);
        columnPlan.hasMeasures = true;
    }

    // One pass: each row adds its measures to every prefix pair.
    const std::vector<PivotRowFilter> filters = rowFilters(cube, m_excluded, m_filterNames);
    PivotTrie rowTrie, columnTrie;
    const std::size_t nm = measureFields.size();
    // Holds the nodes a row passes from the root down, hence one more than there are dimensions.
    std::vector<int> rowNodes(rowPlan.dims.size() + 1), columnNodes(columnPlan.dims.size() + 1);
    std::vector<double> values(nm);
    for (int row = 0; row < cube.rowCount(); ++row) {
        if (!rowPasses(filters, row))
            continue;
        rowNodes[0] = 0;
        for (std::size_t i = 0; i < rowPlan.dims.size(); ++i)
            rowNodes[i + 1] = rowTrie.child(rowNodes[i], rowPlan.dims[i]->rowIds[std::size_t(row)]);
        columnNodes[0] = 0;
        for (std::size_t i = 0; i < columnPlan.dims.size(); ++i)
            columnNodes[i + 1] = columnTrie.child(columnNodes[i], columnPlan.dims[i]->rowIds[std::size_t(row)]);
        for (std::size_t m = 0; m < nm; ++m)
            values[m] = cube.number(row, measureFields[m]);
        // Two row dimensions and one column dimension give 3 * 2 = 6 cells per row, from the
        // finest crossing up to the grand total. Totals are thus summed straight from the rows,
        // and collapsed nodes have theirs ready.
        for (int rn : rowNodes) {
            for (int cn : columnNodes) {
                const quint64 key = (quint64(quint32(rn)) << 32) | quint32(cn);
                auto it = r.m_cellIndex.find(key);
                if (it == r.m_cellIndex.end()) {
                    it = r.m_cellIndex.insert(key, int(r.m_cells.size()));
                    r.m_cells.push_back({std::vector<double>(nm, 0.0)});
                }
                // The reference is taken only after the push_back above, which may move the cells.
                std::vector<double> &sums = r.m_cells[std::size_t(*it)].sums;
                for (std::size_t m = 0; m < nm; ++m)
                    sums[m] += values[m];
            }
        }
    }
    // Sorting has to precede the writers, which take the children in list order.
    rowTrie.sort();
    columnTrie.sort();
    PivotLineWriter(rowPlan, rowTrie, *this, PivotAxis::Rows, r.measures, r.rows).write();
    PivotLineWriter(columnPlan, columnTrie, *this, PivotAxis::Columns, r.measures, r.columns).write();
    // Moved out only now, because the writers read the paths. drillRows() needs them to get from a
    // header line back to value ids.
    r.m_rowNodePaths = std::move(rowTrie.paths);
    r.m_columnNodePaths = std::move(columnTrie.paths);
    for (const PivotDimension *d : rowPlan.dims)
        r.m_rowDims << d->name;
    for (const PivotDimension *d : columnPlan.dims)
        r.m_columnDims << d->name;
    return r;
}

// Returns the indexes, in ascending order, of the rows behind one cell. The result must come from
// this cube with the same rows, as its paths hold value ids. Filters are taken from the slice as
// it is now. Lines outside the result give an empty list.
std::vector<int> PivotSlice::drillRows(const PivotCube &cube, const PivotResult &result, int row, int column) const
{
    std::vector<int> out;
    if (row < 0 || column < 0 || row >= int(result.rows.lines.size()) || column >= int(result.columns.lines.size()))
        return out;
    struct Match {
        const PivotDimension *dim;
        int id;
    };
    std::vector<Match> matches;
    auto addPath = [&](const QStringList &dims, const std::vector<int> &path) {
        // A total has a shorter path and so sets fewer conditions. At the grand total there are
        // none, and every row that passes the filters matches.
        for (std::size_t i = 0; i < path.size(); ++i)
            matches.push_back({cube.dimension(dims.at(int(i))), path[i]});
    };
    addPath(result.m_rowDims, result.m_rowNodePaths[std::size_t(result.rows.lines[std::size_t(row)].node)]);
    addPath(result.m_columnDims, result.m_columnNodePaths[std::size_t(result.columns.lines[std::size_t(column)].node)]);
    const std::vector<PivotRowFilter> filters = rowFilters(cube, m_excluded, m_filterNames);
    for (int i = 0; i < cube.rowCount(); ++i) {
        if (!rowPasses(filters, i))
            continue;
        // A dimension the cube no longer resolves comes as null and matches no row.
        if (std::all_of(matches.begin(), matches.end(),
                        [&](const Match &m) { return m.dim && m.dim->rowIds[std::size_t(i)] == m.id; }))
            out.push_back(i);
    }
    return out;
}

// --- layout -------------------------------------------------------------------------------

QByteArray PivotSlice::saveLayout() const
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("pivotSlice"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    auto axis = [&](const QString &name, const QStringList &levels, bool collapsed) {
        w.writeStartElement(name);
        if (collapsed)
            w.writeAttribute(QStringLiteral("collapsed"), QStringLiteral("all"));
        for (const QString &l : levels) {
            w.writeStartElement(QStringLiteral("field"));
            w.writeAttribute(QStringLiteral("name"), l);
            w.writeEndElement();
        }
        w.writeEndElement();
    };
    axis(QStringLiteral("rows"), m_rowLevels, m_rowsCollapsed);
    axis(QStringLiteral("columns"), m_columnLevels, m_columnsCollapsed);
    w.writeStartElement(QStringLiteral("measures"));
    for (const PivotMeasure &m : m_measures) {
        w.writeStartElement(QStringLiteral("measure"));
        w.writeAttribute(QStringLiteral("field"), m.field);
        w.writeAttribute(QStringLiteral("caption"), m.caption);
        if (!m.visible)
            w.writeAttribute(QStringLiteral("visible"), QStringLiteral("false"));
        w.writeEndElement();
    }
    w.writeEndElement();
    QStringList keys = m_excluded.keys();
    // Hash order is not stable, so filters, their texts and the toggles are sorted: the same slice
    // gives the same bytes.
    keys.sort();
    for (const QString &key : keys) {
        w.writeStartElement(QStringLiteral("filter"));
        // Saved in the spelling the filter was set with, not as the upper-case key.
        w.writeAttribute(QStringLiteral("field"), m_filterNames.value(key, key));
        QStringList texts = m_excluded.value(key).values();
        texts.sort();
        for (const QString &t : texts)
            w.writeTextElement(QStringLiteral("exclude"), t);
        w.writeEndElement();
    }
    QStringList toggled = m_toggled.values();
    toggled.sort();
    for (const QString &k : toggled) {
        // Undoes collapseKey(): the part before the first separator is the axis, the rest is the
        // path.
        const QString axisText = k.section(QChar(0x1e), 0, 0);
        const QStringList path = k.section(QChar(0x1e), 1).split(QChar(0x1f));
        w.writeStartElement(QStringLiteral("toggle"));
        w.writeAttribute(QStringLiteral("axis"), axisText);
        for (const QString &v : path)
            w.writeTextElement(QStringLiteral("value"), v);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

// Reads into a fresh slice and throws mrl::Error on malformed XML, a wrong root element, or a
// field or measure without a name. On a throw this slice keeps its former state. Unknown elements
// are skipped.
void PivotSlice::loadLayout(const QByteArray &xml)
{
    PivotSlice s;
    QXmlStreamReader r(xml);
    auto fail = [](const QString &why) {
        throw mrl::Error(QStringLiteral("Неверный макет сводной таблицы: %1").arg(why));
    };
    if (!r.readNextStartElement() || r.name() != QLatin1String("pivotSlice"))
        fail(r.hasError() ? r.errorString() : QStringLiteral("нет элемента pivotSlice"));
    while (r.readNextStartElement()) {
        const auto name = r.name();
        if (name == QLatin1String("rows") || name == QLatin1String("columns")) {
            const bool rows = name == QLatin1String("rows");
            (rows ? s.m_rowsCollapsed : s.m_columnsCollapsed) =
                r.attributes().value(QLatin1String("collapsed")) == QLatin1String("all");
            QStringList &levels = rows ? s.m_rowLevels : s.m_columnLevels;
            while (r.readNextStartElement()) {
                if (r.name() == QLatin1String("field")) {
                    const QString f = r.attributes().value(QLatin1String("name")).toString();
                    if (f.isEmpty())
                        fail(QStringLiteral("поле без имени"));
                    levels << f;
                }
                // Each child has to be read to its end; otherwise the next readNextStartElement()
                // would go down into it instead of on to its sibling.
                r.skipCurrentElement();
            }
        } else if (name == QLatin1String("measures")) {
            while (r.readNextStartElement()) {
                if (r.name() == QLatin1String("measure")) {
                    const auto a = r.attributes();
                    // Only the exact text "false" hides a measure, so a missing attribute means
                    // visible, which is how saveLayout() writes it.
                    PivotMeasure m{a.value(QLatin1String("field")).toString(),
                                   a.value(QLatin1String("caption")).toString(),
                                   a.value(QLatin1String("visible")) != QLatin1String("false")};
                    if (m.field.isEmpty())
                        fail(QStringLiteral("показатель без поля"));
                    if (m.caption.isEmpty())
                        m.caption = m.field;
                    s.m_measures << m;
                }
                r.skipCurrentElement();
            }
        } else if (name == QLatin1String("filter")) {
            const QString field = r.attributes().value(QLatin1String("field")).toString();
            QSet<QString> texts;
            while (r.readNextStartElement()) {
                if (r.name() == QLatin1String("exclude"))
                    texts.insert(r.readElementText());
                else
                    r.skipCurrentElement();
            }
            // Goes through the setter, which keeps the two filter hashes in step and drops a
            // filter without texts.
            if (!field.isEmpty())
                s.setExcludedValues(field, texts);
        } else if (name == QLatin1String("toggle")) {
            const QString axis = r.attributes().value(QLatin1String("axis")).toString();
            QStringList path;
            while (r.readNextStartElement()) {
                if (r.name() == QLatin1String("value"))
                    path << r.readElementText();
                else
                    r.skipCurrentElement();
            }
            // The key is inserted directly and not through setCollapsed(): the file lists
            // exceptions, and their meaning must not depend on whether the axis element came
            // earlier or later.
            if (axis == QLatin1String("rows") || axis == QLatin1String("columns"))
                s.m_toggled.insert(collapseKey(axis == QLatin1String("rows") ? PivotAxis::Rows : PivotAxis::Columns, path));
        } else {
            r.skipCurrentElement();
        }
    }
    // The loops above end in the same way at a closing tag and at an error, so broken or cut-off
    // XML shows up only here.
    if (r.hasError())
        fail(r.errorString());
    *this = std::move(s);
}

} // namespace mrl::pivot
