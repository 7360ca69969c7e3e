#pragma once
// The stored rows of a data set, column by column: each field's values in an
// array of their own type (integers, Booleans and dates as 64-bit numbers,
// floating point as doubles, text as UTF-16 in shared chunks, date-times as
// QDateTime), with one state byte per value for null. A list of 100,000
// rows of 20 fields then takes about half the memory of one QVariant per
// value, with no heap block per text, and a value is found in O(1).
//
// Loading a large select is bound by the fresh memory it touches, so the
// store takes its memory in chunks that grow from 4 KB to 2 MB and asks the
// system for huge pages on the large ones (one page fault per 2 MB instead
// of one per 4 KB); everything is freed with the store. A value a provider
// gave that does not fit the field's type is kept as it came, beside the
// column, so nothing read is lost.

#include "platform/data/Field.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

namespace mrl::data {

// Memory handed out in order and freed all at once.
class Slab {
public:
    Slab() = default;
    ~Slab();
    Slab(Slab &&other) noexcept;
    Slab &operator=(Slab &&other) noexcept;
    Slab(const Slab &) = delete;
    Slab &operator=(const Slab &) = delete;

    // Bytes aligned to 16.
    void *allocate(std::size_t bytes);

private:
    void release() noexcept;

    std::vector<char *> m_chunks; // from malloc or aligned_alloc: both go to free

    std::size_t m_size = 0; // of the last chunk
    std::size_t m_used = 0;
    std::size_t m_next = 4096;
};

// Values of one trivially copyable type in blocks of BlockRows taken from a
// slab: the first block grows (small data sets stay small), later ones are
// taken whole, so a large read never copies what it already stored.
template <typename T>
class PodBlocks {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    static constexpr qsizetype BlockRows = 8192;

    // Rows are never negative: the block and the place in it by shift and mask.
    T &operator[](qsizetype i) { return m_blocks[std::size_t(i) / BlockRows][std::size_t(i) % BlockRows]; }
    const T &operator[](qsizetype i) const { return m_blocks[std::size_t(i) / BlockRows][std::size_t(i) % BlockRows]; }

    // Makes room for Capacity values; the new ones are Fill.
    void growTo(qsizetype capacity, T fill, Slab &slab) { grow(capacity, &fill, slab); }
    // The same, the new values left unset: for values read only where a
    // state says they were stored (a column never stored into then costs
    // no writing at all).
    void growUnset(qsizetype capacity, Slab &slab) { grow(capacity, nullptr, slab); }
    // The first Rows values of Other, block by block (room made first).
    void copyFrom(const PodBlocks &other, qsizetype rows, Slab &slab)
    {
        grow(rows, nullptr, slab);
        for (qsizetype start = 0; start < rows; start += BlockRows)
            std::memcpy(static_cast<void *>(&(*this)[start]), &other[start], std::size_t(std::min(BlockRows, rows - start)) * sizeof(T));
    }

private:
    void grow(qsizetype capacity, const T *fill, Slab &slab)
    {
        while (m_capacity < capacity) {
            if (m_capacity < BlockRows) {
                const qsizetype size = std::min(BlockRows, std::max(capacity, m_capacity * 2));
                T *block = static_cast<T *>(slab.allocate(std::size_t(size) * sizeof(T)));
                if (m_capacity > 0)
                    std::memcpy(static_cast<void *>(block), m_blocks.front(), std::size_t(m_capacity) * sizeof(T));
                if (fill)
                    std::fill(block + m_capacity, block + size, *fill);
                if (m_blocks.empty())
                    m_blocks.push_back(block);
                else
                    m_blocks.front() = block;
                m_capacity = size;
            } else {
                T *block = static_cast<T *>(slab.allocate(std::size_t(BlockRows) * sizeof(T)));
                if (fill)
                    std::fill(block, block + BlockRows, *fill);
                m_blocks.push_back(block);
                m_capacity += BlockRows;
            }
        }
    }

    std::vector<T *> m_blocks;
    qsizetype m_capacity = 0;
};

// The same for values with their own copy and destruction (QDateTime,
// QByteArray), in ordinary vectors.
template <typename T>
class Blocks {
public:
    static constexpr qsizetype BlockRows = 8192;

    T &operator[](qsizetype i) { return m_blocks[std::size_t(i) / BlockRows][std::size_t(i) % BlockRows]; }
    const T &operator[](qsizetype i) const
    {
        return m_blocks[std::size_t(i) / BlockRows][std::size_t(i) % BlockRows];
    }
    void growTo(qsizetype capacity)
    {
        while (size() < capacity) {
            if (m_blocks.empty() || qsizetype(m_blocks.back().size()) == BlockRows)
                m_blocks.emplace_back();
            const qsizetype start = qsizetype(m_blocks.size() - 1) * BlockRows;
            m_blocks.back().resize(std::size_t(std::min(BlockRows, capacity - start)));
        }
    }

private:
    qsizetype size() const
    {
        return m_blocks.empty() ? 0 : qsizetype(m_blocks.size() - 1) * BlockRows + qsizetype(m_blocks.back().size());
    }
    std::vector<std::vector<T>> m_blocks;
};

class ColumnStore {
public:
    ColumnStore() = default;
    explicit ColumnStore(const std::vector<FieldType> &types);
    ColumnStore(ColumnStore &&) noexcept = default;
    ColumnStore &operator=(ColumnStore &&) noexcept = default;

