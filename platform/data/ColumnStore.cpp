/*
 * Keeps rows as typed columns. A value enters through set() or a typed setter, which makes room in
 * the column's arrays, writes the value and then marks it in the state byte. Readers look at that
 * byte first: it decides whether the typed array, the raw hash or nothing is read. States grow
 * ahead of the rows, value arrays only from the first stored value on. States, numbers and texts
 * lie in one Slab and are freed with it, while date-times and byte arrays own their memory. Row
 * and column numbers are not checked, so callers must keep them in range.
 */
#include "platform/data/ColumnStore.h"

#include "platform/data/DataProvider.h"

#include <cstdlib>
#include <limits>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace mrl::data {

// --- Slab ---------------------------------------------------------------------

namespace {

// Serves as the size from which chunks are aligned for huge pages, as the unit they are rounded up
// to and as the limit where chunk sizes stop doubling.
constexpr std::size_t HugePage = 2 * 1024 * 1024;

} // namespace

Slab::~Slab() { release(); }

// The chunks change owner but not address, so pointers handed out before the move stay valid;
// moving a ColumnStore relies on this. The source is emptied so that its destructor frees nothing.
Slab::Slab(Slab &&other) noexcept
    : m_chunks(std::move(other.m_chunks)), m_size(other.m_size), m_used(other.m_used), m_next(other.m_next)
{
    other.m_chunks.clear();
    other.m_size = other.m_used = 0;
}

Slab &Slab::operator=(Slab &&other) noexcept
{
    // Without this check a self-assignment would free the chunks it is about to keep.
    if (this != &other) {
        release();
        m_chunks = std::move(other.m_chunks);
        m_size = other.m_size;
        m_used = other.m_used;
        m_next = other.m_next;
        other.m_chunks.clear();
        other.m_size = other.m_used = 0;
    }
    return *this;
}

void Slab::release() noexcept
{
    for (char *c : m_chunks)
        std::free(c);
    m_chunks.clear();
    m_size = m_used = 0;
}

// Cuts the next piece from the last chunk, or starts a new chunk if the rest is too small; that
// rest is then left unused. Chunk sizes run 4096, 8192 and so on up to 2 MB, and a larger request
// gets a chunk of its own size. Throws std::bad_alloc when the system has no memory.
void *Slab::allocate(std::size_t bytes)
{
    // Rounds up to a multiple of 16, which keeps the next piece aligned too: 20 becomes 35 and,
    // with the low four bits cleared, 32.
    bytes = (bytes + 15) & ~std::size_t(15);
    if (m_chunks.empty() || m_size - m_used < bytes) {
        std::size_t size = std::max(bytes, m_next);
        m_next = std::min(HugePage, m_next * 2);
        char *chunk = nullptr;
        if (size >= HugePage) {
            // aligned_alloc wants a size that is a multiple of the alignment: a request of 3 MB
            // takes 4 MB.
            size = (size + HugePage - 1) / HugePage * HugePage;
            chunk = static_cast<char *>(std::aligned_alloc(HugePage, size));
#ifdef __linux__
            if (chunk)
                madvise(chunk, size, MADV_HUGEPAGE); // a hint; a refusal is harmless
#endif
        } else {
            chunk = static_cast<char *>(std::malloc(size));
        }
        if (!chunk)
            throw std::bad_alloc();
        // From here on the sizes describe the new chunk; earlier ones are kept only to be freed.
        m_chunks.push_back(chunk);
        m_size = size;
        m_used = 0;
    }
    void *p = m_chunks.back() + m_used;
    m_used += bytes;
    return p;
}

// --- text -----------------------------------------------------------------------

