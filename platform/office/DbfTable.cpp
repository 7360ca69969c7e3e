/*
 * Writes, reads and changes in place dBASE and FoxPro tables, together with their memo files. The
 * writer's setters fill one fixed-length row, appendRow() moves it to a buffer, and closing adds
 * the end mark and rewrites the header with the final row count. The reader maps the table, checks
 * its header against the file size once, and then decodes single fields from the current row,
 * which next() or seek() has to set first. Tables are locked when opened, shared for reading and
 * exclusive for changing, and a lock already held elsewhere is an error rather than a wait.
 */
#include "platform/office/DbfTable.h"

#include "platform/base/Errors.h"
#include "platform/base/ByteEncoder.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace mrl::office {

using codepage::ByteEncoder;
namespace {

constexpr int DbfHeaderSize = 32;
constexpr int DbfDescriptorSize = 32;
constexpr char DbfHeaderEnd = 0x0D;
constexpr char DbfFileEnd = 0x1A;
// Rows and memos are collected in memory up to this size, 256 KiB, before they are written.
constexpr qsizetype DbfFlushBytes = 1 << 18;

QString dbfQuoted(const QString &path)
{
    return QStringLiteral("\"%1\"").arg(path);
}

// Open-file-description locks: they conflict between two opens of the same
// process as well, and with the record locks other programs take.
bool dbfLock(QFile &file, short type)
{
    // The zeroed fields matter: length 0 from the start covers the whole file however far it
    // grows, and this kind of lock requires a zero process id. The call does not wait, and the
    // lock lasts until the file is closed.
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return ::fcntl(file.handle(), F_OFD_SETLK, &lock) == 0;
}

const char *dbfCodecName(DbfCodePage cp)
{
    switch (cp) {
    case DbfCodePage::Cp437: return "IBM437";
    case DbfCodePage::Cp850: return "IBM850";
    case DbfCodePage::Cp1252: return "windows-1252";
    case DbfCodePage::Cp866:
    case DbfCodePage::Cp866Fox: return "IBM866";
    case DbfCodePage::Cp852: return "IBM852";
    case DbfCodePage::Cp865: return "IBM865";
    case DbfCodePage::Cp1250: return "windows-1250";
    case DbfCodePage::Cp1251: return "windows-1251";
    case DbfCodePage::Unset: break;
    }
    // Reached for Unset and for a byte outside the enumeration, which dbfKnownCodePage() casts
    // without checking first.
    return nullptr;
}

bool dbfKnownCodePage(quint8 byte)
{
    // Zero means the table names no code page; the reader then uses its caller's fallback.
    return byte == 0 || dbfCodecName(DbfCodePage(byte)) != nullptr;
}

// Byte to UTF-16 unit of one code page, built once from the code page's own
// decoding.
const std::array<char16_t, 256> &dbfDecodeTable(DbfCodePage cp)
{
    // Static, so a reader can keep a pointer to its table for as long as it lives.
    static std::array<std::array<char16_t, 256>, 256> tables;
    static std::array<bool, 256> built{};
    const quint8 key = quint8(cp);
    if (!built[key]) {
        QStringDecoder decoder(dbfCodecName(cp));
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString unit = decoder.decode(QByteArrayView(&byte, 1));
            // A byte that does not decode to exactly one UTF-16 unit becomes a question mark, so
            // each byte gives one character and text lengths stay predictable.
            tables[key][b] = unit.size() == 1 ? unit[0].unicode() : u'?';
        }
        built[key] = true;
    }
    return tables[key];
}

bool dbfValidName(const QString &name)
{
    // The header keeps 11 bytes for a name, and ten characters leave the closing zero that readers
    // look for.
    if (name.isEmpty() || name.size() > 10)
        return false;
    for (QChar c : name)
        if (!(c.isDigit() || c == u'_' || (c.unicode() < 128 && c.isLetter())))
            return false;
    return !name[0].isDigit();
}

// Low byte first: 300 in two bytes becomes 2C 01. Higher bytes that do not fit are dropped, so
// callers check ranges beforehand.
void dbfPutLe(char *to, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        to[i] = char((value >> (8 * i)) & 0xFF);
}

quint32 dbfGetLe(const uchar *from, int bytes)
{
    quint32 v = 0;
    // Starts at the highest byte, so each shift makes room for the next lower one.
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | from[i];
    return v;
}

// --- Visual FoxPro fields and memo files ------------------------------------

constexpr int DbfVfpBacklink = 263;
constexpr int DbfMemoHeader = 512;
constexpr int DbfFptBlock = 64;
constexpr int DbfDbtBlock = 512;
constexpr qint64 DbfJulian1970 = 2440588;

// Memo is left out because its form depends on the format: a four-byte binary block number in
// Visual FoxPro, ten text digits otherwise. Callers test it separately.
bool dbfBinaryType(DbfType t)
{
    return t == DbfType::Integer || t == DbfType::Double || t == DbfType::DateTime || t == DbfType::Currency;
}

// Fixed sizes of the types that have one; 0 for C and N.
int dbfFixedLength(DbfType t, bool visualFox)
{
    switch (t) {
    case DbfType::Logical: return 1;
    case DbfType::Date: return 8;
    case DbfType::Memo: return visualFox ? 4 : 10;
    case DbfType::Integer: return 4;
    case DbfType::Double:
    case DbfType::DateTime:
    case DbfType::Currency: return 8;
    case DbfType::Character:
    case DbfType::Numeric:
    case DbfType::Float: break;
    }
    return 0;
}

// High byte first, as the FoxPro memo file stores its numbers, unlike the table itself.
void dbfPutBe(char *to, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        to[i] = char((value >> (8 * (3 - i))) & 0xFF);
}

quint32 dbfGetBe(const uchar *from, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | from[i];
    return v;
}

void dbfPutLe64(char *to, quint64 value)
{
    for (int i = 0; i < 8; ++i)
        to[i] = char((value >> (8 * i)) & 0xFF);
}

quint64 dbfGetLe64(const uchar *from)
{
    quint64 v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | from[i];
    return v;
}

} // namespace

// One binary or nullable field turns the whole table into the Visual FoxPro format, with its
// longer header and .fpt memo file. A memo field alone does not.
bool DbfIsVisualFoxPro(const QList<DbfField> &fields)
{
    for (const DbfField &f : fields)
        if (dbfBinaryType(f.type) || f.nullable)
            return true;
    return false;
}

QString DbfMemoPath(const QString &tablePath, bool visualFoxPro)
{
    const QFileInfo info(tablePath);
    const QString suffix = info.suffix();
    QString memo = visualFoxPro ? QStringLiteral("fpt") : QStringLiteral("dbt");
    // The memo suffix follows the case of the table's: "A.DBF" gives "A.DBT" and "a.dbf" gives
    // "a.dbt", while a mixed-case suffix gives lower case. This matters where file names are
    // case-sensitive.
    if (!suffix.isEmpty() && suffix == suffix.toUpper())
        memo = memo.toUpper();
    const QString base = suffix.isEmpty() ? tablePath : tablePath.left(tablePath.size() - suffix.size() - 1);
    return base + u'.' + memo;
}

// ---------------------------------------------------------------------------

struct DbfWriter::Impl {
    QString path;
    QList<DbfField> fields;
    // Counted from the start of the row, whose first byte is the deletion mark. That is why
    // recordLength starts at 1.
    QList<int> offsets;
    DbfCodePage codePage;
    const ByteEncoder *encoder = nullptr;
    QFile file;
    int recordLength = 1;
    int headerLength = 0;
    QByteArray record;
    QByteArray blank; // a fresh row: spaces, binary zeros, every null flag set
    QByteArray buffer;
    qint64 rows = 0;
    bool open = false;
    // Being non-empty is also the sign of append mode: header() then patches these bytes instead
    // of building new ones.
    QByteArray keptHeader; // an appended table's own header
    bool visualFox = false;
    int nullFlagsOffset = -1;
    int nullFlagsLength = 0;
    QList<int> nullBit; // per field, -1 when not nullable
    // The memo file, when the table has memo fields.
    QFile memo;
    QByteArray memoBuffer;
    quint32 memoNext = 0;
    int memoBlock = 0;

    DbfType typeOf(int field) const
    {
        if (field < 0 || field >= fields.size())
            throw InternalError(QStringLiteral("DBF: нет поля %1").arg(field));
        return fields[field].type;
    }
    void clearNull(int field)
    {
        const int bit = nullBit[field];
        // Null flags are packed eight to a byte, so bit 9 is bit 1 of the second byte.
        if (bit >= 0)
            record[nullFlagsOffset + bit / 8] = char(uchar(record[nullFlagsOffset + bit / 8]) & ~(1u << (bit % 8)));
    }
    void layOut();
    void openMemo();
    quint32 writeMemo(const QByteArray &bytes);
    void flushMemo();
    void finishMemo();
    void describeVisualFox(QByteArray &h) const;

