#pragma once
// Copies of whole databases and the server-level steps a restore needs, on
// either engine. A copy is one moment of the database while others go on
// writing: SQLite's online backup straight into its place in the backup
// file, or pg_dump's custom archive under a snapshot exported from our own
// transaction. Every table's row count and checksum are taken at that same
// moment, so a restored copy can be compared with what was copied.
//
//   DatabaseCopy copy = CopyDatabase(params, tools, [&](const DatabaseCopy &c) {
//       writer = ...(c.moment);           // before the copy starts
//       return CopySink{[&](const QByteArray &chunk) { writer.write(chunk); },
//                       writer.file(), writer.payloadOffset(), [&](qint64 size) { writer.placed(size); }};
//   });
//   writer.commit(copy.sums);             // counted beside the copy
//   LoadDatabaseCopy(server.withDatabase(tmp), tools, {payloadReader, size, copy.sums});   // a new database
//   if (TableSums(tmpParams) != copy.sums) ...
//   ReplaceDatabase(tmpParams, targetParams);
//
// Passwords reach pg_dump and pg_restore only in the child's environment.
// A connection the server ends or loses under a copy or a load, the
// programs' or our own, raises SqlError of kind LostConnection.

#include "platform/db/ConnectionParams.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

namespace mrl::db {

struct TableSum {
    QString table;
    qint64 rows = 0;
    QString checksum;
    friend bool operator==(const TableSum &, const TableSum &) = default;
};

struct DatabaseCopy {
    std::vector<TableSum> sums; // by table name
    QDateTime moment;
    QString engine; // "sqlite" or "postgresql"
};

// Which client programs make the copies.
struct BackupTools {
    // PostgreSQL: the folder of pg_dump and pg_restore; empty: the newest
    // /usr/lib/postgresql/N/bin. Their version must be at least the server's.
    QString pgBinFolder;
};

using ChunkSink = std::function<void(const QByteArray &)>;

// Where a copy goes. PostgreSQL's comes in chunks, in order, to Write.
// SQLite's pages are written at their offsets: straight into File from
// Offset on (whatever lies there and after is overwritten, nothing before
// it), after which Placed is told the copy's size in bytes.
struct CopySink {
    ChunkSink write;
    QString file;
    qint64 offset = 0;
    std::function<void(qint64)> placed;
};

// Called once, before the copy starts, with the moment and engine of the
// copy (its sums are not counted yet).
using CopyStart = std::function<CopySink(const DatabaseCopy &)>;
// Percent of the copy done, 0 to 100.
using CopyProgress = std::function<void(int)>;
// The next chunk of a payload, empty at its end.
using ChunkSource = std::function<QByteArray()>;

// The engine name a copy of Params' database carries.
QString CopyEngineName(const ConnectionParams &params);

DatabaseCopy CopyDatabase(const ConnectionParams &params, const BackupTools &tools, const CopyStart &start,
                          const CopyProgress &progress = {});

// A payload made by CopyDatabase as a load reads it: its chunks, its size in
// bytes and the copy's sums (a PostgreSQL load weighs its tables by their
// rows).
struct CopyPayload {
    ChunkSource read;
    qint64 size = 0;
    std::vector<TableSum> tables;
};

// Loads Payload into Target, which must not exist: PostgreSQL creates it
// and restores in one transaction; SQLite writes the file. A failure leaves
// Target removed again.
void LoadDatabaseCopy(const ConnectionParams &target, const BackupTools &tools, const CopyPayload &payload,
                      const CopyProgress &progress = {});

// Row count and checksum of every table of a database nobody writes to (a
// copy, a restore not yet in place). SQLite counts a large table in ranges
// on several connections at once.
std::vector<TableSum> TableSums(const ConnectionParams &params);

// Where a restore into Target puts the copy until it is checked: a name
// beside Target's that the next restore into Target clears.
ConnectionParams RestoreScratchOf(const ConnectionParams &target);
// Whether Name (as a server lists it) is such a scratch copy, or the old
// database a replacement had not yet dropped.
bool IsRestoreLeftover(const QString &name);
// Removes what an interrupted restore into Target left: its scratch copy
// (whatever state the copy is in) and an old database not yet dropped.
void DropRestoreLeftovers(const ConnectionParams &target);

bool DatabaseExists(const ConnectionParams &params);
// Refuses a database somebody has open. A missing one is no error.
void DropDatabase(const ConnectionParams &params);
// Puts From in place of To in one step. PostgreSQL: both renamed in one
// transaction, then the old one dropped; SQLite: the file renamed over
// To's only while no connection has To open. To busy: refused, nothing
// changed.
void ReplaceDatabase(const ConnectionParams &from, const ConnectionParams &to);

} // namespace mrl::db