namespace {

// Bytes after the first in a UTF-8 sequence have the form 10xxxxxx.
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// UTF-8 to UTF-16 into Out (room for Bytes units); returns the units
// written. A byte that does not start a valid sequence becomes U+FFFD. The
// engine hands out text as UTF-8, and this loop is much of what a large read
// spends (Qt's general decoder is twice as slow on such short texts).
qsizetype decodeUtf8(const unsigned char *s, qsizetype n, char16_t *out)
{
    char16_t *o = out;
    qsizetype i = 0;
    while (i < n) {
        const unsigned c = s[i];
        if (c < 0x80) {
            *o++ = char16_t(c);
            ++i;
            continue;
        }
        // Starts at 0xC2 because 0xC0 and 0xC1 could only encode ASCII in two bytes. Example: D0
        // 94 gives (0x10 << 6) | 0x14 = U+0414.
        if (c >= 0xC2 && c < 0xE0 && i + 1 < n && continuation(s[i + 1])) {
            *o++ = char16_t(((c & 0x1F) << 6) | (s[i + 1] & 0x3F));
            i += 2;
            continue;
        }
        if ((c & 0xF0) == 0xE0 && i + 2 < n && continuation(s[i + 1]) && continuation(s[i + 2])) {
            const unsigned cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            // Refuses values that fit a shorter sequence, and surrogates, which are no characters
            // by themselves. A refused sequence falls through to the replacement at the end of the
            // loop.
            if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
                *o++ = char16_t(cp);
                i += 3;
                continue;
            }
        }
        if ((c & 0xF8) == 0xF0 && i + 3 < n && continuation(s[i + 1]) && continuation(s[i + 2])
            && continuation(s[i + 3])) {
            unsigned cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6)
                | (s[i + 3] & 0x3F);
            if (cp >= 0x10000 && cp <= 0x10FFFF) {
                // Split into a surrogate pair: U+1F600 less 0x10000 is 0xF600, which gives D83D
                // and DE00. Four bytes become two units, so the output still never outgrows the
                // input.
                cp -= 0x10000;
                *o++ = char16_t(0xD800 + (cp >> 10));
                *o++ = char16_t(0xDC00 + (cp & 0x3FF));
                i += 4;
                continue;
            }
        }
        *o++ = char16_t(0xFFFD);
        // Only one byte is skipped, so decoding picks up again at the next valid start. A text cut
        // off after E2 82 therefore ends in two U+FFFD.
        ++i;
    }
    return o - out;
}

} // namespace

// Returns room for at least this many units in one piece, but takes none of it: until commitText()
// is called, the next call may return the same place. A block too small for the request is left
// with its rest unused.
char16_t *ColumnStore::reserveText(qsizetype units)
{
    if (!m_textBlock || m_textSize - m_textUsed < units) {
        const qsizetype size = std::max(units, m_textNext);
        m_textBlock = static_cast<char16_t *>(m_slab.allocate(std::size_t(size) * sizeof(char16_t)));
        m_textSize = size;
        m_textUsed = 0;
        // Text blocks double from 1024 units up to 524,288, which is 1 MB; a longer single text
        // gets a block of its own length.
        m_textNext = std::min<qsizetype>(HugePage / sizeof(char16_t) / 2, m_textNext * 2);
    }
    return m_textBlock + m_textUsed;
}

// Copies the text into the store, so the caller's string may go away. The place of a replaced text
// is not reused: it stays taken until the store is freed.
const char16_t *ColumnStore::addText(QStringView text)
{
    // Empty texts are many in reports (a column most rows leave blank): they
    // share one place, read as an empty text that is not null.
    static constexpr char16_t empty[1] = {};
    if (text.isEmpty())
        return empty;
    char16_t *out = reserveText(text.size());
    std::copy(text.utf16(), text.utf16() + text.size(), out);
    commitText(text.size());
    return out;
}

// --- columns --------------------------------------------------------------------

