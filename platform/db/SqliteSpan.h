#pragma once
// An SQLite database that lies in a span of a larger file, from an offset
// to the file's end: a backup copies its pages straight into the backup
// file, and the copy is read there, with no scratch file between.
//
//   sqlite3_open_v2(SqliteSpanUri(path, offset).constData(), &h,
//                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, SqliteSpanVfs());
//
// Nothing but the span is ever written, truncated or locked: the bytes
// before it (earlier sets, a header) stay as they are. Only one connection
// may write a span, and nobody else may write it meanwhile. A span opened
// read-only whose header marks it as WAL is read as a rollback-journal
// database, so no -wal or -shm file is made beside the larger file; the
// bytes of the file keep the mark.

#include <QByteArray>
#include <QString>

namespace mrl::db {

// The name of the span file system, registered on the first call.
const char *SqliteSpanVfs();

// The URI that opens the span of Path from Offset on.
QByteArray SqliteSpanUri(const QString &path, qint64 offset);

// The errno of this thread's last failed read, write or truncation of a
// span, and 0 again after it is taken: the system's reason (a full disk,
// a file too large) for SQLite's plain "disk I/O error". Writes are kept
// in runs until closing, whose failure only this tells: check it after
// closing a span that was written.
int TakeSqliteSpanErrno();

} // namespace mrl::db
