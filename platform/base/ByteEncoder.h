#pragma once
// Fast conversion of text to a single-byte code page for files written cell
// by cell or line by line: a table from every UTF-16 unit to its byte, built
// once per code page from the code page's own decoding of the 256 bytes.
// Characters the code page lacks become '?'. mrl::codepage::toCp1251 and
// toCp866, the text stream and the office files all encode through it.

#include <QByteArray>
#include <QStringView>

namespace mrl::codepage {

class ByteEncoder {
public:
    static const ByteEncoder &cp866();
    static const ByteEncoder &cp1251();

    void append(QByteArray &out, QStringView text) const;
    QByteArray encode(QStringView text) const
    {
        QByteArray out;
        append(out, text);
        return out;
    }
    // Writes at most Capacity bytes of Text to To; the number written.
    qsizetype encodeInto(char *to, qsizetype capacity, QStringView text) const;

private:
    explicit ByteEncoder(const char *codePage);
    QByteArray m_table; // 65536 bytes
};

} // namespace mrl::codepage