ColumnStore::Kind ColumnStore::kindOf(FieldType type)
{
    // Date belongs to the integers as a Julian day, while DateTime has a kind of its own. A new
    // field type needs a case here, or it falls to the texts below.
    switch (type) {
    case FieldType::Integer:
    case FieldType::Int64:
    case FieldType::Fixed4:
    case FieldType::Bool:
    case FieldType::Date:
        return Kind::Integers;
    case FieldType::Float:
    case FieldType::Currency:
        return Kind::Reals;
    case FieldType::String:
    case FieldType::Memo:
        return Kind::Texts;
    case FieldType::DateTime:
        return Kind::Stamps;
    case FieldType::Blob:
        return Kind::Blobs;
    }
    return Kind::Texts;
}

ColumnStore::ColumnStore(const std::vector<FieldType> &types)
{
    m_columns.resize(types.size());
    for (std::size_t i = 0; i < types.size(); ++i) {
        m_columns[i].type = types[i];
        m_columns[i].kind = kindOf(types[i]);
    }
}

void ColumnStore::growTo(qsizetype capacity)
{
    // The values of rows not stored yet are never read; only their state
    // (null) is filled in. A column whose values were never set gets its
    // value arrays with its first value.
    for (Column &c : m_columns) {
        c.state.growTo(capacity, Null, m_slab);
        // Columns without values are passed over; needValues() later brings them to the full
        // capacity in one go.
        if (c.valueCapacity > 0)
            growValues(c, capacity);
    }
    m_capacity = capacity;
}

// Stored values survive growth. Texts and lengths must grow together, as a text is read through
// both.
void ColumnStore::growValues(Column &c, qsizetype capacity)
{
    switch (c.kind) {
    // Read only where a state says they were stored: left unset.
    case Kind::Integers: c.integers.growUnset(capacity, m_slab); break;
    case Kind::Reals: c.reals.growUnset(capacity, m_slab); break;
    case Kind::Texts:
        c.texts.growUnset(capacity, m_slab);
        c.lengths.growUnset(capacity, m_slab);
        break;
    case Kind::Stamps: c.stamps.growTo(capacity); break;
    case Kind::Blobs: c.blobs.growTo(capacity); break;
    }
    c.valueCapacity = capacity;
}

void ColumnStore::reserve(qsizetype rows)
{
    if (rows > m_capacity)
        growTo(rows);
}

void ColumnStore::appendRow()
{
    // Rows past m_rows are nulls already; room is made in steps.
    if (m_rows == m_capacity) {
        // Capacity doubles from 16 up to one block of 8192 rows and then grows a block at a time:
        // 16, 32 ... 8192, 16384, 24576. Up to the first block, growth copies what is stored;
        // after it, full blocks stay where they are.
        const qsizetype block = PodBlocks<quint8>::BlockRows;
        growTo(m_capacity < block ? std::min(block, std::max<qsizetype>(16, m_capacity * 2))
                                  : m_capacity + block);
    }
    ++m_rows;
}

// The copy shares no slab memory with this store, so either may be changed or destroyed first.
// Only texts still in use are copied, so places taken by replaced texts are not carried over.
ColumnStore ColumnStore::clone() const
{
    std::vector<FieldType> types;
    types.reserve(m_columns.size());
    for (const Column &c : m_columns)
        types.push_back(c.type);
    ColumnStore copy(types);
    copy.reserve(m_rows);
    copy.m_rows = m_rows;
    // Numbers and states block by block; texts into the copy's own memory.
    // A column that never held a value gets no value arrays in the copy either.
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const Column &from = m_columns[i];
        Column &to = copy.m_columns[i];
        to.state.copyFrom(from.state, m_rows, copy.m_slab);
        to.raw = from.raw;
        if (from.valueCapacity == 0)
            continue;
        // Makes the arrays before anything is written: the texts, stamps and blobs below are
        // assigned by index.
        copy.needValues(to);
        switch (from.kind) {
        case Kind::Integers: to.integers.copyFrom(from.integers, m_rows, copy.m_slab); break;
        case Kind::Reals: to.reals.copyFrom(from.reals, m_rows, copy.m_slab); break;
        case Kind::Texts:
            to.lengths.copyFrom(from.lengths, m_rows, copy.m_slab);
            // Rows in another state have no valid text pointer, so the state is asked before the
            // text is read.
            for (qsizetype row = 0; row < m_rows; ++row)
                if (from.state[row] == Value)
                    to.texts[row] = copy.addText(text(from, row));
            break;
        case Kind::Stamps:
            for (qsizetype row = 0; row < m_rows; ++row)
                to.stamps[row] = from.stamps[row];
            break;
        case Kind::Blobs:
            for (qsizetype row = 0; row < m_rows; ++row)
                to.blobs[row] = from.blobs[row];
            break;
        }
    }
    return copy;
}

