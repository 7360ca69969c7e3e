#include "platform/base/CodePage.h"

#include "platform/base/ByteEncoder.h"

#include <QStringDecoder>

#include <bitset>

namespace mrl::codepage {

namespace {

constexpr char Cp1251[] = "windows-1251";
constexpr char Cp866[] = "IBM866";

QString decode(const char *codePage, const QByteArray &bytes)
{
    QStringDecoder decoder(codePage);
    Q_ASSERT(decoder.isValid());
    return decoder.decode(bytes);
}

// Which UTF-16 units are characters of Windows-1251.
bool inCp1251(char16_t c)
{
    static const std::bitset<65536> table = [] {
        std::bitset<65536> t;
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        for (const QChar c : decode(Cp1251, all))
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
        if (upper != c && inCp1251(u) && inCp1251(upper.unicode()))
            c = upper;
    }
    return result;
}

bool sameText1251(const QString &a, const QString &b)
{
    return a.size() == b.size() && upper1251(a) == upper1251(b);
}

} // namespace mrl::codepage
