#pragma once
// Builds component streams byte by byte, so tests check the codec against
// streams it did not write itself.

#include <QByteArray>

#include <cstdint>
#include <cstring>

namespace mrl::printtest {

class FormBytes {
public:
    QByteArray bytes;

    FormBytes &raw(const QByteArray &b)
    {
        bytes.append(b);
        return *this;
    }
    FormBytes &u8(int v)
    {
        bytes.append(char(v & 0xFF));
        return *this;
    }
    FormBytes &le(std::uint64_t v, int size)
    {
        for (int i = 0; i < size; ++i)
            bytes.append(char((v >> (8 * i)) & 0xFF));
        return *this;
    }
    // A length-prefixed short string (names, vaString, vaIdent bodies).
    FormBytes &sstr(const QByteArray &s) { return u8(int(s.size())).raw(s); }
    FormBytes &end() { return u8(0); }

    // Values, type byte first.
    FormBytes &int8(int v) { return u8(2).le(std::uint64_t(v), 1); }
    FormBytes &int16(int v) { return u8(3).le(std::uint64_t(v), 2); }
    FormBytes &int32(std::int32_t v) { return u8(4).le(std::uint64_t(std::int64_t(v)), 4); }
    FormBytes &int64(std::int64_t v) { return u8(19).le(std::uint64_t(v), 8); }
    FormBytes &extended(long double v)
    {
        char b[10];
        std::memcpy(b, &v, 10);
        return u8(5).raw(QByteArray(b, 10));
    }
    FormBytes &str(const QByteArray &s) { return u8(6).sstr(s); }
    FormBytes &ident(const QByteArray &s) { return u8(7).sstr(s); }
    FormBytes &lstr(const QByteArray &s) { return u8(12).le(std::uint64_t(s.size()), 4).raw(s); }
    FormBytes &utf8(const QByteArray &s) { return u8(20).le(std::uint64_t(s.size()), 4).raw(s); }
    FormBytes &wstr(const QString &s)
    {
        u8(18).le(std::uint64_t(s.size()), 4);
        for (QChar c : s)
            le(c.unicode(), 2);
        return *this;
    }
    FormBytes &binary(const QByteArray &s) { return u8(10).le(std::uint64_t(s.size()), 4).raw(s); }
    FormBytes &single(float f)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return u8(15).le(bits, 4);
    }
    FormBytes &date(double d)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &d, 8);
        return u8(17).le(bits, 8);
    }
    FormBytes &currency(std::int64_t scaled) { return u8(16).le(std::uint64_t(scaled), 8); }

    // A property: its path, then the caller appends the value.
    FormBytes &prop(const QByteArray &name) { return sstr(name); }
    // An object header: class and name.
    FormBytes &object(const QByteArray &cls, const QByteArray &name) { return sstr(cls).sstr(name); }

    // The resource header in front of a stream.
    static QByteArray header(const QByteArray &name, std::uint32_t length)
    {
        FormBytes h;
        h.u8(0xFF).le(0x000A, 2).raw(name).u8(0).le(0x1030, 2).le(length, 4);
        return h.bytes;
    }
};

} // namespace mrl::printtest
