/*
 * Writes zip archives through libzip, from files in a folder or from buffers in memory, and lists
 * or unpacks archives whose entries are plain files with no folders. Both reading paths open the
 * archive through zipOpenRead and take its names from zipCheckedEntries, so an unacceptable entry
 * stops the work before anything is written. Unpacking first adds up the declared sizes, then
 * streams the chosen members into temporary files, and renames them only once they have all been
 * read. Failures leave as exceptions, and ZipHandle then releases the archive still open.
 */
#include "platform/office/ZipFolder.h"

#include "platform/base/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include <sys/stat.h>
#include <zip.h>

namespace mrl::office {

namespace {

QString zipQuoted(const QString &path) { return QStringLiteral("\"%1\"").arg(path); }

[[noreturn]] void zipFail(const QString &archive, const QString &what)
{
    throw Error(QStringLiteral("Архив %1: %2").arg(zipQuoted(archive), what));
}

// Owns an open archive. The destructor discards it, dropping pending changes, so an archive being
// written must be closed with zip_close and the pointer set to null afterwards.
struct ZipHandle {
    zip_t *zip = nullptr;
    ~ZipHandle()
    {
        if (zip)
            zip_discard(zip);
    }
};

// Turns the code from a failed zip_open into text; there is no archive handle to ask at that
// point. The text belongs to the error object, so it is copied before zip_error_fini.
QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Accepts a bare file name only, so that joining it to a folder stays inside that folder.
// "sheet.xml" passes; "xl/sheet.xml" and "C:x" do not, nor does "a..b", since two dots in a row
// are refused anywhere.
bool zipPlainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != QLatin1String(".")
        && name != QLatin1String("..") && !name.contains(QLatin1String("..")) && !name.contains(u':');
}

void zipOpenRead(ZipHandle &h, const QString &archive)
{
    if (!QFileInfo(archive).isFile())
        throw Error(QStringLiteral("Архив %1 не найден").arg(zipQuoted(archive)));
    int error = 0;
    // ZIP_CHECKCONS makes libzip run extra consistency checks on the archive and fail the open
    // when they do not hold.
    h.zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!h.zip)
        zipFail(archive, QStringLiteral("архив повреждён или не является zip (%1)").arg(zipErrorText(error)));
}

// The checked entries of an open archive.
QStringList zipCheckedEntries(zip_t *zip, const QString &archive, qint64 maxEntryBytes)
{
    // The returned list keeps the archive's order and skips nothing, since a bad entry raises.
    // Position i in it is therefore also the libzip index, which UnzipMembers relies on.
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    QStringList names;
    QSet<QString> seen;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            zipFail(archive, QStringLiteral("запись %1 не читается").arg(i + 1));
        const QString name = QString::fromUtf8(st.name);
        if (!zipPlainName(name))
            zipFail(archive, QStringLiteral("запись \"%1\" вне папки пакета").arg(name));
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        // For entries made on Unix the upper 16 bits of the attributes hold the file mode. A link
        // (type S_IFLNK) is refused, while a type of 0 means none was recorded and passes.
        if (zip_file_get_external_attributes(zip, zip_uint64_t(i), 0, &opsys, &attributes) == 0
            && opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) != 0 && ((attributes >> 16) & S_IFMT) != S_IFREG)
            zipFail(archive, QStringLiteral("запись \"%1\" не обычный файл (ссылка или папка)").arg(name));
        if (!(st.valid & ZIP_STAT_SIZE) || st.size > zip_uint64_t(maxEntryBytes))
            zipFail(archive, QStringLiteral("запись \"%1\" слишком велика").arg(name));
        // Names are compared in upper case: "A.xml" and "a.xml" would be one file on a disk that
        // ignores case.
        if (seen.contains(name.toUpper()))
            zipFail(archive, QStringLiteral("запись \"%1\" повторяется").arg(name));
        seen.insert(name.toUpper());
        names << name;
    }
    return names;
}

} // namespace