    [[noreturn]] void failValue(int field, const QString &what) const
    {
        // The row being filled is not yet counted in rows, hence the plus one.
        throw Error(QStringLiteral("Файл %1, строка %2, поле %3: %4")
                        .arg(dbfQuoted(path))
                        .arg(rows + 1)
                        .arg(fields[field].name, what));
    }
    [[noreturn]] void failWrite() const
    {
        throw Error(QStringLiteral("Не удалось записать файл %1: %2").arg(dbfQuoted(path), file.errorString()));
    }
    // Gives a setter the place of its field in the current row after checking number and type.
    // Numeric also admits Float, since both are stored as text. It clears the field's null flag as
    // a side effect, so a setter that calls it makes the field non-null.
    char *slot(int field, DbfType expected)
    {
        if (field < 0 || field >= fields.size())
            throw InternalError(QStringLiteral("DBF: нет поля %1").arg(field));
        if (fields[field].type != expected && !(expected == DbfType::Numeric && fields[field].type == DbfType::Float))
            throw InternalError(QStringLiteral("DBF: поле %1 другого типа").arg(fields[field].name));
        if (nullFlagsOffset >= 0)
            clearNull(field);
        return record.data() + offsets[field];
    }
    void flush()
    {
        if (!buffer.isEmpty() && file.write(buffer) != buffer.size())
            failWrite();
        // Emptied by resizing, which keeps the reserved memory for the next rows.
        buffer.resize(0);
    }
    QByteArray header() const
    {
        // Called once when the table is created, with no rows, and again from finish(). The length
        // must be the same both times, as rows follow directly after it.
        if (!keptHeader.isEmpty())
            return appendedHeader();
        QByteArray h(headerLength, '\0');
        const QDate today = QDate::currentDate();
        // The memo file is opened after the first header has been written, so the memo mark gets
        // in with the final one.
        h[0] = memo.isOpen() ? char(0x83) : 0x03;
        h[1] = char(today.year() - 1900);
        h[2] = char(today.month());
        h[3] = char(today.day());
        dbfPutLe(h.data() + 4, quint32(rows), 4);
        dbfPutLe(h.data() + 8, quint32(headerLength), 2);
        dbfPutLe(h.data() + 10, quint32(recordLength), 2);
        h[29] = char(quint8(codePage));
        for (int i = 0; i < fields.size(); ++i) {
            char *fd = h.data() + DbfHeaderSize + i * DbfDescriptorSize;
            const QByteArray name = fields[i].name.toLatin1();
            // Copies no closing zero: the header was zero-filled and a valid name is shorter than
            // its 11 bytes.
            std::memcpy(fd, name.constData(), size_t(name.size()));
            fd[11] = char(fields[i].type);
            dbfPutLe(fd + 12, quint32(offsets[i]), 4);
            fd[16] = char(fields[i].length);
            fd[17] = char(fields[i].decimals);
        }
        // Comes last because it replaces the version byte set above and puts the terminator
        // elsewhere, before the back link.
        if (visualFox)
            describeVisualFox(h);
        else
            h[headerLength - 1] = DbfHeaderEnd;
        return h;
    }
    QByteArray appendedHeader() const;
    void finish()
    {
        // Cleared first, so that after a failed write the destructor does not try to finish the
        // table a second time.
        open = false;
        flush();
        buffer.append(DbfFileEnd);
        flush();
        // The header goes last: its row count then covers rows that have already been handed to
        // the file.
        if (!file.seek(0) || file.write(header()) != headerLength || !file.flush())
            failWrite();
        file.close();
        finishMemo();
    }
};

// Field sizes, offsets, null flags and the blank row, both formats.
void DbfWriter::Impl::layOut()
{
    // Must come before the sizes, because a memo field takes 4 bytes in one format and 10 in the
    // other.
    visualFox = DbfIsVisualFoxPro(fields);
    int nullable = 0;
    for (DbfField &f : fields) {
        // Types with a fixed size override whatever length the caller gave.
        if (const int fixed = dbfFixedLength(f.type, visualFox))
            f.length = fixed;
        if (f.type != DbfType::Numeric && f.type != DbfType::Float && f.type != DbfType::Double)
            f.decimals = 0;
        // Flag numbers count nullable fields only, in field order: with the second and fourth of
        // four fields nullable, nullBit is -1, 0, -1, 1.
        nullBit.append(f.nullable ? nullable++ : -1);
        // The offset is taken before the length is added: a text field of 10 and a number of 5
        // start at 1 and 11 and make a row of 16 bytes.
        offsets.append(recordLength);
        recordLength += f.length;
    }
    if (nullable > 0) {
        // The flags lie behind the last field, rounded up to whole bytes, so nine nullable fields
        // need two.
        nullFlagsOffset = recordLength;
        nullFlagsLength = (nullable + 7) / 8;
        recordLength += nullFlagsLength;
    }
    // The hidden flags field has its own descriptor. Three plain fields give a header of 32 + 96 +
    // 1 = 129 bytes; three Visual FoxPro fields, one of them nullable, give 32 + 128 + 1 + 263 =
    // 424.
    const int descriptors = int(fields.size()) + (nullable > 0 ? 1 : 0);
    headerLength = DbfHeaderSize + DbfDescriptorSize * descriptors + 1 + (visualFox ? DbfVfpBacklink : 0);
    blank = QByteArray(recordLength, ' ');
    for (int i = 0; i < fields.size(); ++i)
        if (dbfBinaryType(fields[i].type) || (visualFox && fields[i].type == DbfType::Memo))
            std::memset(blank.data() + offsets[i], 0, size_t(fields[i].length));
    if (nullFlagsOffset >= 0) {
        // The row was filled with spaces, and a space is 0x20: without zeroing, the sixth flag
        // would already read as set.
        std::memset(blank.data() + nullFlagsOffset, 0, size_t(nullFlagsLength));
        for (int i = 0; i < fields.size(); ++i)
            if (nullBit[i] >= 0)
                blank[nullFlagsOffset + nullBit[i] / 8] =
                    char(uchar(blank[nullFlagsOffset + nullBit[i] / 8]) | (1u << (nullBit[i] % 8)));
    }
}

// The Visual FoxPro header: version, memo flag, field flags, the hidden
// _NullFlags field and the empty back link after the terminator.
void DbfWriter::Impl::describeVisualFox(QByteArray &h) const
{
    h[0] = 0x30;
    h[28] = memo.isOpen() ? 0x02 : 0x00;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].nullable)
            h[DbfHeaderSize + i * DbfDescriptorSize + 18] = 0x02;
    // Moves past the hidden descriptor when there is one, so the terminator follows the last
    // descriptor. The back link after it stays zero.
    int end = DbfHeaderSize + int(fields.size()) * DbfDescriptorSize;
    if (nullFlagsOffset >= 0) {
        char *fd = h.data() + end;
        std::memcpy(fd, "_NullFlags", 10);
        fd[11] = '0';
        dbfPutLe(fd + 12, quint32(nullFlagsOffset), 4);
        fd[16] = char(nullFlagsLength);
        fd[18] = 0x05; // system, hidden
        end += DbfDescriptorSize;
    }
    h[end] = DbfHeaderEnd;
}

void DbfWriter::Impl::openMemo()
{
    memo.setFileName(DbfMemoPath(path, visualFox));
    if (!memo.open(QIODevice::ReadWrite))
        throw Error(QStringLiteral("Не удалось создать файл %1: %2").arg(dbfQuoted(memo.fileName()), memo.errorString()));
    // Opening for reading and writing does not truncate, so a memo file that someone else has
    // locked keeps its content; it is emptied further down, once the lock is held.
    if (!dbfLock(memo, F_WRLCK))
        throw Error(QStringLiteral("Файл %1 занят другой программой").arg(dbfQuoted(memo.fileName())));
    memoBlock = visualFox ? DbfFptBlock : DbfDbtBlock;
    // The header takes the first blocks: 512 / 64 = 8 in an .fpt file, 512 / 512 = 1 in a .dbt
    // file. Block 0 is thus free to mean "no memo".
    memoNext = quint32(DbfMemoHeader / memoBlock);
    if (!memo.resize(0) || memo.write(QByteArray(DbfMemoHeader, '\0')) != DbfMemoHeader)
        throw Error(QStringLiteral("Не удалось записать файл %1: %2").arg(dbfQuoted(memo.fileName()), memo.errorString()));
}

// Appends one memo and returns its first block.
quint32 DbfWriter::Impl::writeMemo(const QByteArray &bytes)
{
    // Blocks are numbered in the order of writing, which stays true because the buffer is written
    // strictly in sequence after the header.
    const quint32 block = memoNext;
    const qsizetype start = memoBuffer.size();
    if (visualFox) {
        // An .fpt memo carries its type and length in front, while a .dbt memo is ended by a mark
        // instead.
        char head[8];
        dbfPutBe(head, 1); // text
        dbfPutBe(head + 4, quint32(bytes.size()));
        memoBuffer.append(head, 8);
        memoBuffer.append(bytes);
    } else {
        memoBuffer.append(bytes);
        memoBuffer.append("\x1A\x1A", 2);
    }
    const qsizetype used = memoBuffer.size() - start;
    // Fills the memo up to whole blocks so the next one starts on a boundary. A 100-byte text in
    // an .fpt file uses 108 bytes, which is 2 blocks, and gets 20 zeros.
    const qsizetype blocks = (used + memoBlock - 1) / memoBlock;
    memoBuffer.append(QByteArray(blocks * memoBlock - used, '\0'));
    // Block numbers are stored in 32 bits, in the rows as well as in the memo header.
    if (quint64(memoNext) + quint64(blocks) > 0xFFFFFFFFULL)
        throw Error(QStringLiteral("Файл %1 переполнен").arg(dbfQuoted(memo.fileName())));
    memoNext += quint32(blocks);
    if (memoBuffer.size() >= DbfFlushBytes)
        flushMemo();
    return block;
}

