/*
 * Builds a one-sheet BIFF5 workbook in memory and wraps it in an OLE2 compound file. Cell calls
 * append finished records to m_cells at once, in call order, while formats and column widths are
 * kept as lists and become records when the file is assembled. fileBytes() joins the globals part
 * (fonts, formats, sheet name and offset) to the sheet part (dimensions, widths, cells) and passes
 * the stream to compoundFile(). A cell's format index is written as given, so callers pass a
 * built-in index or one returned by addFormat().
 */
#include "platform/office/BiffBook.h"

#include "platform/base/ByteEncoder.h"
#include "platform/base/Errors.h"

#include <QDir>
#include <QSaveFile>

#include <cstring>

namespace mrl::office {

using codepage::ByteEncoder;
namespace {

// Little-endian whatever the host's byte order. Bits above the low 16 are dropped, so an int such
// as 0xFFF5 goes out unchanged.
void put16(QByteArray &out, int value)
{
    const char b[2] = {char(value & 0xFF), char((value >> 8) & 0xFF)};
    out.append(b, 2);
}

void put32(QByteArray &out, quint32 value)
{
    const char b[4] = {char(value & 0xFF), char((value >> 8) & 0xFF), char((value >> 16) & 0xFF),
                       char((value >> 24) & 0xFF)};
    out.append(b, 4);
}

// The length field counts the body without these four header bytes. cell() writes the same header
// by hand, because its body is appended in pieces.
void record(QByteArray &out, quint16 opcode, const QByteArray &body)
{
    put16(out, opcode);
    put16(out, int(body.size()));
    out.append(body);
}

// Byte strings with a one-byte length (fonts, sheet names).
QByteArray shortText(const QByteArray &bytes)
{
    // The count and the bytes are capped at the same 255, so a reader that trusts the count lands
    // exactly on the next field.
    QByteArray out(1, char(qMin<qsizetype>(bytes.size(), 255)));
    out.append(bytes.left(255));
    return out;
}

constexpr quint16 BOF = 0x0809;
constexpr quint16 EOF_ = 0x000A;
constexpr quint16 CODEPAGE = 0x0042;
constexpr quint16 WINDOW1 = 0x003D;
constexpr quint16 FONT = 0x0031;
constexpr quint16 XF = 0x00E0;
constexpr quint16 STYLE = 0x0293;
constexpr quint16 BOUNDSHEET = 0x0085;
constexpr quint16 DIMENSIONS = 0x0200;
constexpr quint16 COLINFO = 0x007D;
constexpr quint16 WINDOW2 = 0x023E;
constexpr quint16 LABEL = 0x0204;
constexpr quint16 BLANK = 0x0201;
constexpr quint16 NUMBER = 0x0203;
constexpr quint16 RK = 0x027E;

constexpr int BoldFont = 1;
constexpr int TextNumberFormat = 49; // the built-in "@"
constexpr int Black = 8;
constexpr int Silver = 0x16;          // C0C0C0 of the standard palette
constexpr int DefaultForeground = 0x40;
constexpr int DefaultBackground = 0x41;

// The two substreams differ here in the type alone: globals() passes 0x0005 and sheet() passes
// 0x0010.
QByteArray bof(int type)
{
    QByteArray b;
    put16(b, 0x0500); // BIFF5
    put16(b, type);
    put16(b, 0x096C);
    put16(b, 0x07C9);
    return b;
}

QByteArray xfRecord(const CellStyle &s, bool styleXf, int numberFormat)
{
    QByteArray b;
    // Font numbers follow the order in which globals() writes the FONT records: the first is
    // regular, the second bold.
    put16(b, s.bold ? BoldFont : 0);
    put16(b, numberFormat);
    put16(b, styleXf ? 0xFFF5 : 0x0001); // locked; a style has no parent
    int horizontal = 0;
    switch (s.align) {
    case HAlign::General: horizontal = 0; break;
    case HAlign::Left: horizontal = 1; break;
    case HAlign::Center: horizontal = 2; break;
    case HAlign::Right: horizontal = 3; break;
    }
    // Horizontal alignment sits in the low bits and vertical in the bits from 4 up, so a centred
    // cell gives 2 | 0x20 = 0x22.
    b.append(char(horizontal | 0x20)); // bottom-aligned vertically
    b.append(char(styleXf ? 0x00 : 0xFC));
    // Packs foreground colour from bit 0, background from bit 7 and fill pattern from bit 16. Grey
    // gives 0x16 | 0x2080 | 0x10000 = 0x12096, a solid fill in silver; otherwise the pattern stays
    // 0 and nothing is filled.
    quint32 area = s.grey ? quint32(Silver | (DefaultBackground << 7) | (1 << 16))
                          : quint32(DefaultForeground | (DefaultBackground << 7));
    quint32 lines = 0;
    if (s.border) {
        // The bottom border shares the word with the fill, while the top, left and right ones go
        // into the second word: three line styles of three bits, then three colours. Both words
        // must be set for a full frame.
        area |= (1u << 22) | (quint32(Black) << 25);
        lines = 1u | (1u << 3) | (1u << 6) | (quint32(Black) << 9) | (quint32(Black) << 16) | (quint32(Black) << 23);
    }
    put32(b, area);
    put32(b, lines);
    return b;
}

} // namespace

BiffBook::BiffBook(const QString &sheetName) : m_sheetName(sheetName)
{
    // 0-14 styles, 15 the default cell format, 16-20 the number styles,
    // 21 a plain cell format: the layout every reader of the format knows.
    m_formats.resize(FirstFreeFormat);
}

int BiffBook::addFormat(const CellStyle &style)
{
    m_formats.push_back(style);
    return int(m_formats.size()) - 1;
}

// Writes the record header and the row, column and format that start each cell body. bodyLength
// includes those six bytes, and the caller must append the remaining bodyLength - 6 itself, at
// once. The range check comes before anything is appended, so a throw leaves m_cells whole.
void BiffBook::cell(quint16 opcode, int row, int column, int format, int bodyLength)
{
    if (row < 0 || row >= MaxRows || column < 0 || column >= MaxColumns)
        throw mrl::Error(QStringLiteral("Таблица не помещается на лист: строк не более %1, колонок не более %2")
                             .arg(MaxRows)
                             .arg(MaxColumns));
    // These extents become the DIMENSIONS record, so they have to follow each cell written, blank
    // ones included.
    m_lastRow = qMax(m_lastRow, row);
    m_lastColumn = qMax(m_lastColumn, column);
    put16(m_cells, opcode);
    put16(m_cells, bodyLength);
    put16(m_cells, row);
    put16(m_cells, column);
    put16(m_cells, format);
}

void BiffBook::label(int row, int column, int format, const QString &text)
{
    // The record length is taken from the encoded bytes, not from the text. It is 6 common bytes,
    // 2 for the count and the text itself: three bytes of text give 11.
    const QByteArray bytes = ByteEncoder::cp1251().encode(QStringView(text).left(MaxTextBytes));
    cell(LABEL, row, column, format, 8 + int(bytes.size()));
    put16(m_cells, int(bytes.size()));
    m_cells.append(bytes);
}

void BiffBook::blank(int row, int column, int format) { cell(BLANK, row, column, format, 6); }

void BiffBook::number(int row, int column, int format, double value)
{
    cell(NUMBER, row, column, format, 14);
    char b[8];
    std::memcpy(b, &value, 8); // IEEE double; the hosts we build for are little-endian
    m_cells.append(b, 8);
}

void BiffBook::integer(int row, int column, int format, qint64 value)
{
    // 30 bits of the value field carry the integer.
    if (value < -(qint64(1) << 29) || value >= (qint64(1) << 29)) {
        // Values outside the 30 bits fall back to a double, which holds integers exactly up to
        // 2^53.
        number(row, column, format, double(value));
        return;
    }
    cell(RK, row, column, format, 10);
    // The two low bits are type flags, and 2 marks an integer: 5 is stored as 22 and -1 as -2. The
    // range check above keeps the product inside 32 bits, as the largest value gives 2^31 - 2.
    put32(m_cells, quint32(qint32(value) * 4 + 2));
}

void BiffBook::setColumnWidth(int column, int characters)
{
    // A column outside the sheet is ignored here, whereas writing a cell there throws.
    if (column < 0 || column >= MaxColumns)
        return;
    if (int(m_widths.size()) <= column)
        m_widths.resize(std::size_t(column + 1), 0);
    // The lower bound of 1 keeps a set width distinct from 0, which means "not set"; the upper
    // bound gives 65280, which still fits the 16-bit field.
    m_widths[std::size_t(column)] = qBound(1, characters, 255) * 256;
}

// The result's size does not depend on sheetOffset, which fills a fixed four-byte field.
// fileBytes() relies on this.
QByteArray BiffBook::globals(int sheetOffset) const
{
    QByteArray g;
    record(g, BOF, bof(0x0005));
    QByteArray cp;
    put16(cp, 1251);
    record(g, CODEPAGE, cp);
    QByteArray w1;
    for (int v : {0, 0, 0x25BC, 0x1572, 0x0038, 0, 0, 1, 0x0258})
        put16(w1, v);
    record(g, WINDOW1, w1);
    // Fonts 0 to 3 and 5 (index 4 is never used); 1 is the bold one.
    for (int i = 0; i < 5; ++i) {
        QByteArray f;
        put16(f, 200);
        put16(f, i == BoldFont ? 1 : 0); // the bold flag, beside the weight
        put16(f, 0x7FFF);
        put16(f, i == BoldFont ? 700 : 400);
        put16(f, 0);
        f.append(char(0));
        f.append(char(0));
        f.append(char(204)); // Cyrillic character set
        f.append(char(0));
        f.append(shortText("Arial"));
        record(g, FONT, f);
    }
    static const int numberStyles[5] = {43, 41, 44, 42, 9};
    for (int i = 0; i < int(m_formats.size()); ++i) {
        // Must agree with the layout promised for indexes 0 to 21. Formats 16 to 20 take their
        // number format from the table above, so 16 gets 43 and 20 gets 9, whatever m_formats
        // holds there.
        const bool styleXf = i < 15 || (i >= 16 && i <= 20);
        const int numberFormat = (i >= 16 && i <= 20) ? numberStyles[i - 16]
                                 : m_formats[std::size_t(i)].text ? TextNumberFormat
                                                                  : 0;
        record(g, XF, xfRecord(m_formats[std::size_t(i)], styleXf, numberFormat));
    }
    static const int builtinStyles[6][2] = {{0, 0}, {16, 3}, {17, 6}, {18, 4}, {19, 7}, {20, 5}};
    for (const auto &s : builtinStyles) {
        QByteArray st;
        // The high bit marks a built-in style and the rest is the index of its style format: 16
        // gives 0x8010. The indexes listed must be ones written as styles in the loop above.
        put16(st, 0x8000 | s[0]);
        st.append(char(s[1]));
        st.append(char(0xFF));
        record(g, STYLE, st);
    }
    QByteArray bs;
    put32(bs, quint32(sheetOffset));
    put16(bs, 0);
    bs.append(shortText(ByteEncoder::cp1251().encode(m_sheetName)));
    record(g, BOUNDSHEET, bs);
    record(g, EOF_, {});
    return g;
}

QByteArray BiffBook::sheet() const
{
    QByteArray s;
    s.reserve(m_cells.size() + 512);
    record(s, BOF, bof(0x0010));
    QByteArray dim;
    put16(dim, 0);
    // The last row and column are stored as one past the end. Both members start at -1, so a sheet
    // without cells gives 0, and the highest row, 65534, gives 65535, which still fits 16 bits.
    put16(dim, m_lastRow + 1);
    put16(dim, 0);
    put16(dim, m_lastColumn + 1);
    put16(dim, 0);
    record(s, DIMENSIONS, dim);
    for (int c = 0; c < int(m_widths.size()); ++c) {
        if (m_widths[std::size_t(c)] == 0)
            continue;
        QByteArray ci;
        // First and last column are the same, so each set width gets its own record.
        for (int v : {c, c, m_widths[std::size_t(c)], 15, 0, 0})
            put16(ci, v);
        record(s, COLINFO, ci);
    }
    s.append(m_cells);
    QByteArray w2;
    put16(w2, 0x06B6); // grid lines, headers, zeros, selected and active sheet
    put16(w2, 0);
    put16(w2, 0);
    put32(w2, 0);
    record(s, WINDOW2, w2);
    record(s, EOF_, {});
    return s;
}

QByteArray BiffBook::fileBytes() const
{
    // The sheet's offset is the size of the globals that contain it, so they are built once to be
    // measured and again with the real number.
    const int globalsSize = int(globals(0).size());
    QByteArray stream = globals(globalsSize);
    stream.append(sheet());
    return compoundFile(QStringLiteral("Book"), stream);
}

void BiffBook::save(const QString &path) const
{
    // QSaveFile writes to a temporary file and replaces the target on commit(), so after a failure
    // an existing file keeps its old content.
    const QByteArray bytes = fileBytes();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw mrl::Error(QStringLiteral("Не удалось записать файл %1: %2")
                             .arg(QDir::toNativeSeparators(path), file.errorString()));
}

// Lays the file out as header, stream, directory, FAT and DIFAT sectors. Sector numbers count from
// the one after the header, so the stream starts at sector 0.
QByteArray compoundFile(const QString &name, const QByteArray &streamBytes)
{
    constexpr quint32 FreeSect = 0xFFFFFFFF, EndOfChain = 0xFFFFFFFE, FatSect = 0xFFFFFFFD,
                      DifSect = 0xFFFFFFFC, NoStream = 0xFFFFFFFF;
    constexpr int Sector = 512;
    // Streams below 4096 bytes would belong to the mini stream; padding
    // the stream to that size keeps every stream in ordinary sectors.
    QByteArray stream = streamBytes;
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    const int streamSectors = int((stream.size() + Sector - 1) / Sector);

    // Sectors: the stream, one directory sector, the FAT, the extra DIFAT.
    int fatSectors = 1, difatSectors = 0;
    // The FAT describes its own sectors too, so its size is repeated until it settles. With 127
    // stream sectors the first total is 129, which needs 2 FAT sectors; the next total is 130,
    // still 2, and the loop ends.
    for (;;) {
        const int total = streamSectors + 1 + fatSectors + difatSectors;
        const int needFat = (total + 127) / 128;
        // The header lists the first 109 FAT sectors; the rest go into extra sectors of 127
        // numbers each.
        const int needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    const int dirSector = streamSectors;
    const int firstFat = dirSector + 1;
    const int firstDifat = firstFat + fatSectors;

    QByteArray out;
    out.reserve(qsizetype(Sector) * (1 + streamSectors + 1 + fatSectors + difatSectors));
    // Header.
    out.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    out.append(QByteArray(16, '\0'));
    put16(out, 0x003E);
    put16(out, 0x0003);
    put16(out, 0xFFFE);
    // Sizes are given as powers of two: 2^9 = 512 must match Sector, and 2^6 = 64 is the mini
    // sector.
    put16(out, 9);
    put16(out, 6);
    out.append(QByteArray(6, '\0'));
    put32(out, 0); // directory sectors (none counted in version 3)
    put32(out, quint32(fatSectors));
    put32(out, quint32(dirSector));
    put32(out, 0);
    put32(out, 4096);
    put32(out, EndOfChain); // no mini FAT
    put32(out, 0);
    put32(out, difatSectors ? quint32(firstDifat) : EndOfChain);
    put32(out, quint32(difatSectors));
    for (int i = 0; i < 109; ++i)
        put32(out, i < fatSectors ? quint32(firstFat + i) : FreeSect);

    // Stream sectors.
    out.append(stream);
    if (stream.size() % Sector)
        out.append(QByteArray(Sector - stream.size() % Sector, '\0'));

    // Directory: the root and the stream.
    auto entry = [&](const QString &entryName, int type, quint32 child, quint32 start, quint32 size) {
        QByteArray e(128, '\0');
        // The name field has 64 bytes, so 31 UTF-16 units leave room for the closing zero.
        const QString n = entryName.left(31);
        for (int i = 0; i < n.size(); ++i) {
            e[2 * i] = char(n[i].unicode() & 0xFF);
            e[2 * i + 1] = char(n[i].unicode() >> 8);
        }
        QByteArray tail;
        // The length is in bytes and counts the closing zero, so "Book" gives 10. An unused entry
        // has 0.
        put16(tail, n.isEmpty() ? 0 : int(2 * (n.size() + 1)));
        tail.append(char(type));
        tail.append(char(1)); // black
        put32(tail, NoStream);
        put32(tail, NoStream);
        put32(tail, child);
        e.replace(64, tail.size(), tail);
        QByteArray pos;
        put32(pos, start);
        put32(pos, size);
        e.replace(116, pos.size(), pos);
        return e;
    };
    // Child 1 is the index of the stream's entry, written next. Two empty entries then fill the
    // sector, as 4 times 128 bytes is 512.
    out.append(entry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0));
    out.append(entry(name, 2, NoStream, 0, quint32(stream.size())));
    out.append(entry({}, 0, NoStream, 0, 0));
    out.append(entry({}, 0, NoStream, 0, 0));

    // FAT.
    const int totalSectors = fatSectors * 128;
    std::vector<quint32> fat(std::size_t(totalSectors), FreeSect);
    // Each entry names the next sector of the chain, and the last one ends it.
    for (int i = 0; i < streamSectors; ++i)
        fat[std::size_t(i)] = i + 1 < streamSectors ? quint32(i + 1) : EndOfChain;
    fat[std::size_t(dirSector)] = EndOfChain;
    for (int i = 0; i < fatSectors; ++i)
        fat[std::size_t(firstFat + i)] = FatSect;
    for (int i = 0; i < difatSectors; ++i)
        fat[std::size_t(firstDifat + i)] = DifSect;
    for (quint32 v : fat)
        put32(out, v);

    // DIFAT sectors: 127 FAT sector numbers each, then the next one.
    for (int d = 0; d < difatSectors; ++d) {
        for (int i = 0; i < 127; ++i) {
            const int fatIndex = 109 + d * 127 + i;
            put32(out, fatIndex < fatSectors ? quint32(firstFat + fatIndex) : FreeSect);
        }
        put32(out, d + 1 < difatSectors ? quint32(firstDifat + d + 1) : EndOfChain);
    }
    return out;
}

} // namespace mrl::office