// Packs the named files of the folder into a ".part" file beside the archive and renames it over
// the archive at the end, so an earlier archive stays until the new one is complete. A name that
// is not plain raises InternalError, a missing file Error.
void ZipFiles(const QString &archive, const QString &folder, const QStringList &names)
{
    const QString temp = archive + QStringLiteral(".part");
    QFile::remove(temp);
    int error = 0;
    ZipHandle h;
    h.zip = zip_open(QFile::encodeName(temp).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!h.zip)
        throw Error(QStringLiteral("Не удалось создать архив %1: %2").arg(zipQuoted(archive), zipErrorText(error)));
    for (const QString &name : names) {
        if (!zipPlainName(name))
            throw InternalError(QStringLiteral("zip: имя %1").arg(name));
        const QString path = QDir(folder).filePath(name);
        if (!QFileInfo(path).isFile())
            throw Error(QStringLiteral("Файл %1 не найден").arg(zipQuoted(path)));
        // The source covers the whole file, but its data is read at zip_close, so the file must
        // stay in place until then. zip_file_add takes the source over only on success; otherwise
        // it is freed here.
        zip_source_t *src = zip_source_file(h.zip, QFile::encodeName(path).constData(), 0, -1);
        if (!src || zip_file_add(h.zip, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (src)
                zip_source_free(src);
            throw Error(QStringLiteral("Не удалось добавить %1 в архив %2: %3")
                            .arg(zipQuoted(path), zipQuoted(archive), QString::fromLocal8Bit(zip_strerror(h.zip))));
        }
    }
    // A failed zip_close leaves the handle open, so the reason can still be read from it and the
    // destructor discards it.
    if (zip_close(h.zip) != 0) {
        const QString why = QString::fromLocal8Bit(zip_strerror(h.zip));
        QFile::remove(temp);
        throw Error(QStringLiteral("Не удалось записать архив %1: %2").arg(zipQuoted(archive), why));
    }
    // A successful zip_close has freed the handle; without this the destructor would discard it a
    // second time.
    h.zip = nullptr;
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(archive).constData()) != 0) {
        // Saved first because removing the file may change errno.
        const int err = errno;
        QFile::remove(temp);
        throw Error(QStringLiteral("Не удалось записать архив %1: %2").arg(zipQuoted(archive), QString::fromLocal8Bit(std::strerror(err))));
    }
}

