/*
 * Converts between QString and two single-byte code pages, and folds case by the letters of
 * Windows-1251. Decoding looks each byte up in a table built once per page by the Qt converter,
 * which also remains the fallback; encoding goes to the shared ByteEncoder tables. The case
 * functions use a separate set of the characters Windows-1251 contains.
 */
#include "platform/base/CodePage.h"

#include "platform/base/ByteEncoder.h"

#include <QStringDecoder>

#include <array>
#include <bitset>

namespace mrl::codepage {

namespace {

constexpr char Cp1251[] = "windows-1251";
constexpr char Cp866[] = "IBM866";

QString decodeWithConverter(const char *codePage, const QByteArray &bytes)
{
    QStringDecoder decoder(codePage);
    Q_ASSERT(decoder.isValid());
    return decoder.decode(bytes);
}

// A single-byte code page as the character of each byte, read once: making
// a converter costs more than decoding a whole form's texts.
struct ByteDecodeTable {
    std::array<char16_t, 256> chars{};
    bool valid = true; // every byte is one UTF-16 unit
};

ByteDecodeTable byteDecodeTable(const char *codePage)
{
    // One byte is decoded at a time, so a byte that does not give exactly one unit shows up and
    // marks the whole table invalid.
    ByteDecodeTable t;
    for (int i = 0; i < 256; ++i) {
        const QString c = decodeWithConverter(codePage, QByteArray(1, char(i)));
        if (c.size() != 1)
            t.valid = false;
        else
            t.chars[size_t(i)] = c.at(0).unicode();
    }
    return t;
}

QString decode(const char *codePage, const QByteArray &bytes)
{
    static const ByteDecodeTable cp1251 = byteDecodeTable(Cp1251);
    static const ByteDecodeTable cp866 = byteDecodeTable(Cp866);
    // Any name but Cp1251 selects the cp866 table, so a further code page needs its own table and
    // a case here.
    const ByteDecodeTable &t = qstrcmp(codePage, Cp1251) == 0 ? cp1251 : cp866;
    if (!t.valid)
        return decodeWithConverter(codePage, bytes);
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *to = out.data();
    // char may be signed: without the cast, byte 0xC0 would index at -64.
    for (const char b : bytes)
        *to++ = QChar(t.chars[uchar(b)]);
    return out;
}

// Which UTF-16 units are characters of Windows-1251.
bool inCp1251(char16_t c)
{
    // Built at the first call from all 256 bytes; after that a test is one bit lookup.
    static const std::bitset<65536> table = [] {
        std::bitset<65536> t;
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        for (const QChar c : decodeWithConverter(Cp1251, all))
            t.set(c.unicode());
        return t;
    }();
    return table.test(c);
}

} // namespace

QString fromCp1251(const QByteArray &bytes) { return decode(Cp1251, bytes); }
QByteArray toCp1251(const QString &text) { return ByteEncoder::cp1251().encode(text); }
QString fromCp866(const QByteArray &bytes) { return decode(Cp866, bytes); }
QByteArray toCp866(const QString &text) { return ByteEncoder::cp866().encode(text); }

QString upper1251(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            if (u >= 'a' && u <= 'z')
                c = QChar(char16_t(u - 'a' + 'A'));
            continue;
        }
        const QChar upper = c.toUpper();
        // Both forms must be in the code page. The micro sign U+00B5 is in it, but its capital
        // U+039C is not, so it stays as it is.
        if (upper != c && inCp1251(u) && inCp1251(upper.unicode()))
            c = upper;
    }
    return result;
}

bool sameText1251(const QString &a, const QString &b)
{
    // upper1251 replaces unit by unit and keeps the length, so texts of different sizes cannot
    // match and are refused without folding.
    return a.size() == b.size() && upper1251(a) == upper1251(b);
}

} // namespace mrl::codepage