void DbfWriter::Impl::flushMemo()
{
    if (!memoBuffer.isEmpty() && memo.write(memoBuffer) != memoBuffer.size())
        throw Error(QStringLiteral("Не удалось записать файл %1: %2").arg(dbfQuoted(memo.fileName()), memo.errorString()));
    memoBuffer.resize(0);
}

void DbfWriter::Impl::finishMemo()
{
    // Lets finish() call this for tables without memo fields too.
    if (!memo.isOpen())
        return;
    flushMemo();
    // The header starts with the next free block. An .fpt file has it high byte first and the
    // block size in bytes 6 and 7; a .dbt file has it low byte first.
    char head[8] = {};
    if (visualFox) {
        dbfPutBe(head, memoNext);
        head[6] = char(memoBlock >> 8);
        head[7] = char(memoBlock & 0xFF);
    } else {
        dbfPutLe(head, memoNext, 4);
    }
    if (!memo.seek(0) || memo.write(head, 8) != 8 || !memo.flush())
        throw Error(QStringLiteral("Не удалось записать файл %1: %2").arg(dbfQuoted(memo.fileName()), memo.errorString()));
    memo.close();
}

DbfWriter::DbfWriter(const QString &path, QList<DbfField> fields, DbfCodePage codePage) : d(std::make_unique<Impl>())
{
    d->path = path;
    d->codePage = codePage;
    // Writing needs an encoder, so fewer code pages are accepted here than the reader can decode.
    if (codePage == DbfCodePage::Cp1251)
        d->encoder = &ByteEncoder::cp1251();
    else if (codePage == DbfCodePage::Cp866 || codePage == DbfCodePage::Cp866Fox)
        d->encoder = &ByteEncoder::cp866();
    else
        throw InternalError(QStringLiteral("DBF: запись в кодовой странице %1 не поддерживается").arg(int(codePage)));
    if (fields.isEmpty() || fields.size() > 255)
        throw InternalError(QStringLiteral("DBF: число полей %1").arg(fields.size()));
    for (DbfField &f : fields) {
        f.name = f.name.toUpper();
        // Decimals must leave room for a digit and the point: a number of length 5 may have 3 of
        // them, as in "1.234", but not 4. Types outside these branches get their size from
        // layOut().
        const bool sizeOk = f.type == DbfType::Character ? (f.length >= 1 && f.length <= 254 && f.decimals == 0)
                          : f.type == DbfType::Numeric || f.type == DbfType::Float
                                                         ? (f.length >= 1 && f.length <= 20 && f.decimals >= 0
                                                          && (f.decimals == 0 || f.decimals < f.length - 1))
                          : f.type == DbfType::Double    ? (f.decimals >= 0 && f.decimals <= 18)
                                                         : true;
        if (!dbfValidName(f.name) || !sizeOk)
            throw InternalError(QStringLiteral("DBF: неверное описание поля %1").arg(f.name));
    }
    // Names were upper-cased in the loop above, so two that differ in case alone count as
    // repeated.
    for (int i = 0; i < fields.size(); ++i)
        for (int j = 0; j < i; ++j)
            if (fields[i].name == fields[j].name)
                throw InternalError(QStringLiteral("DBF: поле %1 повторяется").arg(fields[i].name));
    d->fields = std::move(fields);
    d->layOut();
    // The row length is a 16-bit number in the header. layOut() has to run first, as it adds the
    // fixed sizes and the null flags.
    if (d->recordLength > 65535)
        throw InternalError(QStringLiteral("DBF: запись длиннее 65535"));
    // The first row starts from the blank one, just as appendRow() leaves the later ones.
    d->record = d->blank;

    d->file.setFileName(path);
    if (!d->file.open(QIODevice::ReadWrite))
        throw Error(QStringLiteral("Не удалось создать файл %1: %2").arg(dbfQuoted(path), d->file.errorString()));
    // The lock is taken before the file is emptied, so a table in use elsewhere is refused with
    // its rows intact.
    if (!dbfLock(d->file, F_WRLCK))
        throw Error(QStringLiteral("Файл %1 занят другой программой").arg(dbfQuoted(path)));
    // Holds the place of the header; finish() writes the final one over it.
    if (!d->file.resize(0) || d->file.write(d->header()) != d->headerLength)
        d->failWrite();
    // The buffer is flushed once it reaches the limit, so it exceeds it by less than one row and
    // does not have to grow.
    d->buffer.reserve(DbfFlushBytes + d->recordLength);
    for (const DbfField &f : d->fields)
        if (f.type == DbfType::Memo) {
            d->openMemo();
            break;
        }
    d->open = true;
}

DbfWriter::~DbfWriter()
{
    if (d->open) {
        // A destructor must not throw, so a write error is lost here. Call close() to learn of it.
        try {
            d->finish();
        } catch (const Error &) {
        }
    }
}

const QList<DbfField> &DbfWriter::fields() const { return d->fields; }

int DbfWriter::fieldIndex(QStringView name) const
{
    for (int i = 0; i < d->fields.size(); ++i)
        if (d->fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DbfWriter::setText(int field, QStringView text)
{
    // Memo text lives in the other file, so it takes its own path; the remaining types are refused
    // by slot() unless they are text.
    if (d->typeOf(field) == DbfType::Memo) {
        setMemoText(field, text);
        return;
    }
    char *to = d->slot(field, DbfType::Character);
    const int length = d->fields[field].length;
    const qsizetype n = d->encoder->encodeInto(to, length, text);
    // The rest must be overwritten, since the slot may still hold a longer text set earlier for
    // the same row.
    std::memset(to + n, ' ', size_t(length - n));
}

void DbfWriter::setNumber(int field, double value)
{
    // dBASE IV's F is written as N is.
    if (const DbfType t = d->typeOf(field); t != DbfType::Numeric && t != DbfType::Float) {
        setBinaryNumber(field, value);
        return;
    }
    char *to = d->slot(field, DbfType::Numeric);
    const DbfField &f = d->fields[field];
    if (!std::isfinite(value))
        d->failValue(field, QStringLiteral("недопустимое число"));
    // No "-0.00" for a value that rounds to zero.
    if (std::fabs(value) < 0.5 * std::pow(10.0, -f.decimals))
        value = 0.0;
    char text[64];
    // Independent of the locale, so the decimal separator is a point. With length 8 and 2
    // decimals, 3.14159 becomes "3.14" behind four spaces.
    const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, f.decimals);
    const int n = int(r.ptr - text);
    // A number too wide for its field raises an error instead of being cut, because lost digits
    // would still read as a valid number.
    if (r.ec != std::errc() || n > f.length)
        d->failValue(field, QStringLiteral("число %1 не помещается в %2 знаков")
                                .arg(QString::fromLatin1(text, r.ec == std::errc() ? n : 0))
                                .arg(f.length));
    std::memset(to, ' ', size_t(f.length - n));
    std::memcpy(to + f.length - n, text, size_t(n));
}

void DbfWriter::setInteger(int field, qint64 value)
{
    const DbfType type = d->typeOf(field);
    if (type != DbfType::Numeric && type != DbfType::Float) {
        setBinaryInteger(field, value);
        return;
    }
    const DbfField &f = d->fields[field];
    // A field with decimals must show them, so 5 becomes "5.00" through setNumber().
    if (f.decimals > 0) {
        setNumber(field, double(value));
        return;
    }
    char *to = d->slot(field, DbfType::Numeric);
    // Enough for any 64-bit integer, which takes at most 20 characters with its sign, so the
    // conversion's error code needs no test.
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, value);
    const int n = int(r.ptr - text);
    if (n > f.length)
        d->failValue(field, QStringLiteral("число %1 не помещается в %2 знаков")
                                .arg(QString::fromLatin1(text, n))
                                .arg(f.length));
    std::memset(to, ' ', size_t(f.length - n));
    std::memcpy(to + f.length - n, text, size_t(n));
}

void DbfWriter::setLogical(int field, bool value)
{
    *d->slot(field, DbfType::Logical) = value ? 'T' : 'F';
}

void DbfWriter::setDate(int field, QDate value)
{
    char *to = d->slot(field, DbfType::Date);
    if (!value.isValid()) {
        // Eight spaces are the blank date. slot() has cleared the null flag by now, so use
        // setNull() where a nullable field is to read as null.
        std::memset(to, ' ', 8);
        return;
    }
    // Keeps the year at four digits, on which the eight-character form and the buffer of nine
    // depend.
    if (value.year() < 1 || value.year() > 9999)
        d->failValue(field, QStringLiteral("дата вне 0001-9999"));
    char text[9];
    std::snprintf(text, sizeof text, "%04d%02d%02d", value.year(), value.month(), value.day());
    std::memcpy(to, text, 8);
}