// Writes straight to the archive path after removing what was there, with no temporary file. Entry
// names are taken as given, so they may contain folders.
void ZipPackage(const QString &archive, const QList<std::pair<QString, QByteArray>> &entries, int level)
{
    QFile::remove(archive);
    int error = 0;
    ZipHandle h;
    h.zip = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!h.zip)
        throw Error(QStringLiteral("Не удалось создать архив %1: %2").arg(zipQuoted(archive), zipErrorText(error)));
    for (const auto &[name, bytes] : entries) {
        // libzip reads the buffer at zip_close: Entries outlives it.
        zip_source_t *src = zip_source_buffer(h.zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t index = src ? zip_file_add(h.zip, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            if (src)
                zip_source_free(src);
            throw Error(QStringLiteral("Не удалось добавить %1 в архив %2").arg(name, zipQuoted(archive)));
        }
        // The first entry is stored uncompressed. The others are deflated at the given level, or
        // left to libzip's default when the level is 0 or less.
        if (index == 0)
            zip_set_file_compression(h.zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
        else if (level > 0)
            zip_set_file_compression(h.zip, zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(level));
    }
    if (zip_close(h.zip) != 0) {
        const QString why = QString::fromLocal8Bit(zip_strerror(h.zip));
        QFile::remove(archive);
        throw Error(QStringLiteral("Не удалось записать архив %1: %2").arg(zipQuoted(archive), why));
    }
    h.zip = nullptr;
}

QStringList ZipEntries(const QString &archive, qint64 maxEntryBytes)
{
    ZipHandle h;
    zipOpenRead(h, archive);
    return zipCheckedEntries(h.zip, archive, maxEntryBytes);
}

QStringList UnzipChecked(const QString &archive, const QString &folder, qint64 maxEntryBytes)
{
    // An empty list selects every member, and the largest qint64 leaves the total without a
    // practical limit.
    return UnzipMembers(archive, folder, {}, maxEntryBytes, std::numeric_limits<qint64>::max());
}

// Names in the list match regardless of case, and those the archive lacks are passed over. The
// result holds the names as the archive spells them, in its order.
QStringList UnzipMembers(const QString &archive, const QString &folder, const QStringList &only, qint64 maxEntryBytes,
                         qint64 maxTotalBytes)
{
    ZipHandle h;
    zipOpenRead(h, archive);
    const QStringList names = zipCheckedEntries(h.zip, archive, maxEntryBytes);
    QSet<QString> wanted;
    for (const QString &n : only)
        wanted.insert(n.toUpper());
    // The members to write, and what their directory says they hold, before
    // a byte is written: a bomb is refused here, and a directory that lies
    // is caught by counting below.
    QList<int> picked;
    // With a limit of 100, members of 60 and 50 bytes reach 110 and are refused.
    qint64 declared = 0;
    for (int i = 0; i < names.size(); ++i) {
        if (!only.isEmpty() && !wanted.contains(names[i].toUpper()))
            continue;
        zip_stat_t st;
        zip_stat_init(&st);
        zip_stat_index(h.zip, zip_uint64_t(i), 0, &st);
        declared += qint64(st.size); // each below maxEntryBytes, checked above
        if (declared > maxTotalBytes)
            zipFail(archive, QStringLiteral("записи больше допустимых %1 байт").arg(maxTotalBytes));
        picked << i;
    }
    const QStorageInfo disk(folder);
    // Skipped when the volume cannot be determined.
    if (disk.isValid() && disk.bytesAvailable() >= 0 && declared > disk.bytesAvailable())
        zipFail(archive, QStringLiteral("на диске нет места для %1 байт").arg(declared));
    QStringList parts, out;
    auto dropParts = [&parts] {
        for (const QString &p : parts)
            QFile::remove(p);
    };
    try {
        qint64 total = 0;
        for (int i : std::as_const(picked)) {
            zip_file_t *f = zip_fopen_index(h.zip, zip_uint64_t(i), 0);
            if (!f)
                zipFail(archive, QStringLiteral("запись \"%1\" не открывается: %2").arg(names[i], QString::fromLocal8Bit(zip_strerror(h.zip))));
            const QString part = QDir(folder).filePath(names[i] + QStringLiteral(".unzip"));
            // Recorded before the file is opened, so dropParts covers a partly written one too.
            // parts and out grow together, which lets the renaming loop pair them by index.
            parts << part;
            out << names[i];
            QFile file(part);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                zip_fclose(f);
                throw Error(QStringLiteral("Не удалось создать файл %1: %2").arg(zipQuoted(part), file.errorString()));
            }
            char buffer[1 << 16];
            qint64 entry = 0;
            while (true) {
                const zip_int64_t got = zip_fread(f, buffer, sizeof buffer);
                if (got < 0) {
                    const QString why = QString::fromLocal8Bit(zip_file_strerror(f));
                    zip_fclose(f);
                    zipFail(archive, QStringLiteral("запись \"%1\" повреждена: %2").arg(names[i], why));
                }
                if (got == 0)
                    break;
                // Counts the bytes actually unpacked and tests them before writing, so the block
                // that crosses a limit never reaches the disk.
                entry += got;
                total += got;
                if (entry > maxEntryBytes) {
                    zip_fclose(f);
                    zipFail(archive, QStringLiteral("запись \"%1\" слишком велика").arg(names[i]));
                }
                if (total > maxTotalBytes) {
                    zip_fclose(f);
                    zipFail(archive, QStringLiteral("записи больше допустимых %1 байт").arg(maxTotalBytes));
                }
                if (file.write(buffer, got) != got) {
                    zip_fclose(f);
                    throw Error(QStringLiteral("Не удалось записать файл %1: %2").arg(zipQuoted(part), file.errorString()));
                }
            }
            if (zip_fclose(f) != 0)
                zipFail(archive, QStringLiteral("запись \"%1\" повреждена").arg(names[i]));
        }
        // Starts only after every chosen member has been read to its end, so a damaged one found
        // late has not replaced any file under its final name.
        for (int k = 0; k < out.size(); ++k)
            if (::rename(QFile::encodeName(parts[k]).constData(), QFile::encodeName(QDir(folder).filePath(out[k])).constData()) != 0)
                throw Error(QStringLiteral("Не удалось записать файл %1").arg(zipQuoted(QDir(folder).filePath(out[k]))));
    } catch (...) {
        dropParts();
        throw;
    }
    return out;
}

} // namespace mrl::office
