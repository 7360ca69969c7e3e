/*
 * Turns the bytes of a PE file into a map of its numbered resources, without loading it as a
 * library. ReadPeResources goes from the MZ header to the PE header, then to the resource entry of
 * the data directories and the section table; fileOffset translates relative virtual addresses
 * into file offsets, and readDirectory reads one level of the resource tree. Their reads go
 * through PeBytes, which tests a range before touching it and raises an error naming the file. One
 * budget is shared by all directory reads of a call, so a tree that loops ends in an error.
 */
#include "Schema/PeResources.h"

#include "platform/base/Errors.h"

namespace schema {

namespace {

constexpr int kResourceDirectoryIndex = 2;
constexpr quint32 kHighBit = 0x80000000u;

// Keeps references to the caller's bytes and file name and a raw pointer into the bytes, so both
// must outlive it and the bytes must not change meanwhile.
class PeBytes {
public:
    PeBytes(const QByteArray &bytes, const QString &file)
        : m_bytes(bytes), m_data(reinterpret_cast<const uchar *>(bytes.constData())), m_file(file)
    {
    }

    [[noreturn]] void fail(const QString &what) const
    {
        throw mrl::Error(QStringLiteral("Файл %1 не является библиотекой Windows: %2").arg(m_file, what));
    }
    void need(qint64 offset, qint64 size, const char *what) const
    {
        // The size is compared with what remains after the offset instead of adding the two, so
        // the test itself cannot overflow.
        if (offset < 0 || size < 0 || offset > m_bytes.size() || size > m_bytes.size() - offset)
            fail(QStringLiteral("%1 выходит за конец файла").arg(QLatin1String(what)));
    }
    quint16 u16(qint64 at, const char *what) const
    {
        need(at, 2, what);
        const uchar *p = byteAt(at);
        return quint16(p[0] | (p[1] << 8));
    }
    quint32 u32(qint64 at, const char *what) const
    {
        need(at, 4, what);
        const uchar *p = byteAt(at);
        // Each byte is widened to quint32 before its shift; as a promoted int, a top byte of 0x80
        // or more would be shifted into the sign bit.
        return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
    }
    QByteArray mid(qint64 at, qint64 size, const char *what) const
    {
        need(at, size, what);
        return m_bytes.mid(at, size);
    }

private:
    // Not inlined: GCC would otherwise see QByteArray's one-byte empty buffer
    // behind the bounds test and warn of a read past it.
    [[gnu::noinline]] const uchar *byteAt(qint64 at) const { return m_data + at; }