void DbfWriter::setNull(int field)
{
    if (field < 0 || field >= d->fields.size())
        throw InternalError(QStringLiteral("DBF: нет поля %1").arg(field));
    // Puts back the field's blank form, spaces or binary zeros according to type. A field that is
    // not nullable becomes merely blank.
    std::memcpy(d->record.data() + d->offsets[field], d->blank.constData() + d->offsets[field],
                size_t(d->fields[field].length));
    if (const int bit = d->nullBit[field]; bit >= 0)
        d->record[d->nullFlagsOffset + bit / 8] =
            char(uchar(d->record[d->nullFlagsOffset + bit / 8]) | (1u << (bit % 8)));
}

void DbfWriter::setMemoText(int field, QStringView text)
{
    // Comes before the memo is written, so a wrong field number or type adds nothing to the memo
    // file.
    char *to = d->slot(field, DbfType::Memo);
    // An empty text takes no block and is stored as 0, which memoText() reads back as empty.
    // Setting the field twice for one row appends two memos, and the row points to the later one.
    const quint32 block = text.isEmpty() ? 0 : d->writeMemo(d->encoder->encode(text));
    if (d->visualFox) {
        dbfPutLe(to, block, 4);
    } else if (block == 0) {
        std::memset(to, ' ', 10);
    } else {
        char digits[16];
        // Ten characters hold the largest 32-bit number, 4294967295, so the width is exact.
        std::snprintf(digits, sizeof digits, "%10u", block);
        std::memcpy(to, digits, 10);
    }
}

// Takes over from setNumber() for types not stored as text. Values are checked before slot() is
// called, so a rejected one leaves the field and its null flag alone.
void DbfWriter::setBinaryNumber(int field, double value)
{
    const DbfType type = d->typeOf(field);
    if (!std::isfinite(value))
        d->failValue(field, QStringLiteral("недопустимое число"));
    if (type == DbfType::Double) {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        dbfPutLe64(d->slot(field, type), bits);
    } else if (type == DbfType::Currency) {
        // Currency is a 64-bit integer in ten-thousandths: 12.34567 is stored as 123457.
        const double scaled = std::round(value * 10000.0);
        // Just under 2^63, so the conversion to a 64-bit integer below stays in range.
        if (std::fabs(scaled) >= 9.2e18)
            d->failValue(field, QStringLiteral("сумма %1 вне допустимого").arg(value));
        dbfPutLe64(d->slot(field, type), quint64(qint64(scaled)));
    } else if (type == DbfType::Integer) {
        if (value != std::floor(value))
            d->failValue(field, QStringLiteral("не целое число %1").arg(value));
        // Clamping keeps the conversion defined for huge values; they still fail the 32-bit check
        // in setBinaryInteger().
        setBinaryInteger(field, qint64(std::clamp(value, -9.0e18, 9.0e18)));
    } else {
        d->failValue(field, QStringLiteral("поле не числовое"));
    }
}

void DbfWriter::setBinaryInteger(int field, qint64 value)
{
    const DbfType type = d->typeOf(field);
    if (type == DbfType::Integer) {
        if (value < INT32_MIN || value > INT32_MAX)
            d->failValue(field, QStringLiteral("число %1 не помещается в 32 бита").arg(value));
        dbfPutLe(d->slot(field, type), quint32(qint32(value)), 4);
    } else if (type == DbfType::Currency) {
        // Tested by division, since multiplying first could overflow before the test.
        if (value > INT64_MAX / 10000 || value < INT64_MIN / 10000)
            d->failValue(field, QStringLiteral("сумма %1 вне допустимого").arg(value));
        dbfPutLe64(d->slot(field, type), quint64(value * 10000));
    } else {
        // setBinaryNumber() hands back Integer fields alone, and those were dealt with above, so
        // the two methods cannot call each other endlessly.
        setBinaryNumber(field, double(value));
    }
}

void DbfWriter::setDateTime(int field, const QDateTime &value)
{
    // Unlike setDate(), an invalid value also sets the null flag of a nullable field.
    if (!value.isValid()) {
        setNull(field);
        return;
    }
    char *to = d->slot(field, DbfType::DateTime);
    const qint64 day = value.date().toJulianDay();
    if (day <= 0 || day > INT32_MAX)
        d->failValue(field, QStringLiteral("дата вне допустимого"));
    // Two 32-bit numbers: the Julian day and the milliseconds since midnight. Noon on 1 January
    // 1970 is 2440588 and 43200000. Date and time are taken as they stand, without a change of
    // time zone.
    dbfPutLe(to, quint32(day), 4);
    dbfPutLe(to + 4, quint32(value.time().msecsSinceStartOfDay()), 4);
}

// Marks the row being filled; appendRow() returns the next one to "not deleted".
void DbfWriter::setDeleted(bool deleted) { d->record[0] = deleted ? '*' : ' '; }

void DbfWriter::appendRow()
{
    if (!d->open)
        throw InternalError(QStringLiteral("DBF: таблица %1 уже закрыта").arg(d->path));
    // The header counts rows in 32 bits.
    if (d->rows >= 0xFFFFFFFFLL)
        throw Error(QStringLiteral("Файл %1: больше строк, чем вмещает таблица dBASE").arg(dbfQuoted(d->path)));
    d->buffer.append(d->record);
    // Resets the row, so a field left unset in the next one is blank, or null when nullable, and
    // does not repeat this row's value.
    std::memcpy(d->record.data(), d->blank.constData(), size_t(d->recordLength));
    ++d->rows;
    if (d->buffer.size() >= DbfFlushBytes)
        d->flush();
}

qint64 DbfWriter::rowCount() const { return d->rows; }

void DbfWriter::close()
{
    if (d->open)
        d->finish();
}

// --- appending to an existing table ------------------------------------------

DbfWriter::DbfWriter() : d(std::make_unique<Impl>()) {}

// The header as it was, with today's date of change and the new row count.
QByteArray DbfWriter::Impl::appendedHeader() const
{
    // A copy, so the version, the code page and the descriptors go back exactly as they were read.
    QByteArray h = keptHeader;
    const QDate today = QDate::currentDate();
    h[1] = char(today.year() - 1900);
    h[2] = char(today.month());
    h[3] = char(today.day());
    dbfPutLe(h.data() + 4, quint32(rows), 4);
    return h;
}

std::unique_ptr<DbfWriter> DbfWriter::openForAppend(const QString &path)
{
    std::unique_ptr<DbfWriter> w(new DbfWriter);
    Impl &d = *w->d;
    d.path = path;
    const auto notTable = [&](const QString &what) {
        throw Error(QStringLiteral("Файл %1 не является таблицей dBASE: %2").arg(dbfQuoted(path), what));
    };
    if (!QFileInfo(path).isFile())
        throw Error(QStringLiteral("Файл %1 не найден").arg(dbfQuoted(path)));
    d.file.setFileName(path);
    if (!d.file.open(QIODevice::ReadWrite))
        throw Error(QStringLiteral("Не удалось открыть файл %1: %2").arg(dbfQuoted(path), d.file.errorString()));
    if (!dbfLock(d.file, F_WRLCK))
        throw Error(QStringLiteral("Файл %1 занят другой программой").arg(dbfQuoted(path)));
    const qint64 size = d.file.size();
    const QByteArray top = d.file.read(DbfHeaderSize);
    if (top.size() < DbfHeaderSize)
        notTable(QStringLiteral("файл короче заголовка (%1 байт)").arg(size));
    const auto *h = reinterpret_cast<const uchar *>(top.constData());
    // Accepts formats whose low three bits are 3 and which have no memo mark: 0x03 passes, while
    // 0x83 and Visual FoxPro's 0x30 are refused.
    if ((h[0] & 0x07) != 3 || (h[0] & 0x80) != 0)
        notTable(QStringLiteral("формат %1 не дописывается").arg(h[0], 2, 16, QLatin1Char('0')));
    d.rows = dbfGetLe(h + 4, 4);
    d.headerLength = int(dbfGetLe(h + 8, 2));
    d.recordLength = int(dbfGetLe(h + 10, 2));
    d.codePage = DbfCodePage(h[29]);
    // A table that names no code page is written as Windows-1251, and its header goes on naming
    // none.
    if (d.codePage == DbfCodePage::Cp1251 || d.codePage == DbfCodePage::Unset)
        d.encoder = &ByteEncoder::cp1251();
    else if (d.codePage == DbfCodePage::Cp866 || d.codePage == DbfCodePage::Cp866Fox)
        d.encoder = &ByteEncoder::cp866();
    else
        notTable(QStringLiteral("кодовая страница %1 не дописывается").arg(h[29], 2, 16, QLatin1Char('0')));
    // The least that makes sense is one field descriptor with the terminator, and a row of the
    // deletion mark plus one byte.
    if (d.headerLength < DbfHeaderSize + DbfDescriptorSize + 1 || d.headerLength > size || d.recordLength < 2)
        notTable(QStringLiteral("неверная длина заголовка %1").arg(d.headerLength));
    // Continues right after the 32 bytes already read, so together they make up the whole header.
    d.keptHeader = top + d.file.read(d.headerLength - DbfHeaderSize);
    if (d.keptHeader.size() != d.headerLength)
        notTable(QStringLiteral("неверная длина заголовка %1").arg(d.headerLength));
    // Starts behind the deletion mark, as in layOut().
    int sum = 1;
    for (int pos = DbfHeaderSize; pos + DbfDescriptorSize < d.headerLength && d.keptHeader[pos] != DbfHeaderEnd;
         pos += DbfDescriptorSize) {
        const char *fd = d.keptHeader.constData() + pos;
        DbfField f;
        f.name = QString::fromLatin1(fd, qsizetype(strnlen(fd, 11))).trimmed().toUpper();
        f.length = uchar(fd[16]);
        f.decimals = uchar(fd[17]);
        switch (fd[11]) {
        case 'C': f.type = DbfType::Character; break;
        // Both letters are numbers written as text, so one type serves for filling rows; the kept
        // header retains the original letter.
        case 'N':
        case 'F': f.type = DbfType::Numeric; break;
        case 'L': f.type = DbfType::Logical; break;
        case 'D': f.type = DbfType::Date; break;
        // Includes memo and binary fields, which need a memo file or another blank row than the
        // one of spaces set up below.
        default:
            notTable(QStringLiteral("поле %1 типа \"%2\" не дописывается").arg(f.name, QString::fromLatin1(fd + 11, 1)));
        }
        if (f.length == 0)
            notTable(QStringLiteral("поле %1 нулевой длины").arg(f.name));
        d.offsets.append(sum);
        sum += f.length;
        d.fields.append(f);
    }
    // Offsets come from the descriptors and row positions from the header, so the two must agree
    // or new rows would be written out of place.
    if (d.fields.isEmpty() || sum != d.recordLength)
        notTable(QStringLiteral("длина записи %1 не сходится с полями").arg(d.recordLength));
    // The end of the counted rows, computed in 64 bits as the product can exceed an int.
    const qint64 end = d.headerLength + d.rows * d.recordLength;
    if (end > size)
        throw Error(QStringLiteral("Файл %1 обрезан: в заголовке %2 строк").arg(dbfQuoted(path)).arg(d.rows));
    // Rows go over the end mark and whatever a writer left past the counted rows.
    if (!d.file.resize(end) || !d.file.seek(end))
        d.failWrite();
    // The writer's own types only: every field blank is spaces, none nullable.
    d.blank = QByteArray(d.recordLength, ' ');
    // setNull() looks here for whichever field it is given, so the list needs an entry per field
    // even though none is nullable.
    d.nullBit = QList<int>(d.fields.size(), -1);
    d.record = d.blank;
    d.buffer.reserve(DbfFlushBytes + d.recordLength);
    d.open = true;
    return w;
}