    int columns() const { return int(m_columns.size()); }
    qsizetype rows() const { return m_rows; }
    FieldType type(int column) const { return m_columns[std::size_t(column)].type; }
    // A store of the same columns holding copies of these rows' values.
    ColumnStore clone() const;
    void reserve(qsizetype rows);

    // A new row of nulls at the end.
    void appendRow();

    QVariant value(qsizetype row, int column) const;
    // value(row, column).toDouble(), read in place for number columns.
    double number(qsizetype row, int column) const;
    // value(row, column).toString() == text, without making the string.
    bool textEquals(qsizetype row, int column, QStringView text) const;
    // The first of Rows[From..Count) whose value equals Text as textEquals
    // sees it, or -1: one tight loop for a search over many rows.
    qsizetype findText(int column, const qsizetype *rows, qsizetype from, qsizetype count, QStringView text) const;
    // qHash of the value's text as textEquals compares it (a null as the
    // empty text): equal texts hash alike.
    size_t textHash(qsizetype row, int column) const;
    bool isNull(qsizetype row, int column) const { return m_columns[std::size_t(column)].state[row] == Null; }
    // Value in its storage form (see storageValue); anything else is kept raw.
    void set(qsizetype row, int column, QVariant &&value);

    // Typed stores for loaders that have the value in the column's own type.
    // In line: loaders call these for every value they read.
    void setInteger(qsizetype row, int column, qint64 value)
    {
        Column &c = m_columns[std::size_t(column)];
        needValues(c);
        c.integers[row] = value;
        setState(c, row, Value);
    }
    void setReal(qsizetype row, int column, double value)
    {
        Column &c = m_columns[std::size_t(column)];
        needValues(c);
        c.reals[row] = value;
        setState(c, row, Value);
    }
    void setText(qsizetype row, int column, QStringView value);
    // UTF-8 bytes, decoded straight into the store.
    void setTextUtf8(qsizetype row, int column, const char *utf8, qsizetype bytes);
    void setDate(qsizetype row, int column, const QDate &value);
    void setDateTime(qsizetype row, int column, QDateTime &&value);

    // All values of a row, in column order, and back.
    std::vector<QVariant> rowValues(qsizetype row) const;
    void setRow(qsizetype row, std::vector<QVariant> &&values);
    void clearRow(qsizetype row);

    // Order of two rows by one column: nulls first, text without regard to case.
    int compare(int column, qsizetype a, qsizetype b) const;

private:
    enum State : quint8 { Value = 0, Null = 1, Raw = 2 };
    enum class Kind { Integers, Reals, Texts, Stamps, Blobs };

    struct Column {
        FieldType type = FieldType::String;
        Kind kind = Kind::Texts;
        PodBlocks<quint8> state;
        PodBlocks<qint64> integers;       // Integer, Int64, Bool (0/1), Date (Julian day)
        PodBlocks<double> reals;          // Float, Currency
        PodBlocks<const char16_t *> texts; // String, Memo: UTF-16 in the slab
        PodBlocks<qint32> lengths;
        Blocks<QDateTime> stamps;         // DateTime
        Blocks<QByteArray> blobs;         // Blob
        QHash<qsizetype, QVariant> raw;
        // Rows the value arrays have room for: none until a value is first
        // stored, so a column no row sets (a calculated one during a load)
        // costs only its states.
        qsizetype valueCapacity = 0;
    };

    static Kind kindOf(FieldType type);
    void setState(Column &c, qsizetype row, State state)
    {
        quint8 &s = c.state[row];
        if (s == Raw && state != Raw)
            c.raw.remove(row);
        s = state;
    }
    void growTo(qsizetype capacity);
    void growValues(Column &c, qsizetype capacity);
    // Room in the value arrays of C for every row the store has room for.
    void needValues(Column &c)
    {
        if (c.valueCapacity < m_capacity)
            growValues(c, m_capacity);
    }
    // Room for Units characters of text; commitText() takes what was used.
    char16_t *reserveText(qsizetype units);
    void commitText(qsizetype used) { m_textUsed += used; }
    const char16_t *addText(QStringView text);

    QStringView text(const Column &c, qsizetype row) const
    {
        return QStringView(c.texts[row], c.lengths[row]);
    }

    std::vector<Column> m_columns;
    qsizetype m_rows = 0;
    qsizetype m_capacity = 0;
    Slab m_slab;
    char16_t *m_textBlock = nullptr;
    qsizetype m_textSize = 0;
    qsizetype m_textUsed = 0;
    qsizetype m_textNext = 1024;
};

} // namespace mrl::data
