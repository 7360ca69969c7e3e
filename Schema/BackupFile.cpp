/*
 * Reads, checks and writes files that hold backup sets one after another. ReadBackupSets steps
 * from set to set by the stored lengths and records the offsets that VerifyBackupSet and
 * CopyBackupPayload later need; those two share one routine that hashes a set again. A
 * TBackupFileWriter puts the header down in its constructor, takes the payload through write()
 * calls or a single placed(), and finishes with commit(). Writer and reader feed the digest in the
 * same order (header JSON, payload, payload length, trailer JSON), so a change of that order has
 * to be made on both sides.
 */
#include "Schema/BackupFile.h"

#include "platform/base/Errors.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <openssl/evp.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace schema {

// SHA-256 through OpenSSL: a backup hashes every byte of a database twice
// (writing and checking), and Qt's own implementation is ten times slower.
class TBackupDigest {
public:
    TBackupDigest() : m_ctx(EVP_MD_CTX_new())
    {
        if (!m_ctx || EVP_DigestInit_ex(m_ctx, EVP_sha256(), nullptr) != 1)
            throw mrl::InternalError(QStringLiteral("Не удалось начать подсчёт контрольной суммы"));
    }
    ~TBackupDigest() { EVP_MD_CTX_free(m_ctx); }
    // The context is a raw pointer freed in the destructor, so a copy would free it twice.
    TBackupDigest(const TBackupDigest &) = delete;
    TBackupDigest &operator=(const TBackupDigest &) = delete;
    void addData(const QByteArray &bytes) { EVP_DigestUpdate(m_ctx, bytes.constData(), std::size_t(bytes.size())); }
    // Finalises the context, so it can be called once and no addData() may follow. The buffer
    // starts at OpenSSL's largest digest size and is cut to the 32 bytes of SHA-256.
    QByteArray result()
    {
        QByteArray out(EVP_MAX_MD_SIZE, Qt::Uninitialized);
        unsigned int size = 0;
        EVP_DigestFinal_ex(m_ctx, reinterpret_cast<unsigned char *>(out.data()), &size);
        out.resize(int(size));
        return out;
    }

private:
    EVP_MD_CTX *m_ctx;
};