void DbfWriter::dropRowsAfter(qint64 rows)
{
    if (!d->open)
        throw InternalError(QStringLiteral("DBF: таблица %1 уже закрыта").arg(d->path));
    // Rows that were in the table when it was opened cannot be dropped; for a new table the limit
    // is 0.
    const qint64 kept = d->keptHeader.isEmpty() ? 0 : dbfGetLe(reinterpret_cast<const uchar *>(d->keptHeader.constData()) + 4, 4);
    if (rows < kept || rows > d->rows)
        throw InternalError(QStringLiteral("DBF: нельзя вернуть таблицу %1 к %2 строкам").arg(d->path).arg(rows));
    // Brings the buffered rows into the file, so that one resize cuts off whatever goes beyond the
    // requested count.
    d->flush();
    const qint64 end = d->headerLength + rows * d->recordLength;
    if (!d->file.resize(end) || !d->file.seek(end))
        d->failWrite();
    d->rows = rows;
    // Values set for a row not yet appended are discarded as well.
    std::memcpy(d->record.data(), d->blank.constData(), size_t(d->recordLength));
}

// ---------------------------------------------------------------------------

struct DbfReader::Impl {
    QString path;
    QList<DbfField> fields;
    QList<int> offsets;
    DbfCodePage codePage = DbfCodePage::Unset;
    const std::array<char16_t, 256> *decode = nullptr;
    QFile file;
    QByteArray copy; // when the file cannot be mapped
    // Points into the mapping or into copy, so it is valid as long as this object is.
    const uchar *data = nullptr;
    qint64 size = 0;
    qint64 rows = 0;
    int headerLength = 0;
    int recordLength = 0;
    // Counted from 0: -1 stands before the first row and the row count stands after the last.
    // cell() refuses both.
    qint64 current = -1;
    bool visualFox = false;
    // Lets text() and number() pick the path for plain text fields with a single lookup.
    QByteArray special; // per field: 1 for memo and binary fields
    int nullFlagsOffset = -1;
    QList<int> nullBit;
    // The memo file, when the table has memo fields.
    QFile memo;
    QByteArray memoCopy;
    const uchar *memoData = nullptr;
    qint64 memoSize = 0;
    int memoBlock = 0;
    bool memoFpt = false;

    bool isSpecial(int field) const
    {
        if (field < 0 || field >= fields.size())
            throw InternalError(QStringLiteral("DBF: нет поля %1").arg(field));
        return special[field] != 0;
    }
    // Needs a current row and a valid field, so callers go through cell() first. A flag number of
    // 0 or more implies that the table has the flags field, which the constructor has checked.
    bool nullFlagged(int field) const
    {
        const int bit = nullBit[field];
        if (bit < 0)
            return false;
        const uchar *flags = data + headerLength + current * recordLength + nullFlagsOffset;
        return (flags[bit / 8] >> (bit % 8)) & 1;
    }
    // Field types of both formats; false for a type this reader does not know.
    bool readType(char type, DbfField &f, int flags, int &nullable);
    void openMemo(quint8 version);

    // Checks row and field, then returns the field's raw bytes. They are not zero-terminated, so
    // readers must go by the field's length.
    const char *cell(int field) const
    {
        if (current < 0 || current >= rows)
            throw InternalError(QStringLiteral("DBF: нет текущей строки"));
        if (field < 0 || field >= fields.size())
            throw InternalError(QStringLiteral("DBF: нет поля %1").arg(field));
        return reinterpret_cast<const char *>(data) + headerLength + current * recordLength + offsets[field];
    }
    [[noreturn]] void failHeader(const QString &what) const
    {
        throw Error(QStringLiteral("Файл %1 не является таблицей dBASE: %2").arg(dbfQuoted(path), what));
    }
};