// Builds the variant from the typed array, with a type that follows the field. The raw check comes
// before the switch because the array holds nothing meaningful for a raw value.
QVariant ColumnStore::value(qsizetype row, int column) const
{
    const Column &c = m_columns[std::size_t(column)];
    const quint8 s = c.state[row];
    if (s == Null)
        return QVariant();
    if (s == Raw)
        return c.raw.value(row);
    switch (c.kind) {
    case Kind::Integers: {
        const qint64 v = c.integers[row];
        switch (c.type) {
        case FieldType::Bool:
            return QVariant(v != 0);
        case FieldType::Date:
            return QVariant(QDate::fromJulianDay(v));
        case FieldType::Integer:
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                return QVariant(int(v));
            // An Integer field can hold more than an int: 3,000,000,000 comes back as a 64-bit
            // number, not cut down.
            return QVariant(qlonglong(v));
        default:
            return QVariant(qlonglong(v));
        }
    }
    case Kind::Reals:
        return QVariant(c.reals[row]);
    case Kind::Texts:
        return QVariant(text(c, row).toString());
    case Kind::Stamps:
        return QVariant(c.stamps[row]);
    case Kind::Blobs:
        return QVariant(c.blobs[row]);
    }
    return QVariant();
}

double ColumnStore::number(qsizetype row, int column) const
{
    const Column &c = m_columns[std::size_t(column)];
    const quint8 s = c.state[row];
    if (s == Null)
        return 0;
    if (s == Value) {
        if (c.kind == Kind::Reals)
            return c.reals[row];
        // Dates are left out because their stored number is a Julian day, while the variant of a
        // date converts to 0 as a double.
        if (c.kind == Kind::Integers && c.type != FieldType::Date)
            return double(c.integers[row]);
    }
    return value(row, column).toDouble();
}

// Compares exactly, with regard to case, unlike compare(). A null counts as equal to the empty
// text.
bool ColumnStore::textEquals(qsizetype row, int column, QStringView text) const
{
    const Column &c = m_columns[std::size_t(column)];
    const quint8 s = c.state[row];
    if (s == Null)
        return text.isEmpty();
    if (s == Value && c.kind == Kind::Texts)
        return this->text(c, row) == text;
    return value(row, column).toString() == text;
}

// Must take the same three paths as textEquals(), or equal values could land in different hash
// buckets. Qt hashes a QString and a QStringView of the same characters alike.
size_t ColumnStore::textHash(qsizetype row, int column) const
{
    const Column &c = m_columns[std::size_t(column)];
    const quint8 s = c.state[row];
    if (s == Null)
        return qHash(QStringView());
    if (s == Value && c.kind == Kind::Texts)
        return qHash(this->text(c, row));
    return qHash(value(row, column).toString());
}