namespace {

const QByteArray kSetMagic = QByteArrayLiteral("MRLBKSET");
const QByteArray kEndMagic = QByteArrayLiteral("MRLBKEND");
constexpr quint32 kVersion = 1;
// 8 + 4 + 4 + 8 bytes; the header JSON follows directly.
constexpr qint64 kStartSize = 24; // magic, version, header length, payload length
constexpr qint64 kTrailerLengthSize = 4;
// 8 + 32 bytes.
constexpr qint64 kEndSize = 40; // magic, SHA-256
// The payload length follows the magic (8), the version (4) and the header length (4). commit()
// seeks here to fill it in.
constexpr qint64 kPayloadLengthAt = 16;
// Upper bound for the header and the trailer when reading, so that a damaged length does not lead
// to a huge allocation.
constexpr quint32 kMaxHeader = 64 * 1024 * 1024;
constexpr qint64 kChunk = 1 << 20;

// Gives the bytes of the length field in the file and also the bytes hashed for it, so both have
// one byte order on every machine.
QByteArray u64(quint64 v)
{
    QByteArray b(8, Qt::Uninitialized);
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray u32(quint32 v)
{
    QByteArray b(4, Qt::Uninitialized);
    qToLittleEndian(v, b.data());
    return b;
}

// Qt's text for a failed write is often "Unknown error": the system's
// reason (no space, file too large) is what the user needs.
QString fileError(const QString &what, const QString &path, const QFileDevice &f, int err = 0)
{
    // An err of 0 means the caller has no system code, and Qt's own text is used.
    const QString reason = err != 0 ? QString::fromLocal8Bit(std::strerror(err)) : f.errorString();
    return QStringLiteral("%1 %2: %3").arg(what, path, reason);
}

void openForReading(QFile &f, const QString &path)
{
    f.setFileName(path);
    if (!f.open(QIODevice::ReadOnly))
        throw mrl::Error(fileError(QStringLiteral("Не удалось открыть файл резервной копии"), path, f));
}

// Seeks to an absolute position first, so callers need not care where the file stands, but it
// leaves the position after the bytes read. A short read is an error, never a shorter answer.
QByteArray readExactly(QFile &f, qint64 at, qint64 size, const QString &path)
{
    if (!f.seek(at))
        throw mrl::Error(fileError(QStringLiteral("Не удалось прочитать файл резервной копии"), path, f));
    QByteArray b = f.read(size);
    if (b.size() != size)
        throw mrl::Error(fileError(QStringLiteral("Не удалось прочитать файл резервной копии"), path, f));
    return b;
}

// Whether another set starts after From: then a broken set is damage in
// the middle of the file, not the torn tail of an interrupted append.
bool laterSetStarts(QFile &f, qint64 from)
{
    qint64 at = from;
    while (f.seek(at)) {
        // Reads overlap by the 8 bytes of the magic, so one lying across a chunk border is still
        // found: a magic that starts 3 bytes before the border ends 5 bytes after it, inside the
        // extra 8.
        const QByteArray chunk = f.read(kChunk + kSetMagic.size());
        // The usual way out: a seek past the end can still succeed, and the read then comes back
        // short.
        if (chunk.size() < kSetMagic.size())
            return false;
        if (chunk.indexOf(kSetMagic) >= 0)
            return true;
        at += kChunk;
    }
    return false;
}

// The date is stored in UTC with milliseconds, so it names the same moment on a machine in another
// time zone.
QByteArray headerJson(const TBackupSet &set)
{
    const QJsonObject o{
        {QStringLiteral("DatabaseName"), set.info.DatabaseName},
        {QStringLiteral("ServerName"), set.info.ServerName},
        {QStringLiteral("BackupName"), set.info.BackupName},
        {QStringLiteral("FinishDate"), set.info.FinishDate.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("Description"), set.info.Description},
        {QStringLiteral("engine"), set.engine},
    };
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray trailerJson(const std::vector<TBackupTableSum> &tables)
{
    QJsonArray list;
    // Rows go out as text because many JSON readers keep numbers as doubles, which are no longer
    // exact above 2^53.
    for (const TBackupTableSum &t : tables)
        list.append(QJsonObject{{QStringLiteral("table"), t.table},
                                {QStringLiteral("rows"), QString::number(t.rows)},
                                {QStringLiteral("checksum"), t.checksum}});
    return QJsonDocument(QJsonObject{{QStringLiteral("tables"), list}}).toJson(QJsonDocument::Compact);
}

// Valid JSON that is not an object, such as an array, is refused just like text that does not
// parse.
std::optional<QJsonObject> jsonObject(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

bool readHeaderJson(const QByteArray &header, const QByteArray &trailer, TBackupSet &set)
{
    const std::optional<QJsonObject> o = jsonObject(header);
    const std::optional<QJsonObject> t = jsonObject(trailer);
    if (!o || !t)
        return false;
    set.info.DatabaseName = o->value(QStringLiteral("DatabaseName")).toString();
    set.info.ServerName = o->value(QStringLiteral("ServerName")).toString();
    set.info.BackupName = o->value(QStringLiteral("BackupName")).toString();
    set.info.FinishDate = QDateTime::fromString(o->value(QStringLiteral("FinishDate")).toString(), Qt::ISODateWithMs);
    set.info.Description = o->value(QStringLiteral("Description")).toString();
    set.engine = o->value(QStringLiteral("engine")).toString();
    // The tables keep the order of the file; a restore compares the two lists position by
    // position.
    for (const QJsonValue &v : t->value(QStringLiteral("tables")).toArray()) {
        const QJsonObject table = v.toObject();
        set.tables.push_back({table.value(QStringLiteral("table")).toString(),
                              table.value(QStringLiteral("rows")).toString().toLongLong(),
                              table.value(QStringLiteral("checksum")).toString()});
    }
    // Missing text fields just come out empty, but an engine other than the two known ones makes
    // the caller report the set as damaged.
    return set.engine == QLatin1String(kBackupEngineSqlite) || set.engine == QLatin1String(kBackupEnginePostgres);
}

mrl::Error damagedFile(const QString &path, std::size_t setsBefore)
{
    return mrl::Error(QStringLiteral("Файл резервной копии %1 повреждён после набора %2").arg(path).arg(setsBefore));
}

// Where the trailer JSON itself starts, past its 4-byte length.
qint64 trailerOffset(const TBackupSet &set)
{
    return set.payloadOffset + set.payloadSize + kTrailerLengthSize;
}

// Reads the payload of Set through Sink, computing the digest the writer
// wrote, and compares it.
template <class Sink>
void readPayloadChecked(const QString &path, const TBackupSet &set, Sink sink)
{
    QFile f;
    openForReading(f, path);
    // The header length is not kept in TBackupSet and is worked out from the offsets: a set at
    // 1000 with its payload at 1324 has a header of 1324 - 1000 - 24 = 300 bytes.
    const qint64 headerSize = set.payloadOffset - set.offset - kStartSize;
    TBackupDigest digest;
    // The raw bytes are hashed, not JSON built anew from the set, which might differ in its
    // formatting.
    digest.addData(readExactly(f, set.offset + kStartSize, headerSize, path));
    for (qint64 done = 0; done < set.payloadSize;) {
        const QByteArray chunk = readExactly(f, set.payloadOffset + done, std::min(kChunk, set.payloadSize - done), path);
        digest.addData(chunk);
        // The sink gets bytes before the digest is known to match, so what it produced counts only
        // once this function returns without an error.
        sink(chunk);
        done += chunk.size();
    }
    digest.addData(u64(quint64(set.payloadSize)));
    digest.addData(readExactly(f, trailerOffset(set), set.trailerSize, path));
    // The stored digest comes after the trailer and the 8 bytes of the closing magic.
    const QByteArray stored = readExactly(f, trailerOffset(set) + set.trailerSize + kEndMagic.size(), 32, path);
    if (digest.result() != stored)
        throw mrl::Error(QStringLiteral("Набор \"%1\" файла резервной копии %2 повреждён: контрольная сумма не совпадает")
                             .arg(set.info.BackupName, path));
}

void syncFile(QFile &f)
{
    // flush() hands Qt's buffer to the system and fsync() asks the system to put it on the disk;
    // the order of writes in commit() relies on this.
    if (!f.flush() || ::fsync(f.handle()) != 0)
        throw mrl::Error(fileError(QStringLiteral("Не удалось записать файл резервной копии"), f.fileName(), f, errno));
}

void syncFolderOf(const QString &path)
{
    // A rename is recorded in the folder, so the folder needs its own sync to keep the new name
    // after a power cut. A failure here is ignored, since the file's contents are already synced.
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

// Reads lengths and JSON but no payloads and does not compute digests, so listing a large file is
// quick; a changed payload byte is noticed by VerifyBackupSet or CopyBackupPayload.
std::vector<TBackupSet> ReadBackupSets(const QString &path)
{
    QFile f;
    openForReading(f, path);
    const qint64 size = f.size();
    std::vector<TBackupSet> sets;
    qint64 offset = 0;
    // Fewer than 24 bytes left cannot hold the start of a set and are passed over as a torn tail.
    while (size - offset >= kStartSize) {
        const QByteArray start = readExactly(f, offset, kStartSize, path);
        // At offset 0 the file is something else altogether; further on, a complete set came
        // before, so the file is a damaged backup.
        if (!start.startsWith(kSetMagic)) {
            if (offset == 0)
                throw mrl::Error(QStringLiteral("Файл %1 не является резервной копией").arg(path));
            throw damagedFile(path, sets.size());
        }
        const quint32 version = qFromLittleEndian<quint32>(start.constData() + 8);
        const quint32 headerSize = qFromLittleEndian<quint32>(start.constData() + 12);
        const quint64 payloadSize = qFromLittleEndian<quint64>(start.constData() + kPayloadLengthAt);
        // One set of another version refuses the whole file, the readable sets before it included.
        if (version != kVersion)
            throw mrl::Error(QStringLiteral("Файл резервной копии %1: набор %2 записан версией %3, которую программа не читает")
                                 .arg(path).arg(sets.size() + 1).arg(version));
        // Where the pieces would lie; each length is checked against the
        // file before it is used.
        const qint64 payloadAt = offset + kStartSize + qint64(headerSize);
        // Stays -1 when the pieces do not fit in the file.
        qint64 end = -1;
        quint32 trailerSize = 0;
        // The payload length is compared as unsigned before it is cast: a huge value would turn
        // negative or overflow the sum below. The second test makes sure that the 4 bytes of the
        // trailer length lie inside the file.
        if (headerSize <= kMaxHeader && payloadSize < quint64(size)
            && payloadAt + qint64(payloadSize) + kTrailerLengthSize <= size) {
            trailerSize = qFromLittleEndian<quint32>(
                readExactly(f, payloadAt + qint64(payloadSize), kTrailerLengthSize, path).constData());
            // For a set at 0 with a header of 300, a payload of 5000 and a trailer of 200 bytes,
            // the payload starts at 324 and the set ends at 324 + 5000 + 4 + 200 + 40 = 5568.
            const qint64 e = payloadAt + qint64(payloadSize) + kTrailerLengthSize + qint64(trailerSize) + kEndSize;
            if (trailerSize <= kMaxHeader && e <= size)
                end = e;
        }
        if (end < 0 || readExactly(f, end - kEndSize, kEndMagic.size(), path) != kEndMagic) {
            // An append that did not finish has no length yet, or ends
            // short of its closing digest; anything else is damage.
            const bool torn = payloadSize == 0 || end < 0;
            // The search starts behind this set's own magic, which would otherwise be found at
            // once.
            if (!torn || laterSetStarts(f, offset + kStartSize))
                throw damagedFile(path, sets.size());
            break;
        }
        TBackupSet set;
        if (!readHeaderJson(readExactly(f, offset + kStartSize, headerSize, path),
                            readExactly(f, end - kEndSize - trailerSize, trailerSize, path), set))
            throw damagedFile(path, sets.size());
        set.offset = offset;
        set.payloadOffset = payloadAt;
        set.payloadSize = qint64(payloadSize);
        set.trailerSize = trailerSize;
        // Counts the whole set from its magic to its digest, so offset + Size is where the next
        // set starts; the writer appends there.
        set.info.Size = end - offset;
        sets.push_back(std::move(set));
        offset = end;
    }
    // A file of 1 to 23 bytes never enters the loop. If it begins like the magic, as "MRLB" does,
    // it is a torn first set and gives an empty list; other content is refused. An empty file also
    // gives an empty list.
    if (sets.empty() && size > 0 && size < kStartSize && !kSetMagic.startsWith(readExactly(f, 0, std::min<qint64>(size, 8), path)))
        throw mrl::Error(QStringLiteral("Файл %1 не является резервной копией").arg(path));
    return sets;
}

void VerifyBackupSet(const QString &path, const TBackupSet &set)
{
    readPayloadChecked(path, set, [](const QByteArray &) {});
}

void CopyBackupPayload(const QString &path, const TBackupSet &set, QIODevice &out)
{
    readPayloadChecked(path, set, [&](const QByteArray &chunk) {
        if (out.write(chunk) != chunk.size())
            throw mrl::Error(QStringLiteral("Не удалось записать копию базы: %1").arg(out.errorString()));
    });
}

TBackupFileWriter::TBackupFileWriter(const QString &path, bool initialize, const TBackupSet &set)
    : m_path(path), m_initialize(initialize), m_set(set), m_digest(std::make_unique<TBackupDigest>())
{
    // Where the new set will start: 0 for a new file and for one without a complete set.
    qint64 keep = 0;
    if (initialize) {
        m_writtenPath = path + QStringLiteral(".new");
        // A leftover of an interrupted run would make the NewOnly open fail.
        QFile::remove(m_writtenPath);
        m_file.setFileName(m_writtenPath);
        // Opened for reading too, because placed() reads the payload back. Unbuffered, so QFile
        // holds no stale data when the payload was written through another handle.
        if (!m_file.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered))
            fail(QStringLiteral("Не удалось создать файл резервной копии"));
    } else {
        m_writtenPath = path;
        if (QFileInfo::exists(path)) {
            const std::vector<TBackupSet> sets = ReadBackupSets(path); // refuses a foreign or damaged file
            if (!sets.empty())
                keep = sets.back().offset + sets.back().info.Size;
        }
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            fail(QStringLiteral("Не удалось открыть файл резервной копии"));
        // The cut comes before the first new byte; otherwise the rest of a longer torn tail could
        // remain behind the new set and be read as damage.
        if (!m_file.resize(keep) || !m_file.seek(keep))
            fail(QStringLiteral("Не удалось записать файл резервной копии"));
    }
    m_set.offset = keep;
    m_header = headerJson(m_set);
    // The payload length goes out as 0 and is filled in by commit(); until then reading takes the
    // set as unfinished.
    const QByteArray start = kSetMagic + u32(kVersion) + u32(quint32(m_header.size())) + u64(0) + m_header;
    if (m_file.write(start) != start.size())
        fail(QStringLiteral("Не удалось записать файл резервной копии"));
    // The 24 fixed bytes in front of the header are not part of the digest.
    m_digest->addData(m_header);
    m_set.payloadOffset = keep + kStartSize + m_header.size();
}

TBackupFileWriter::~TBackupFileWriter()
{
    if (m_committed)
        return;
    // The old file was never touched, so removing the new one is enough.
    if (m_initialize) {
        m_file.close();
        QFile::remove(m_writtenPath);
    } else if (m_file.isOpen()) {
        m_file.resize(m_set.offset); // best effort: a later append cuts it anyway
    }
}

void TBackupFileWriter::fail(const QString &what) const
{
    // errno is read here, so fail() has to be called right after the operation that failed, before
    // another system call can change it.
    throw mrl::Error(fileError(what, m_writtenPath, m_file, errno));
}

void TBackupFileWriter::write(const QByteArray &bytes)
{
    if (m_file.write(bytes) != bytes.size())
        fail(QStringLiteral("Не удалось записать файл резервной копии"));
    m_digest->addData(bytes);
    m_payload += bytes.size();
}

void TBackupFileWriter::placed(qint64 size)
{
    // Payload comes either from write() or from one placed(); mixing them would hash bytes twice
    // and give a wrong length.
    if (m_payload != 0)
        throw mrl::InternalError(QStringLiteral("Копия записана в набор дважды"));
    for (qint64 done = 0; done < size;) {
        const QByteArray chunk = readExactly(m_file, m_set.payloadOffset + done, std::min(kChunk, size - done), m_writtenPath);
        m_digest->addData(chunk);
        done += chunk.size();
    }
    m_payload = size;
    // Reading back moved the position, and commit() writes the trailer wherever the file stands,
    // which has to be right behind the payload.
    if (!m_file.seek(m_set.payloadOffset + size))
        fail(QStringLiteral("Не удалось записать файл резервной копии"));
    syncFile(m_file);
}

TBackupSet TBackupFileWriter::commit(const std::vector<TBackupTableSum> &tables)
{
    const QByteArray trailer = trailerJson(tables);
    m_digest->addData(u64(quint64(m_payload)));
    m_digest->addData(trailer);
    // Finalises the digest, so commit() can run once per writer.
    const QByteArray end = kEndMagic + m_digest->result();
    // The payload and the sums first, then the payload's length, then the
    // closing digest: a set cut anywhere before the last write does not
    // count.
    const QByteArray tail = u32(quint32(trailer.size())) + trailer;
    if (m_file.write(tail) != tail.size())
        fail(QStringLiteral("Не удалось записать файл резервной копии"));
    // Without this sync the disk might receive the length or the closing digest before the payload
    // they vouch for.
    syncFile(m_file);
    if (!m_file.seek(m_set.offset + kPayloadLengthAt) || m_file.write(u64(quint64(m_payload))) != 8)
        fail(QStringLiteral("Не удалось записать файл резервной копии"));
    // Back behind the trailer, since writing the length moved the position to the start of the
    // set.
    if (!m_file.seek(m_set.payloadOffset + m_payload + tail.size()) || m_file.write(end) != end.size())
        fail(QStringLiteral("Не удалось записать файл резервной копии"));
    syncFile(m_file);
    m_file.close();
    if (m_initialize) {
        // The new file lies in the same folder, so the rename replaces the old one in a single
        // step: a reader finds either the old file or the complete new one.
        if (std::rename(QFile::encodeName(m_writtenPath).constData(), QFile::encodeName(m_path).constData()) != 0)
            throw mrl::Error(QStringLiteral("Не удалось заменить файл резервной копии %1").arg(m_path));
        syncFolderOf(m_path);
    }
    // Set only after the rename; an error before this line leaves the cleanup to the destructor.
    m_committed = true;
    m_set.tables = tables;
    m_set.payloadSize = m_payload;
    m_set.trailerSize = trailer.size();
    // tail already contains the 4-byte trailer length, so this equals the Size that ReadBackupSets
    // computes: 24 + 300 + 5000 + 204 + 40 = 5568.
    m_set.info.Size = kStartSize + m_header.size() + m_payload + tail.size() + kEndSize;
    return m_set;
}

} // namespace schema