DbfReader::DbfReader(const QString &path, DbfCodePage fallback) : d(std::make_unique<Impl>())
{
    d->path = path;
    const QFileInfo info(path);
    if (!info.exists())
        throw Error(QStringLiteral("Файл %1 не найден").arg(dbfQuoted(path)));
    if (!info.isFile())
        throw Error(QStringLiteral("%1 не является файлом").arg(dbfQuoted(path)));
    d->file.setFileName(path);
    if (!d->file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Не удалось открыть файл %1: %2").arg(dbfQuoted(path), d->file.errorString()));
    if (!dbfLock(d->file, F_RDLCK))
        throw Error(QStringLiteral("Файл %1 занят другой программой").arg(dbfQuoted(path)));
    d->size = d->file.size();
    // Makes sure the fixed part of the header can be read below before its own length field is
    // known to be right.
    if (d->size < DbfHeaderSize + 1)
        d->failHeader(QStringLiteral("файл короче заголовка (%1 байт)").arg(d->size));
    d->data = d->file.map(0, d->size);
    // Where mapping is not possible, the whole file is read into memory and used in the same way.
    if (!d->data) {
        d->copy = d->file.readAll();
        if (d->copy.size() != d->size)
            throw Error(QStringLiteral("Не удалось прочитать файл %1").arg(dbfQuoted(path)));
        d->data = reinterpret_cast<const uchar *>(d->copy.constData());
    }
    const uchar *h = d->data;
    const quint8 version = h[0];
    if (!((version & 0x07) == 3 || version == 0xF5 || version == 0x30 || version == 0x31 || version == 0x32))
        d->failHeader(QStringLiteral("неизвестный формат %1").arg(version, 2, 16, QLatin1Char('0')));
    d->rows = dbfGetLe(h + 4, 4);
    d->headerLength = int(dbfGetLe(h + 8, 2));
    d->recordLength = int(dbfGetLe(h + 10, 2));
    if (d->headerLength < DbfHeaderSize + DbfDescriptorSize + 1 || d->headerLength > d->size)
        d->failHeader(QStringLiteral("неверная длина заголовка %1").arg(d->headerLength));
    const quint8 cp = h[29];
    if (!dbfKnownCodePage(cp))
        d->failHeader(QStringLiteral("неизвестная кодовая страница %1").arg(cp, 2, 16, QLatin1Char('0')));
    d->codePage = DbfCodePage(cp);
    // The fallback affects the decoding alone; codePage() still reports that the table names none.
    d->decode = &dbfDecodeTable(cp == 0 ? fallback : d->codePage);

    int pos = DbfHeaderSize;
    int sum = 1;
    int nullable = 0;
    d->visualFox = version >= 0x30 && version <= 0x32;
    while (true) {
        // The loop ends at the terminator, so reaching the end of the header without one means a
        // damaged table.
        if (pos >= d->headerLength)
            d->failHeader(QStringLiteral("длина заголовка %1 не сходится с описанием полей").arg(d->headerLength));
        if (char(h[pos]) == DbfHeaderEnd)
            break;
        if (pos + DbfDescriptorSize > d->headerLength)
            d->failHeader(QStringLiteral("длина заголовка %1 не сходится с описанием полей").arg(d->headerLength));
        const uchar *fd = h + pos;
        DbfField f;
        const char *name = reinterpret_cast<const char *>(fd);
        f.name = QString::fromLatin1(name, qsizetype(strnlen(name, 11))).trimmed().toUpper();
        const char type = char(fd[11]);
        f.length = fd[16];
        f.decimals = fd[17];
        // Takes up space in the row, so later offsets must count it, but it is not listed among
        // the fields.
        if (type == '0' && d->visualFox) { // _NullFlags, hidden
            d->nullFlagsOffset = sum;
            sum += f.length;
            pos += DbfDescriptorSize;
            continue;
        }
        if (!d->readType(type, f, fd[18], nullable))
            d->failHeader(QStringLiteral("поле %1 неподдерживаемого типа \"%2\"")
                              .arg(f.name, QString::fromLatin1(&type, 1)));
        if (f.length == 0)
            d->failHeader(QStringLiteral("поле %1 нулевой длины").arg(f.name));
        d->offsets.append(sum);
        sum += f.length;
        d->fields.append(f);
        pos += DbfDescriptorSize;
    }
    // dBASE III and FoxPro end the header at its terminator (some writers
    // add one pad byte); Visual FoxPro adds its 263-byte back link.
    const bool visualFox = d->visualFox;
    // pos stands on the terminator, so the header is pos + 1 bytes long, or pos + 2 with the pad
    // byte.
    if (!visualFox && d->headerLength > pos + 2)
        d->failHeader(QStringLiteral("длина заголовка %1 не сходится с описанием полей").arg(d->headerLength));
    // The sum is at least 1, so this check also rules out a row length of zero before the division
    // below.
    if (sum != d->recordLength)
        d->failHeader(QStringLiteral("длина записи %1 не сходится с полями (%2 полей, %3 байт)")
                          .arg(d->recordLength)
                          .arg(d->fields.size())
                          .arg(sum));
    if (nullable > 0 && d->nullFlagsOffset < 0)
        d->failHeader(QStringLiteral("нет поля _NullFlags для пустых значений"));
    // Counts the complete rows in the file. Bytes beyond the counted rows, such as the end mark,
    // are allowed.
    const qint64 whole = (d->size - d->headerLength) / d->recordLength;
    if (whole < d->rows)
        throw Error(QStringLiteral("Файл %1 обрезан: строка %2 из %3 неполная")
                        .arg(dbfQuoted(path))
                        .arg(whole + 1)
                        .arg(d->rows));
    for (const DbfField &f : d->fields)
        if (f.type == DbfType::Memo) {
            d->openMemo(version);
            break;
        }
}

bool DbfReader::Impl::readType(char type, DbfField &f, int flags, int &nullable)
{
    switch (type) {
    case 'C':
        f.type = DbfType::Character;
        // The decimals byte serves as the high byte of the length: 44 with 1 means 44 + 256 = 300
        // characters.
        f.length += f.decimals << 8; // FoxPro's long text fields
        f.decimals = 0;
        break;
    case 'N':
    case 'F': f.type = DbfType::Numeric; break;
    case 'L': f.type = DbfType::Logical; break;
    case 'D': f.type = DbfType::Date; break;
    case 'M': f.type = DbfType::Memo; break;
    case 'I': f.type = DbfType::Integer; break;
    case 'T': f.type = DbfType::DateTime; break;
    case 'Y': f.type = DbfType::Currency; break;
    case 'B':
        if (!visualFox) // dBASE's binary memo
            return false;
        f.type = DbfType::Double;
        break;
    default: return false;
    }
    // A memo field passes this test by definition and is checked next, since either width, 4 or
    // 10, is accepted.
    const int fixed = f.type == DbfType::Memo ? f.length : dbfFixedLength(f.type, visualFox);
    if (fixed != 0 && f.length != fixed)
        failHeader(QStringLiteral("поле %1 длины %2 вместо %3").arg(f.name).arg(f.length).arg(fixed));
    if (f.type == DbfType::Memo && f.length != 4 && f.length != 10)
        failHeader(QStringLiteral("поле %1 длины %2").arg(f.name).arg(f.length));
    f.nullable = visualFox && (flags & 0x02);
    // nullBit and special gain an entry together for an accepted field, which keeps them parallel
    // to fields. The null numbering must follow the same order as in the writer's layOut().
    nullBit.append(f.nullable ? nullable++ : -1);
    special.append(char(f.type == DbfType::Memo || dbfBinaryType(f.type)));
    return true;
}

void DbfReader::Impl::openMemo(quint8 version)
{
    memoFpt = visualFox || version == 0xF5;
    QString memoPath = DbfMemoPath(path, memoFpt);
    if (!QFileInfo::exists(memoPath)) {
        // The suffix may be in the other case on disk, so "a.dbf" with "a.DBT" is found on a
        // case-sensitive file system too.
        const QString other = QFileInfo(memoPath).suffix() == QFileInfo(memoPath).suffix().toUpper()
                                  ? memoPath.left(memoPath.size() - 3) + memoPath.right(3).toLower()
                                  : memoPath.left(memoPath.size() - 3) + memoPath.right(3).toUpper();
        if (!QFileInfo::exists(other))
            throw Error(QStringLiteral("Файл %1: не найден файл примечаний %2").arg(dbfQuoted(path), dbfQuoted(memoPath)));
        memoPath = other;
    }
    memo.setFileName(memoPath);
    if (!memo.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Не удалось открыть файл %1: %2").arg(dbfQuoted(memoPath), memo.errorString()));
    if (!dbfLock(memo, F_RDLCK))
        throw Error(QStringLiteral("Файл %1 занят другой программой").arg(dbfQuoted(memoPath)));
    memoSize = memo.size();
    // Guarantees the header bytes read below, at offsets 6 and 20.
    if (memoSize < DbfMemoHeader)
        throw Error(QStringLiteral("Файл примечаний %1 короче заголовка").arg(dbfQuoted(memoPath)));
    memoData = memo.map(0, memoSize);
    if (!memoData) {
        memoCopy = memo.readAll();
        if (memoCopy.size() != memoSize)
            throw Error(QStringLiteral("Не удалось прочитать файл %1").arg(dbfQuoted(memoPath)));
        memoData = reinterpret_cast<const uchar *>(memoCopy.constData());
    }
    // An .fpt file states its block size, high byte first. A .dbt file has blocks of 512 bytes
    // unless the table's version is 0x8B and the memo header gives another size.
    if (memoFpt)
        memoBlock = int(dbfGetBe(memoData + 6, 2));
    else
        memoBlock = version == 0x8B && dbfGetLe(memoData + 20, 2) != 0 ? int(dbfGetLe(memoData + 20, 2)) : DbfDbtBlock;
    // With a block size of zero, block numbers could not tell one memo from another.
    if (memoBlock <= 0)
        throw Error(QStringLiteral("Файл примечаний %1: неверный размер блока").arg(dbfQuoted(memoPath)));
}

DbfReader::~DbfReader() = default;

const QString &DbfReader::path() const { return d->path; }
const QList<DbfField> &DbfReader::fields() const { return d->fields; }
DbfCodePage DbfReader::codePage() const { return d->codePage; }
qint64 DbfReader::rowCount() const { return d->rows; }

// If a table repeats a name, the first field wins.
int DbfReader::fieldIndex(QStringView name) const
{
    for (int i = 0; i < d->fields.size(); ++i)
        if (d->fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DbfReader::requireField(QStringView name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("В файле %1 нет поля %2").arg(dbfQuoted(d->path), name.toString()));
    return i;
}

bool DbfReader::next(bool includeDeleted)
{
    while (d->current + 1 < d->rows) {
        ++d->current;
        if (includeDeleted || !deleted())
            return true;
    }
    // Parks behind the last row, so further calls keep returning false until seek() moves back.
    d->current = d->rows;
    return false;
}

// Counted from 1, to match seek() and the messages: 0 before the first next().
qint64 DbfReader::rowNumber() const { return d->current + 1; }

bool DbfReader::seek(qint64 row)
{
    // A row that does not exist leaves no current row behind, so a later field access fails
    // instead of reading the former one. A deleted row can be reached, unlike with next().
    if (row < 1 || row > d->rows) {
        d->current = d->rows;
        return false;
    }
    d->current = row - 1;
    return true;
}

bool DbfReader::deleted() const
{
    if (d->current < 0 || d->current >= d->rows)
        return false;
    return d->data[d->headerLength + d->current * d->recordLength] == '*';
}

void DbfReader::fail(int field, const QString &what) const
{
    // The field is looked up with a default, so a wrong number gives an empty name in the message.
    throw Error(QStringLiteral("Файл %1, строка %2, поле %3: %4")
                    .arg(dbfQuoted(d->path))
                    .arg(rowNumber())
                    .arg(d->fields.value(field).name, what));
}

QString DbfReader::text(int field) const
{
    if (d->isSpecial(field))
        return specialText(field);
    const char *c = d->cell(field);
    if (d->nullFlagsOffset >= 0 && d->nullFlagged(field))
        return {};
    qsizetype n = d->fields[field].length;
    // Trailing spaces and zeros are padding; leading ones are kept, as they may belong to the
    // text.
    while (n > 0 && (c[n - 1] == ' ' || c[n - 1] == '\0'))
        --n;
    QString out(n, Qt::Uninitialized);
    QChar *to = out.data();
    const auto &table = *d->decode;
    for (qsizetype i = 0; i < n; ++i)
        to[i] = QChar(table[uchar(c[i])]);
    return out;
}

bool DbfReader::isBlank(int field) const
{
    const char *c = d->cell(field);
    if (d->nullFlagsOffset >= 0 && d->nullFlagged(field))
        return true;
    // Binary fields must not get the test below, since a stored zero would look like padding.
    if (d->special[field])
        return specialBlank(field);
    const int length = d->fields[field].length;
    int i = 0;
    while (i < length && (c[i] == ' ' || c[i] == '\0'))
        ++i;
    if (i == length)
        return true;
    // shapelib and GDAL write a null number as asterisks.
    if ((d->fields[field].type != DbfType::Numeric && d->fields[field].type != DbfType::Float) || c[i] != '*')
        return false;
    // After leading spaces the asterisks must run to the end: "  ***" is blank, "**1" is not.
    while (i < length && c[i] == '*')
        ++i;
    return i == length;
}

bool DbfReader::isNull(int field) const
{
    (void)d->cell(field);
    // Where a flag exists it decides alone, so an empty text that was set deliberately is not
    // null. Other fields count as null when blank.
    if (d->fields[field].nullable)
        return d->nullFlagged(field);
    return isBlank(field);
}

std::optional<double> DbfReader::number(int field) const
{
    if (d->isSpecial(field))
        return specialNumber(field);
    if (isBlank(field))
        return std::nullopt;
    const char *c = d->cell(field);
    const char *end = c + d->fields[field].length;
    while (c < end && (*c == ' ' || *c == '\0'))
        ++c;
    while (end > c && (end[-1] == ' ' || end[-1] == '\0'))
        --end;
    if (c == end)
        return std::nullopt;
    // from_chars does not accept a plus sign, so it is skipped when something follows it.
    if (*c == '+' && c + 1 < end)
        ++c;
    double value = 0;
    const auto r = std::from_chars(c, end, value);
    // The whole trimmed text must be a number: "12,5" stops at the comma and is reported instead
    // of being read as 12.
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(value))
        fail(field, QStringLiteral("не число \"%1\"").arg(text(field).trimmed()));
    return value;
}

std::optional<qint64> DbfReader::integer(int field) const
{
    const std::optional<double> v = number(field);
    if (!v)
        return std::nullopt;
    // Up to 9.0e15, just under 2^53, a double holds each integer exactly; beyond that the digits
    // could already be wrong.
    if (*v != std::floor(*v) || std::fabs(*v) > 9.0e15)
        fail(field, QStringLiteral("не целое число \"%1\"").arg(text(field).trimmed()));
    return qint64(*v);
}

std::optional<bool> DbfReader::logical(int field) const
{
    const char *c = d->cell(field);
    if (d->nullFlagsOffset >= 0 && d->nullFlagged(field))
        return std::nullopt;
    // The first byte decides. A question mark or a blank stands for a value not entered.
    switch (*c) {
    case 'T': case 't': case 'Y': case 'y': return true;
    case 'F': case 'f': case 'N': case 'n': return false;
    case '?': case ' ': case '\0': return std::nullopt;
    default: fail(field, QStringLiteral("не логическое значение \"%1\"").arg(text(field)));
    }
}

QDate DbfReader::date(int field) const
{
    // A date-and-time field gives its date part; other special types are rejected in dateTime().
    if (d->isSpecial(field))
        return dateTime(field).date();
    if (isBlank(field))
        return {};
    const char *c = d->cell(field);
    // Eight zeros are taken as an empty date rather than an invalid one.
    if (d->fields[field].length == 8 && std::memcmp(c, "00000000", 8) == 0)
        return {};
    int parts[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    const char *p = c;
    bool ok = d->fields[field].length >= 8;
    for (int i = 0; ok && i < 3; ++i) {
        const auto r = std::from_chars(p, p + widths[i], parts[i]);
        // Each part must fill its width with digits: in "2024 101" the month starts with a space
        // and is refused.
        ok = r.ec == std::errc() && r.ptr == p + widths[i];
        p += widths[i];
    }
    const QDate date = ok ? QDate(parts[0], parts[1], parts[2]) : QDate();
    if (!date.isValid())
        fail(field, QStringLiteral("неверная дата \"%1\"").arg(text(field)));
    return date;
}

QDateTime DbfReader::dateTime(int field) const
{
    if (!d->isSpecial(field)) {
        const QDate day = date(field);
        // A plain date is midnight of that day, and a blank one gives an invalid value.
        return day.isValid() ? QDateTime(day, QTime(0, 0)) : QDateTime();
    }
    if (d->fields[field].type != DbfType::DateTime)
        fail(field, QStringLiteral("поле не дата и время"));
    if (isBlank(field))
        return {};
    const auto *c = reinterpret_cast<const uchar *>(d->cell(field));
    // The reverse of setDateTime(): day first, then milliseconds, which must stay below the
    // 86400000 of a full day.
    const qint64 day = qint32(dbfGetLe(c, 4));
    const qint64 ms = qint32(dbfGetLe(c + 4, 4));
    const QDate date = QDate::fromJulianDay(day);
    if (day <= 0 || !date.isValid() || ms < 0 || ms >= 86400000)
        fail(field, QStringLiteral("неверные дата и время"));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

bool DbfReader::specialBlank(int field) const
{
    const auto *c = reinterpret_cast<const uchar *>(d->cell(field));
    const int length = d->fields[field].length;
    switch (d->fields[field].type) {
    case DbfType::DateTime:
    case DbfType::Memo: {
        // Writers differ in how they leave an empty field, so zeros throughout or spaces
        // throughout both count, but not a mixture.
        bool zero = true, spaces = true;
        for (int i = 0; i < length; ++i) {
            zero = zero && c[i] == 0;
            spaces = spaces && c[i] == ' ';
        }
        return zero || spaces;
    }
    default: return false; // a binary zero is a value
    }
}

std::optional<double> DbfReader::specialNumber(int field) const
{
    // Covers null flags as well, so a binary zero counts as a number unless its field is marked
    // null.
    if (isBlank(field))
        return std::nullopt;
    const auto *c = reinterpret_cast<const uchar *>(d->cell(field));
    switch (d->fields[field].type) {
    case DbfType::Integer: return double(qint32(dbfGetLe(c, 4)));
    case DbfType::Currency: return double(qint64(dbfGetLe64(c))) / 10000.0;
    case DbfType::Double: {
        const quint64 bits = dbfGetLe64(c);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v))
            fail(field, QStringLiteral("недопустимое число"));
        return v;
    }
    default: fail(field, QStringLiteral("не число"));
    }
}

QString DbfReader::specialText(int field) const
{
    if (isBlank(field))
        return {};
    const auto *c = reinterpret_cast<const uchar *>(d->cell(field));
    switch (d->fields[field].type) {
    case DbfType::Memo: return memoText(field);
    case DbfType::Integer: return QString::number(qint32(dbfGetLe(c, 4)));
    case DbfType::Currency: {
        const qint64 v = qint64(dbfGetLe64(c));
        // Takes the magnitude without negating the smallest 64-bit value, which would overflow.
        // For -123457 it gives 123456 + 1, printed as "-12.3457", with no rounding through a
        // double.
        const quint64 a = v < 0 ? quint64(-(v + 1)) + 1 : quint64(v);
        return QStringLiteral("%1%2.%3").arg(v < 0 ? QStringLiteral("-") : QString()).arg(a / 10000).arg(a % 10000, 4, 10, QLatin1Char('0'));
    }
    // 17 significant digits are enough to get the same double back from the text.
    case DbfType::Double: return QString::number(*specialNumber(field), 'g', 17);
    case DbfType::DateTime: return dateTime(field).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    default: return {};
    }
}

QString DbfReader::memoText(int field) const
{
    const char *c = d->cell(field);
    qint64 block = 0;
    // The width tells the form: 4 bytes are a binary number, 10 are digits padded with spaces.
    if (d->fields[field].length == 4) {
        block = dbfGetLe(reinterpret_cast<const uchar *>(c), 4);
    } else {
        const char *p = c, *end = c + d->fields[field].length;
        while (p < end && *p == ' ')
            ++p;
        const auto r = std::from_chars(p, end, block);
        if (r.ec != std::errc() || (r.ptr != end && *r.ptr != ' '))
            fail(field, QStringLiteral("неверный номер блока примечания"));
    }
    if (block == 0)
        return {};
    const qint64 at = block * d->memoBlock;
    const QString memoName = dbfQuoted(d->memo.fileName());
    // A memo cannot start inside the header, nor at or past the end of the file.
    if (at < DbfMemoHeader || at >= d->memoSize)
        fail(field, QStringLiteral("примечание за концом файла %1").arg(memoName));
    const uchar *p = d->memoData + at;
    qint64 length = 0;
    if (d->memoFpt) {
        if (at + 8 > d->memoSize)
            fail(field, QStringLiteral("примечание за концом файла %1").arg(memoName));
        length = dbfGetBe(p + 4, 4);
        p += 8;
        // The length comes from the file, so it is checked against the file's size before the text
        // is read.
        if (at + 8 + length > d->memoSize)
            fail(field, QStringLiteral("примечание длиннее файла %1").arg(memoName));
    } else if (at + 8 <= d->memoSize && p[0] == 0xFF && p[1] == 0xFF && p[2] == 0x08 && p[3] == 0x00) {
        // The stored length includes its own 8-byte head, so 13 means 5 bytes of text; less than 8
        // is refused below.
        length = qint64(dbfGetLe(p + 4, 4)) - 8; // dBASE IV
        p += 8;
        if (length < 0 || at + 8 + length > d->memoSize)
            fail(field, QStringLiteral("примечание длиннее файла %1").arg(memoName));
    } else {
        const uchar *end = d->memoData + d->memoSize;
        const uchar *q = p;
        // Without a length the text runs to the first end mark, or to the end of the file if there
        // is none.
        while (q < end && *q != 0x1A)
            ++q;
        length = q - p;
    }
    QString out(length, Qt::Uninitialized);
    const auto &table = *d->decode;
    for (qint64 i = 0; i < length; ++i)
        out[i] = QChar(table[p[i]]);
    return out;
}

// --- PACK --------------------------------------------------------------------

qint64 DbfPack(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        throw Error(QStringLiteral("Файл %1 не найден").arg(dbfQuoted(path)));
    if (!file.open(QIODevice::ReadWrite))
        throw Error(QStringLiteral("Не удалось открыть файл %1: %2").arg(dbfQuoted(path), file.errorString()));
    if (!dbfLock(file, F_WRLCK))
        throw Error(QStringLiteral("Файл %1 занят другой программой").arg(dbfQuoted(path)));
    // The whole table is held in memory and the packed one is built beside it, so the original is
    // not touched before the rename.
    const QByteArray bytes = file.readAll();
    const auto *h = reinterpret_cast<const uchar *>(bytes.constData());
    if (bytes.size() < DbfHeaderSize + DbfDescriptorSize + 1)
        throw Error(QStringLiteral("Файл %1 не является таблицей dBASE: файл короче заголовка").arg(dbfQuoted(path)));
    const qint64 rows = dbfGetLe(h + 4, 4);
    const int headerLength = int(dbfGetLe(h + 8, 2));
    const int recordLength = int(dbfGetLe(h + 10, 2));
    // Once this holds, each row visited below lies inside the bytes read. The product is computed
    // in 64 bits.
    if (headerLength > bytes.size() || recordLength < 1 || headerLength + rows * recordLength > bytes.size())
        throw Error(QStringLiteral("Файл %1 обрезан или повреждён").arg(dbfQuoted(path)));

    // The memo file keeps its blocks: the kept rows point at the same ones,
    // and one rename replaces the table whole.
    QByteArray out = bytes.left(headerLength);
    // The extra byte is for the end mark.
    out.reserve(headerLength + rows * recordLength + 1);
    qint64 kept = 0;
    for (qint64 r = 0; r < rows; ++r) {
        const char *rec = bytes.constData() + headerLength + r * recordLength;
        if (*rec == '*')
            continue;
        out.append(rec, recordLength);
        ++kept;
    }
    out.append(DbfFileEnd);
    // The count is known after the loop alone, so it is patched into the copied header.
    dbfPutLe(out.data() + 4, quint32(kept), 4);

    // In the same directory as the table, so the rename stays within one file system.
    const QString temp = path + QStringLiteral(".pack");
    QFile copy(temp);
    // The copy is forced to disk before it takes the table's place; otherwise a power loss after
    // the rename could leave an incomplete table.
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate) || copy.write(out) != out.size() || !copy.flush()
        || ::fsync(copy.handle()) != 0) {
        const QString why = copy.errorString();
        copy.close();
        QFile::remove(temp);
        throw Error(QStringLiteral("Не удалось записать файл %1: %2").arg(dbfQuoted(temp), why));
    }
    copy.close();
    // The system call replaces an existing file in one step, which QFile's own rename refuses to
    // do.
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        // Saved at once, since removing the temporary file may change it.
        const int err = errno;
        QFile::remove(temp);
        throw Error(QStringLiteral("Не удалось заменить файл %1: %2").arg(dbfQuoted(path), QString::fromLocal8Bit(std::strerror(err))));
    }
    return rows - kept;
}

