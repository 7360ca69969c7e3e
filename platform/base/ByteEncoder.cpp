#include "platform/base/ByteEncoder.h"

#include <QStringDecoder>

namespace mrl::codepage {

ByteEncoder::ByteEncoder(const char *codePage) : m_table(65536, '?')
{
    // ASCII is itself in both pages, control characters too (ICU's IBM866
    // swaps some of them, which the DOS programs do not).
    for (int b = 0; b < 0x80; ++b)
        m_table[b] = char(b);
    QStringDecoder decoder(codePage);
    // Filled from the top so that a unit two bytes decode to keeps the
    // lower byte.
    for (int b = 255; b >= 0x80; --b) {
        const char byte = char(b);
        const QString unit = decoder.decode(QByteArrayView(&byte, 1));
        if (unit.size() == 1 && unit[0].unicode() >= 0x80 && unit[0] != QChar(0xFFFD))
            m_table[unit[0].unicode()] = byte;
    }
}

const ByteEncoder &ByteEncoder::cp866()
{
    static const ByteEncoder e("IBM866");
    return e;
}

const ByteEncoder &ByteEncoder::cp1251()
{
    static const ByteEncoder e("windows-1251");
    return e;
}

void ByteEncoder::append(QByteArray &out, QStringView text) const
{
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char *to = out.data() + start;
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // A pair of surrogates is one character, and one '?'.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i;
        to[n++] = m_table[u];
    }
    out.resize(start + n);
}

qsizetype ByteEncoder::encodeInto(char *to, qsizetype capacity, QStringView text) const
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size() && n < capacity; ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i;
        to[n++] = m_table[u];
    }
    return n;
}

} // namespace mrl::codepage