// Searches the given row numbers from position From on and returns the position in that list, not
// the row number.
qsizetype ColumnStore::findText(int column, const qsizetype *rows, qsizetype from, qsizetype count,
                                QStringView text) const
{
    const Column &c = m_columns[std::size_t(column)];
    // The empty text has to go this way: nulls match it, and the fast loop below would read the
    // character at index -1.
    if (c.kind != Kind::Texts || text.isEmpty()) {
        for (qsizetype i = from; i < count; ++i)
            if (textEquals(rows[i], column, text))
                return i;
        return -1;
    }
    // A null or raw value is never equal to a text that is not empty.
    // Codes of one length differ mostly at their end: the last character
    // first, the whole text only where it is the same.
    const qsizetype last = text.size() - 1;
    const char16_t end = text.utf16()[last];
    for (qsizetype i = from; i < count; ++i) {
        const qsizetype row = rows[i];
        const quint8 s = c.state[row];
        if (s == Value) {
            // The length is compared first, which also makes reading the character at Last valid.
            // For a five-character text, index 4 is checked before the other characters.
            if (c.lengths[row] == text.size() && c.texts[row][last] == end && this->text(c, row) == text)
                return i;
        } else if (s == Raw && value(row, column).toString() == text) {
            return i;
        }
    }
    return -1;
}

// Stores the value in the typed array if its type fits the column, and otherwise raw. Types are
// matched strictly, without conversion: an int given to a Float column stays raw and comes back as
// an int. Replacing a raw value drops its hash entry through setState().
void ColumnStore::set(qsizetype row, int column, QVariant &&value)
{
    Column &c = m_columns[std::size_t(column)];
    if (value.isNull()) {
        setState(c, row, Null);
        // The value arrays may not exist yet, since storing nulls does not create them. Clearing
        // the old date-time or byte array gives up its memory now; the other kinds hold nothing of
        // their own.
        if (row < c.valueCapacity) {
            if (c.kind == Kind::Stamps)
                c.stamps[row] = QDateTime();
            else if (c.kind == Kind::Blobs)
                c.blobs[row] = QByteArray();
        }
        return;
    }
    needValues(c);
    // The type of the variant itself decides, not what it could be converted to.
    const int id = value.metaType().id();
    bool fits = false;
    switch (c.kind) {
    case Kind::Integers:
        if (c.type == FieldType::Date) {
            if (id == QMetaType::QDate && value.toDate().isValid()) {
                c.integers[row] = value.toDate().toJulianDay();
                fits = true;
            }
        } else if (c.type == FieldType::Bool) {
            if (id == QMetaType::Bool) {
                c.integers[row] = value.toBool() ? 1 : 0;
                fits = true;
            }
        } else if (id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt
                   || id == QMetaType::Short || id == QMetaType::UShort || id == QMetaType::Long
                   || id == QMetaType::ULong || id == QMetaType::Char || id == QMetaType::SChar
                   || id == QMetaType::UChar
                   || (id == QMetaType::ULongLong
                       && value.toULongLong() <= quint64(std::numeric_limits<qint64>::max()))) {
            // Unsigned 64-bit values arrive here only up to the largest qint64; greater ones would
            // turn negative and are kept raw instead.
            c.integers[row] = value.toLongLong();
            fits = true;
        }
        break;
    case Kind::Reals:
        if (id == QMetaType::Double || id == QMetaType::Float) {
            c.reals[row] = value.toDouble();
            fits = true;
        }
        break;
    case Kind::Texts:
        if (id == QMetaType::QString) {
            // Reads the string inside the variant in place, which saves making a QString only to
            // copy it into the slab.
            const QString *t = static_cast<const QString *>(value.constData());
            c.texts[row] = addText(*t);
            c.lengths[row] = qint32(t->size());
            fits = true;
        }
        break;
    case Kind::Stamps:
        if (id == QMetaType::QDateTime) {
            c.stamps[row] = value.toDateTime();
            fits = true;
        }
        break;
    case Kind::Blobs:
        if (id == QMetaType::QByteArray) {
            c.blobs[row] = value.toByteArray();
            fits = true;
        }
        break;
    }
    if (fits) {
        setState(c, row, Value);
        return;
    }
    // The hash entry is written before the state that points to it, and replaces an earlier raw
    // value of the row.
    c.raw.insert(row, std::move(value));
    setState(c, row, Raw);
}