// --- emptying a table in place and moving its rows out --------------------

namespace {

// A table opened for changing in place, under its exclusive lock: its
// header's lengths checked against the file.
struct DbfLockedTable {
    // Holding the file here keeps the lock for the life of the object, so callers can read and
    // change the table under one lock.
    QFile file;
    QByteArray top;
    qint64 rows = 0;
    int headerLength = 0;
    int recordLength = 0;

    explicit DbfLockedTable(const QString &path) : file(path)
    {
        if (!QFileInfo(path).isFile())
            throw Error(QStringLiteral("Файл %1 не найден").arg(dbfQuoted(path)));
        if (!file.open(QIODevice::ReadWrite))
            throw Error(QStringLiteral("Не удалось открыть файл %1: %2").arg(dbfQuoted(path), file.errorString()));
        if (!dbfLock(file, F_WRLCK))
            throw Error(QStringLiteral("Файл %1 занят другой программой").arg(dbfQuoted(path)));
        top = file.read(DbfHeaderSize);
        const auto notTable = [&](const QString &what) {
            throw Error(QStringLiteral("Файл %1 не является таблицей dBASE: %2").arg(dbfQuoted(path), what));
        };
        if (top.size() < DbfHeaderSize)
            notTable(QStringLiteral("файл короче заголовка (%1 байт)").arg(file.size()));
        const auto *h = reinterpret_cast<const uchar *>(top.constData());
        rows = dbfGetLe(h + 4, 4);
        headerLength = int(dbfGetLe(h + 8, 2));
        recordLength = int(dbfGetLe(h + 10, 2));
        if (headerLength < DbfHeaderSize + DbfDescriptorSize + 1 || headerLength > file.size() || recordLength < 1)
            notTable(QStringLiteral("неверная длина заголовка %1").arg(headerLength));
        // Ensures the counted rows are really there before anyone reads or drops them.
        if (headerLength + rows * recordLength > file.size())
            throw Error(QStringLiteral("Файл %1 обрезан: в заголовке %2 строк").arg(dbfQuoted(path)).arg(rows));
    }
    // Keeps the header with no rows: count 0, the end mark after it.
    void empty()
    {
        QByteArray count(4, '\0');
        dbfPutLe(count.data(), 0, 4);
        const char end = DbfFileEnd;
        // Cuts the file after the header, writes the end mark there and then sets the count at
        // byte 4. The field descriptors are untouched, so the table stays usable.
        if (!file.resize(headerLength) || !file.seek(headerLength) || file.write(&end, 1) != 1 || !file.seek(4)
            || file.write(count) != 4 || !file.flush())
            throw Error(QStringLiteral("Не удалось записать файл %1: %2").arg(dbfQuoted(file.fileName()),
                                                                               file.errorString()));
    }
};

} // namespace