    const QByteArray &m_bytes;
    const uchar *m_data;
    const QString &m_file;
};

struct PeSection {
    quint32 virtualAddress = 0;
    quint32 virtualSize = 0;
    quint32 rawSize = 0;
    quint32 rawOffset = 0;
};

// The file offset of Size bytes at the relative virtual address Rva.
qint64 fileOffset(const PeBytes &pe, const std::vector<PeSection> &sections, quint32 rva, quint32 size, const char *what)
{
    for (const PeSection &s : sections) {
        // Either size may be the larger: the raw size is rounded up in the file, while the virtual
        // size also counts memory that has no bytes there.
        const quint64 span = std::max(s.virtualSize, s.rawSize);
        if (rva < s.virtualAddress || quint64(rva) >= quint64(s.virtualAddress) + span)
            continue;
        const quint64 inside = rva - s.virtualAddress;
        // With virtualAddress 0x2000, rawOffset 0x800 and rawSize 0x200, rva 0x2010 gives inside
        // 0x10 and file offset 0x810; rva 0x2300 fails even if the virtual size covers it, since
        // the file holds nothing for it. The sum is 64-bit and cannot wrap.
        if (inside + size > s.rawSize)
            pe.fail(QStringLiteral("%1 выходит за данные своей секции").arg(QLatin1String(what)));
        const qint64 at = qint64(s.rawOffset) + qint64(inside);
        pe.need(at, size, what);
        return at;
    }
    pe.fail(QStringLiteral("%1 лежит вне секций файла").arg(QLatin1String(what)));
}

struct DirEntry {
    quint32 id = 0;
    bool named = false;
    quint32 offset = 0; // from the start of the resource directory
    bool directory = false;
};

// The entries of the directory at Offset within the resource area [Base, Base + Size).
// Budget counts the entries still allowed: directories of a sound file never
// share entries, so more than the area can hold means a loop or overlap made
// to keep the reader busy.
std::vector<DirEntry> readDirectory(const PeBytes &pe, qint64 base, quint32 size, quint32 offset, qint64 &budget)
{
    if (qint64(offset) + 16 > size)
        pe.fail(QStringLiteral("каталог ресурсов выходит за свою область"));
    const quint32 named = pe.u16(base + offset + 12, "каталог ресурсов");
    const quint32 ids = pe.u16(base + offset + 14, "каталог ресурсов");
    const quint64 total = quint64(named) + ids;
    if (qint64(offset) + 16 + qint64(total) * 8 > size)
        pe.fail(QStringLiteral("каталог ресурсов выходит за свою область"));
    // The extra one charges the directory itself, so a cycle of empty directories also runs out. A
    // directory of n entries takes 16 + 8n bytes but is charged n + 1 units of 8, so directories
    // that do not overlap stay within the budget.
    budget -= qint64(total) + 1;
    if (budget < 0)
        pe.fail(QStringLiteral("каталоги ресурсов ссылаются друг на друга"));
    std::vector<DirEntry> entries;
    entries.reserve(size_t(total));
    for (quint64 i = 0; i < total; ++i) {
        const qint64 at = base + offset + 16 + qint64(i) * 8;
        const quint32 name = pe.u32(at, "каталог ресурсов");
        const quint32 data = pe.u32(at + 4, "каталог ресурсов");
        DirEntry e;
        e.named = (name & kHighBit) != 0;
        // For a named entry the low 31 bits locate its text and are no number, so callers must
        // test named before using id.
        e.id = name & ~kHighBit;
        e.directory = (data & kHighBit) != 0;
        e.offset = data & ~kHighBit;
        entries.push_back(e);
    }
    return entries;
}

} // namespace

QByteArray PeResources::resource(int type, int name, const QString &file) const
{
    // Looks up without inserting, so a missing resource raises an error while one that exists with
    // no bytes comes back as an empty array.
    const auto it = m_items.find({type, name});
    if (it == m_items.end())
        throw mrl::Error(QStringLiteral("В библиотеке %1 нет ресурса %2 типа %3").arg(file).arg(name).arg(type));
    return it->second;
}

PeResources ReadPeResources(const QByteArray &bytes, const QString &file)
{
    const PeBytes pe(bytes, file);
    // The size test comes first, as it covers both the two letters and the four bytes read at
    // 0x3C.
    if (bytes.size() < 64 || bytes[0] != 'M' || bytes[1] != 'Z')
        pe.fail(QStringLiteral("нет заголовка MZ"));
    const qint64 peAt = pe.u32(0x3C, "заголовок PE");
    pe.need(peAt, 24, "заголовок PE");
    if (bytes.mid(peAt, 4) != QByteArray("PE\0\0", 4))
        pe.fail(QStringLiteral("нет подписи PE"));
    const quint16 sectionCount = pe.u16(peAt + 6, "заголовок PE");
    const quint16 optionalSize = pe.u16(peAt + 20, "заголовок PE");
    const qint64 optAt = peAt + 24;
    pe.need(optAt, optionalSize, "необязательный заголовок");
    const quint16 magic = pe.u16(optAt, "необязательный заголовок");
    qint64 countAt = 0, dirsAt = 0;
    if (magic == 0x10b) {
        countAt = optAt + 92;
        dirsAt = optAt + 96;
    } else if (magic == 0x20b) {
        countAt = optAt + 108;
        dirsAt = optAt + 112;
    } else {
        pe.fail(QStringLiteral("неизвестный вид заголовка %1").arg(magic, 0, 16));
    }
    PeResources result;
    // A header too short for the directory count, fewer than three directories, or a zero address
    // or size all mean a file without resources, which gives an empty result and no error.
    if (countAt + 4 > optAt + optionalSize)
        return result;
    const quint32 dirCount = pe.u32(countAt, "необязательный заголовок");
    const qint64 resDirAt = dirsAt + kResourceDirectoryIndex * 8;
    if (dirCount <= quint32(kResourceDirectoryIndex) || resDirAt + 8 > optAt + optionalSize)
        return result;
    const quint32 resRva = pe.u32(resDirAt, "каталог данных");
    const quint32 resSize = pe.u32(resDirAt + 4, "каталог данных");
    if (resRva == 0 || resSize == 0)
        return result;

    std::vector<PeSection> sections;
    const qint64 sectionsAt = optAt + optionalSize;
    pe.need(sectionsAt, qint64(sectionCount) * 40, "таблица секций");
    for (int i = 0; i < sectionCount; ++i) {
        const qint64 at = sectionsAt + qint64(i) * 40;
        PeSection s;
        s.virtualSize = pe.u32(at + 8, "таблица секций");
        s.virtualAddress = pe.u32(at + 12, "таблица секций");
        s.rawSize = pe.u32(at + 16, "таблица секций");
        s.rawOffset = pe.u32(at + 20, "таблица секций");
        sections.push_back(s);
    }
    // The whole resource area must lie in one section's file data; that is why offsets inside it
    // can simply be added to base.
    const qint64 base = fileOffset(pe, sections, resRva, resSize, "каталог ресурсов");

    // Three levels: type, name, language; the first language of a name is taken.
    qint64 budget = resSize / 8;
    for (const DirEntry &type : readDirectory(pe, base, resSize, 0, budget)) {
        if (type.named || !type.directory)
            continue;
        for (const DirEntry &name : readDirectory(pe, base, resSize, type.offset, budget)) {
            if (name.named || !name.directory || result.contains(int(type.id), int(name.id)))
                continue;
            const std::vector<DirEntry> languages = readDirectory(pe, base, resSize, name.offset, budget);
            if (languages.empty())
                continue;
            const DirEntry &leaf = languages.front();
            if (leaf.directory || qint64(leaf.offset) + 16 > resSize)
                pe.fail(QStringLiteral("запись ресурса %1 типа %2 выходит за каталог").arg(name.id).arg(type.id));
            // The leaf's own offset counts from the resource area, but the address stored in it is
            // relative to the image, so it goes through fileOffset again and may lie in another
            // section.
            const quint32 dataRva = pe.u32(base + leaf.offset, "запись ресурса");
            const quint32 dataSize = pe.u32(base + leaf.offset + 4, "запись ресурса");
            const qint64 at = fileOffset(pe, sections, dataRva, dataSize, "данные ресурса");
            result.add(int(type.id), int(name.id), pe.mid(at, dataSize, "данные ресурса"));
        }
    }
    return result;
}

} // namespace schema
