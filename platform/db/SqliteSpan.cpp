/*
 * Registers an SQLite file system whose main database starts at a byte offset inside a larger
 * file, by adding that offset to each position it reads, writes or truncates at. SqliteSpanUri
 * puts the offset into the URI, spanOpen takes it out again, and SQLite then works through
 * kSpanMethods. Writes that follow one another gather in one buffer per open file; reading,
 * truncating, syncing and closing flush it first, so that they act on a file holding all the
 * pages. Errors leave their errno in a per-thread variable, which TakeSqliteSpanErrno hands out
 * and clears.
 */
#include "platform/db/SqliteSpan.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mrl::db {

namespace {

constexpr char kSpanVfs[] = "marel-span";
constexpr char kOffsetParameter[] = "marel_offset";
// Bytes 18 and 19 of the header: the write and read format, 2 for WAL.
constexpr sqlite3_int64 kFormatBytes[] = {18, 19};

// SQLite writes a page at a time; the file takes them far faster in runs.
constexpr int kRunBytes = 256 * 1024;

// Per thread: a failure is seen only on the thread whose SQLite call met it, so it has to be taken
// there.
thread_local int spanErrno = 0;

// SQLite allocates this as raw memory and passes it round as sqlite3_file: base must stay the
// first member for the cast in spanOf, and no constructor runs, so spanOpen sets the fields
// itself.
struct SpanFile {
    sqlite3_file base;
    int fd;
    sqlite3_int64 offset;
    bool readOnly;
    // Pages written one after another and not yet in the file.
    unsigned char *run;
    int runBytes;
    // Counted from the start of the span; writeAll adds the offset.
    sqlite3_int64 runAt;
};

SpanFile *spanOf(sqlite3_file *f)
{
    return reinterpret_cast<SpanFile *>(f);
}

// Must come right after the failing call, before another one can change errno.
int failed(int code)
{
    spanErrno = errno;
    return code;
}

int writeAll(const SpanFile *s, const unsigned char *in, sqlite3_int64 amount, sqlite3_int64 at)
{
    for (sqlite3_int64 done = 0; done < amount;) {
        // pwrite may take only part of the bytes, so the loop goes on from what is done; a signal
        // that interrupts it just repeats the step.
        const ssize_t n = ::pwrite(s->fd, in + done, std::size_t(amount - done), s->offset + at + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return failed(errno == ENOSPC || errno == EDQUOT ? SQLITE_FULL : SQLITE_IOERR_WRITE);
        done += n;
    }
    return SQLITE_OK;
}

int flushRun(SpanFile *s)
{
    if (s->runBytes == 0)
        return SQLITE_OK;
    const int rc = writeAll(s, s->run, s->runBytes, s->runAt);
    // Emptied after a failure too: the caller of this flush gets the error, and the same bytes are
    // not tried again.
    s->runBytes = 0;
    return rc;
}

// A run that cannot be written now is reported through TakeSqliteSpanErrno:
// SQLite does not look at what closing answers.
int spanClose(sqlite3_file *f)
{
    SpanFile *s = spanOf(f);
    flushRun(s);
    std::free(s->run);
    ::close(s->fd);
    return SQLITE_OK;
}

int spanRead(sqlite3_file *f, void *buffer, int amount, sqlite3_int64 at)
{
    SpanFile *s = spanOf(f);
    // The page asked for may still be in the run, so the run goes to the file before pread looks
    // there.
    if (const int rc = flushRun(s); rc != SQLITE_OK)
        return rc;
    auto *out = static_cast<unsigned char *>(buffer);
    int done = 0;
    while (done < amount) {
        const ssize_t n = ::pread(s->fd, out + done, std::size_t(amount - done), s->offset + at + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failed(SQLITE_IOERR_READ);
        if (n == 0)
            break;
        done += int(n);
    }
    // Only the copy in SQLite's buffer changes. A read of 100 bytes at 0 covers bytes 18 and 19
    // and turns a 2 into 1; a read of 16 bytes at 24 covers neither and is left alone.
    if (s->readOnly)
        for (const sqlite3_int64 b : kFormatBytes)
            if (at <= b && b < at + done && out[b - at] == 2)
                out[b - at] = 1;
    if (done < amount) {
        std::memset(out + done, 0, std::size_t(amount - done)); // SQLite asks for the zeros
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int spanWrite(sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 at)
{
    SpanFile *s = spanOf(f);
    const auto *in = static_cast<const unsigned char *>(buffer);
    // With a run of 4096 bytes at 8192, a write at 12288 joins it, while one at 4096 or 16384
    // flushes it first. So does a write that would take the run past kRunBytes.
    if (s->runBytes > 0 && (at != s->runAt + s->runBytes || s->runBytes + amount > kRunBytes))
        if (const int rc = flushRun(s); rc != SQLITE_OK)
            return rc;
    // Too large for the buffer, so it goes straight to the file; the check above has already
    // flushed any older run, which keeps the writes in order.
    if (amount > kRunBytes)
        return writeAll(s, in, amount, at);
    if (!s->run && !(s->run = static_cast<unsigned char *>(std::malloc(kRunBytes))))
        return SQLITE_NOMEM;
    if (s->runBytes == 0)
        s->runAt = at;
    std::memcpy(s->run + s->runBytes, in, std::size_t(amount));
    s->runBytes += amount;
    return SQLITE_OK;
}

int spanTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    SpanFile *s = spanOf(f);
    if (const int rc = flushRun(s); rc != SQLITE_OK)
        return rc;
    // The size counts from the span: 8192 with an offset of 1000000 cuts the file at 1008192. A
    // negative size is taken as 0, so the bytes before the span are never cut.
    return ::ftruncate(s->fd, s->offset + std::max<sqlite3_int64>(size, 0)) == 0 ? SQLITE_OK : failed(SQLITE_IOERR_TRUNCATE);
}

int spanSync(sqlite3_file *f, int)
{
    if (const int rc = flushRun(spanOf(f)); rc != SQLITE_OK)
        return rc;
    return ::fdatasync(spanOf(f)->fd) == 0 ? SQLITE_OK : failed(SQLITE_IOERR_FSYNC);
}

int spanFileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    // Pages still in the run count as well, or SQLite would see a database shorter than it wrote.
    // With an offset of 1000 and a file of 9192 bytes the size is 8192; a waiting run of 4096
    // bytes at 8192 makes it 12288.
    const SpanFile *s = spanOf(f);
    struct stat st {};
    if (::fstat(s->fd, &st) != 0)
        return failed(SQLITE_IOERR_FSTAT);
    *size = std::max<sqlite3_int64>(0, sqlite3_int64(st.st_size) - s->offset);
    if (s->runBytes > 0)
        *size = std::max(*size, s->runAt + s->runBytes);
    return SQLITE_OK;
}

// The span is ours alone while it is open (see the header): no locks, and
// none that closing one descriptor of the file would drop for another.
int spanLock(sqlite3_file *, int)
{
    return SQLITE_OK;
}

int spanCheckReservedLock(sqlite3_file *, int *reserved)
{
    *reserved = 0;
    return SQLITE_OK;
}

int spanFileControl(sqlite3_file *, int, void *)
{
    // Tells SQLite that the request is not handled here, so it falls back on its own behaviour.
    return SQLITE_NOTFOUND;
}

int spanSectorSize(sqlite3_file *)
{
    return 4096;
}

int spanDeviceCharacteristics(sqlite3_file *)
{
    // Promises SQLite nothing special about the device, such as atomic writes.
    return 0;
}

// Version 1: no shared memory (so no WAL) and no memory mapping, whose
// offsets would not be the span's.
const sqlite3_io_methods kSpanMethods = {
    1,           spanClose, spanRead,        spanWrite,           spanTruncate,   spanSync,
    spanFileSize, spanLock, spanLock,        spanCheckReservedLock, spanFileControl, spanSectorSize,
    spanDeviceCharacteristics,
};

sqlite3_vfs *systemVfs()
{
    return sqlite3_vfs_find(nullptr);
}

// The main database is the span; anything else SQLite opens beside it
// (none with the journal off) goes to the system's own file system.
int spanOpen(sqlite3_vfs *, const char *name, sqlite3_file *f, int flags, int *outFlags)
{
    // The system's xOpen fills the same memory with its own file and methods, so none of the span
    // methods run for such a file.
    if (!(flags & SQLITE_OPEN_MAIN_DB) || !name)
        return systemVfs()->xOpen(systemVfs(), name, f, flags, outFlags);
    auto *s = spanOf(f);
    // SQLite calls xClose after a failed open only when the methods are set. They stay null until
    // the descriptor is open, so spanClose never meets an unset fd.
    s->base.pMethods = nullptr;
    s->readOnly = (flags & SQLITE_OPEN_READONLY) != 0;
    s->run = nullptr;
    s->runBytes = 0;
    s->runAt = 0;
    // A name without the parameter gives -1 and is refused, rather than opened at the start of the
    // larger file.
    s->offset = sqlite3_uri_int64(name, kOffsetParameter, -1);
    if (s->offset < 0)
        return SQLITE_CANTOPEN;
    s->fd = ::open(name, (s->readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (s->fd < 0)
        return failed(SQLITE_CANTOPEN);
    s->base.pMethods = &kSpanMethods;
    if (outFlags)
        *outFlags = flags;
    return SQLITE_OK;
}

int spanDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    return systemVfs()->xDelete(systemVfs(), name, syncDir);
}

int spanAccess(sqlite3_vfs *, const char *name, int flags, int *result)
{
    return systemVfs()->xAccess(systemVfs(), name, flags, result);
}

int spanFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return systemVfs()->xFullPathname(systemVfs(), name, size, out);
}

void *spanDlOpen(sqlite3_vfs *, const char *name)
{
    return systemVfs()->xDlOpen(systemVfs(), name);
}

void spanDlError(sqlite3_vfs *, int size, char *out)
{
    systemVfs()->xDlError(systemVfs(), size, out);
}

void (*spanDlSym(sqlite3_vfs *, void *handle, const char *symbol))(void)
{
    return systemVfs()->xDlSym(systemVfs(), handle, symbol);
}

void spanDlClose(sqlite3_vfs *, void *handle)
{
    systemVfs()->xDlClose(systemVfs(), handle);
}

int spanRandomness(sqlite3_vfs *, int size, char *out)
{
    return systemVfs()->xRandomness(systemVfs(), size, out);
}

int spanSleep(sqlite3_vfs *, int microseconds)
{
    return systemVfs()->xSleep(systemVfs(), microseconds);
}

int spanCurrentTime(sqlite3_vfs *, double *now)
{
    return systemVfs()->xCurrentTime(systemVfs(), now);
}

int spanGetLastError(sqlite3_vfs *, int size, char *out)
{
    return systemVfs()->xGetLastError(systemVfs(), size, out);
}

// The static initialiser runs once, even when several threads come first together. SQLite keeps
// the pointer it is given, so the structure is static as well.
sqlite3_vfs *registeredSpanVfs()
{
    static sqlite3_vfs *vfs = [] {
        static sqlite3_vfs v{};
        sqlite3_vfs *system = systemVfs();
        v.iVersion = 1;
        // spanOpen lets the system open some files in the same memory, so the size must fit the
        // larger of the two structures.
        v.szOsFile = std::max(int(sizeof(SpanFile)), system->szOsFile);
        v.mxPathname = system->mxPathname;
        v.zName = kSpanVfs;
        v.xOpen = spanOpen;
        v.xDelete = spanDelete;
        v.xAccess = spanAccess;
        v.xFullPathname = spanFullPathname;
        v.xDlOpen = spanDlOpen;
        v.xDlError = spanDlError;
        v.xDlSym = spanDlSym;
        v.xDlClose = spanDlClose;
        v.xRandomness = spanRandomness;
        v.xSleep = spanSleep;
        v.xCurrentTime = spanCurrentTime;
        v.xGetLastError = spanGetLastError;
        // 0 keeps it from becoming the default; systemVfs looks up the default, and would
        // otherwise find this one and call itself without end.
        sqlite3_vfs_register(&v, 0);
        return &v;
    }();
    return vfs;
}

} // namespace

const char *SqliteSpanVfs()
{
    return registeredSpanVfs()->zName;
}

// For "/b/a?1.bak" and 4096 this gives "file:/b/a%3F1.bak?marel_offset=4096": the slashes stay,
// and only the last "?" starts the parameters.
QByteArray SqliteSpanUri(const QString &path, qint64 offset)
{
    // SQLite decodes %HH in a URI's path: a name with "?", "#" or "%" is
    // the file's own.
    return QByteArrayLiteral("file:") + QFile::encodeName(QFileInfo(path).absoluteFilePath()).toPercentEncoding("/") + '?' + kOffsetParameter + '='
           + QByteArray::number(offset);
}

int TakeSqliteSpanErrno()
{
    return std::exchange(spanErrno, 0);
}

} // namespace mrl::db