// For text columns only: unlike set(), the typed setters do not check the column's kind. An empty
// view is stored as an empty text, not as a null.
void ColumnStore::setText(qsizetype row, int column, QStringView value)
{
    Column &c = m_columns[std::size_t(column)];
    needValues(c);
    c.texts[row] = addText(value);
    c.lengths[row] = qint32(value.size());
    setState(c, row, Value);
}

void ColumnStore::setTextUtf8(qsizetype row, int column, const char *utf8, qsizetype bytes)
{
    Column &c = m_columns[std::size_t(column)];
    needValues(c);
    // UTF-8 never needs more UTF-16 units than it has bytes.
    char16_t *out = reserveText(bytes);
    const qsizetype used = decodeUtf8(reinterpret_cast<const unsigned char *>(utf8), bytes, out);
    // Takes only what the decoder wrote: ten bytes of two-byte letters reserve ten units and use
    // five, and the next text starts right after them.
    commitText(used);
    c.texts[row] = out;
    c.lengths[row] = qint32(used);
    setState(c, row, Value);
}

void ColumnStore::setDate(qsizetype row, int column, const QDate &value)
{
    Column &c = m_columns[std::size_t(column)];
    needValues(c);
    c.integers[row] = value.toJulianDay();
    // An invalid date becomes null; the number written above is then never read.
    setState(c, row, value.isValid() ? Value : Null);
}

void ColumnStore::setDateTime(qsizetype row, int column, QDateTime &&value)
{
    Column &c = m_columns[std::size_t(column)];
    needValues(c);
    // Asked before the move, after which the argument no longer has a dependable value.
    const bool valid = value.isValid();
    c.stamps[row] = std::move(value);
    setState(c, row, valid ? Value : Null);
}

std::vector<QVariant> ColumnStore::rowValues(qsizetype row) const
{
    std::vector<QVariant> values;
    values.reserve(m_columns.size());
    for (int c = 0; c < columns(); ++c)
        values.push_back(value(row, c));
    return values;
}

// Moves the values in column by column. With fewer values than columns the remaining columns keep
// what they had; surplus values are ignored.
void ColumnStore::setRow(qsizetype row, std::vector<QVariant> &&values)
{
    for (int c = 0; c < columns() && c < int(values.size()); ++c)
        set(row, c, std::move(values[std::size_t(c)]));
}

// Makes every value null but keeps the row, so row numbers and the row count stay as they are.
void ColumnStore::clearRow(qsizetype row)
{
    for (int c = 0; c < columns(); ++c)
        set(row, c, QVariant());
}

namespace {

// Needs nothing but operator<, so one function serves numbers, date-times and byte arrays.
template <typename T>
int order(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

// Gives -1, 0 or 1. Two nulls are equal, and a null comes before anything else, raw values
// included.
int ColumnStore::compare(int column, qsizetype a, qsizetype b) const
{
    const Column &c = m_columns[std::size_t(column)];
    const quint8 sa = c.state[a];
    const quint8 sb = c.state[b];
    if (sa == Null || sb == Null)
        return sa == sb ? 0 : (sa == Null ? -1 : 1);
    // One raw side is enough to compare both as variants, because a raw value has no entry in the
    // typed array.
    if (sa == Raw || sb == Raw)
        return compareValues(c.type, value(a, column), value(b, column));
    switch (c.kind) {
    case Kind::Integers:
        return order(c.integers[a], c.integers[b]);
    case Kind::Reals:
        return order(c.reals[a], c.reals[b]);
    case Kind::Texts: {
        // Texts that differ only in case give 0 here though textEquals() tells them apart, so a 0
        // does not prove that they are the same text.
        const int r = text(c, a).compare(text(c, b), Qt::CaseInsensitive);
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    case Kind::Stamps:
        return order(c.stamps[a], c.stamps[b]);
    case Kind::Blobs:
        return order(c.blobs[a], c.blobs[b]);
    }
    return 0;
}

} // namespace mrl::data