qint64 DbfEmpty(const QString &path)
{
    DbfLockedTable table(path);
    table.empty();
    // empty() does not change this member, so it is still the number of rows removed.
    return table.rows;
}

qint64 DbfMoveRows(const QString &from, const QString &to)
{
    DbfLockedTable table(from);
    // The constructor has read the first 32 bytes, so reading starts over to include them.
    if (!table.file.seek(0))
        throw Error(QStringLiteral("Не удалось прочитать файл %1").arg(dbfQuoted(from)));
    // Takes the header and the counted rows, leaving out whatever follows them; the end mark is
    // added anew.
    QByteArray bytes = table.file.read(table.headerLength + table.rows * table.recordLength);
    if (bytes.size() != table.headerLength + table.rows * table.recordLength)
        throw Error(QStringLiteral("Не удалось прочитать файл %1").arg(dbfQuoted(from)));
    bytes.append(DbfFileEnd);
    // The target appears with commit(), when its content is complete. The source stays locked
    // meanwhile.
    QSaveFile copy(to);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() || !copy.commit())
        throw Error(QStringLiteral("Не удалось записать файл %1: %2").arg(dbfQuoted(to), copy.errorString()));
    try {
        // Opening checks header, lengths and row count. It also looks for a memo file beside the
        // copy when the table has memo fields, so without one the move stops here and the source
        // keeps its rows.
        DbfReader check(to); // the copy must read as the table did
    } catch (...) {
        QFile::remove(to);
        throw;
    }
    try {
        table.empty();
    } catch (...) {
        // Puts the rows back before dropping the copy, so none is lost or kept twice.
        if (table.file.resize(0) && table.file.seek(0) && table.file.write(bytes) == bytes.size() && table.file.flush())
            QFile::remove(to);
        throw;
    }
    // The count read on opening, which is the number of rows moved, deleted ones included.
    return table.rows;
}

} // namespace mrl::office
