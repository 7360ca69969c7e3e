#pragma once
// Schema libraries made by the tests: the record bytes of each resource and
// a minimal PE file (one ".rsrc" section) that carries them.

#include "platform/base/CodePage.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <utility>

namespace schema::test {

// The bytes of one resource, written field by field.
class LibraryRecord {
public:
    LibraryRecord &u16(int v)
    {
        m_bytes.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
        return *this;
    }
    LibraryRecord &text(const QString &s)
    {
        m_bytes.append(mrl::codepage::toCp1251(s)).append('\0');
        return *this;
    }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

using LibraryResources = std::map<std::pair<int, int>, QByteArray>; // (type, name) -> bytes

// A PE32 file whose resource directory holds Resources (language 0).
inline QByteArray WritePeLibrary(const LibraryResources &resources)
{
    constexpr quint32 kSectionRva = 0x1000, kSectionFileAt = 0x200;
    const auto put16 = [](QByteArray &b, qsizetype at, quint32 v) {
        b[at] = char(v & 0xFF);
        b[at + 1] = char((v >> 8) & 0xFF);
    };
    const auto put32 = [&](QByteArray &b, qsizetype at, quint32 v) {
        put16(b, at, v & 0xFFFF);
        put16(b, at + 2, v >> 16);
    };
    std::map<int, std::map<int, QByteArray>> byType;
    for (const auto &[key, bytes] : resources)
        byType[key.first][key.second] = bytes;

    // The tree first (root, type directories, name directories with their
    // one language entry, data entries), then the data.
    QByteArray rsrc;
    const auto directory = [&](int entries) {
        const qsizetype at = rsrc.size();
        rsrc.append(QByteArray(16 + 8 * entries, '\0'));
        put16(rsrc, at + 14, quint32(entries));
        return at;
    };
    const qsizetype root = directory(int(byType.size()));
    std::vector<std::pair<qsizetype, QByteArray>> dataEntries;
    int t = 0;
    for (const auto &[type, names] : byType) {
        const qsizetype typeDir = directory(int(names.size()));
        put32(rsrc, root + 16 + 8 * t, quint32(type));
        put32(rsrc, root + 16 + 8 * t + 4, 0x80000000u | quint32(typeDir));
        int n = 0;
        for (const auto &[name, bytes] : names) {
            const qsizetype nameDir = directory(1);
            put32(rsrc, typeDir + 16 + 8 * n, quint32(name));
            put32(rsrc, typeDir + 16 + 8 * n + 4, 0x80000000u | quint32(nameDir));
            const qsizetype entry = rsrc.size();
            rsrc.append(QByteArray(16, '\0'));
            put32(rsrc, nameDir + 16 + 4, quint32(entry));
            dataEntries.push_back({entry, bytes});
            ++n;
        }
        ++t;
    }
    for (const auto &[entry, bytes] : dataEntries) {
        while (rsrc.size() % 4)
            rsrc.append('\0');
        put32(rsrc, entry, kSectionRva + quint32(rsrc.size()));
        put32(rsrc, entry + 4, quint32(bytes.size()));
        rsrc.append(bytes);
    }

    QByteArray file(kSectionFileAt, '\0');
    file[0] = 'M';
    file[1] = 'Z';
    put32(file, 0x3C, 0x40);
    file.replace(0x40, 4, QByteArray("PE\0\0", 4));
    const qsizetype coff = 0x44;
    put16(file, coff, 0x14C);     // i386
    put16(file, coff + 2, 1);     // one section
    put16(file, coff + 16, 224);  // optional header size
    const qsizetype opt = coff + 20;
    put16(file, opt, 0x10B);
    put32(file, opt + 92, 16);
    put32(file, opt + 96 + 2 * 8, kSectionRva);
    put32(file, opt + 96 + 2 * 8 + 4, quint32(rsrc.size()));
    const qsizetype section = opt + 224;
    file.replace(section, 5, QByteArray(".rsrc"));
    put32(file, section + 8, quint32(rsrc.size()));
    put32(file, section + 12, kSectionRva);
    put32(file, section + 16, quint32(rsrc.size()));
    put32(file, section + 20, kSectionFileAt);
    return file + rsrc;
}

} // namespace schema::test
