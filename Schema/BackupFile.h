#pragma once
// The backup file: a sequence of backup sets, each a copy of one database
// at one moment. A set is
//
//   "MRLBKSET" | version u32 | header length u32 | payload length u64 |
//   header (UTF-8 JSON: the set's description and engine) |
//   payload (the engine's own copy) |
//   trailer length u32 | trailer (UTF-8 JSON: every table's row count and
//   checksum, known only when the copy is done) |
//   "MRLBKEND" | SHA-256 of header, payload, payload length and trailer
//
// all integers little-endian. A set counts once its closing digest is
// written: a torn append (the program killed, the disk full) leaves a tail
// that reading ignores and the next append cuts off, and the sets before it
// stay. A new file (initialize) is written beside the old one and renamed
// over it when complete.
//
//   TBackupFileWriter w(path, /*initialize=*/false, set);
//   w.write(chunk); ...; w.commit(tableSums);
//   // or: the payload written into w.file() from w.payloadOffset() on, then
//   w.placed(size); w.commit(tableSums);
//   for (const TBackupSet &s : ReadBackupSets(path)) ...
//   VerifyBackupSet(path, s);            // before anything is restored
//   CopyBackupPayload(path, s, out);     // the payload, checked again

#include "platform/db/Backup.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;

namespace schema {

struct TBackupSetInfo {
    QString DatabaseName;
    QString ServerName;
    QString BackupName;
    QDateTime FinishDate;
    QString Description;
    qint64 Size = 0; // the set's bytes in the file
};

// A table's row count and checksum at the moment of the copy, compared
// after a restore.
using TBackupTableSum = mrl::db::TableSum;

struct TBackupSet {
    TBackupSetInfo info;
    QString engine; // "sqlite" or "postgresql"
    std::vector<TBackupTableSum> tables;
    qint64 offset = 0;        // of "MRLBKSET"
    qint64 payloadOffset = 0; // in the file
    qint64 payloadSize = 0;
    qint64 trailerSize = 0; // after the payload's end and the length
};

// The complete sets of the file in order. A file that is not a backup
// file, or whose sets are damaged before its end, raises mrl::Error; a
// torn last set is left out.
std::vector<TBackupSet> ReadBackupSets(const QString &path);

// Recomputes the set's digest; a mismatch raises mrl::Error.
void VerifyBackupSet(const QString &path, const TBackupSet &set);

// Writes the payload to Out while computing the digest; a mismatch (the
// file changed since it was verified) raises mrl::Error after the copy.
void CopyBackupPayload(const QString &path, const TBackupSet &set, QIODevice &out);

class TBackupDigest;

// Writes one set. Append: the file's complete sets stay, a torn tail is
// cut. Initialize: the set goes into a new file that replaces the old one
// on commit. Nothing counts until commit(); a writer destroyed before it
// leaves the file as it was (append: a torn tail at most).
class TBackupFileWriter {
public:
    TBackupFileWriter(const QString &path, bool initialize, const TBackupSet &set);
    ~TBackupFileWriter();
    TBackupFileWriter(const TBackupFileWriter &) = delete;
    TBackupFileWriter &operator=(const TBackupFileWriter &) = delete;

    void write(const QByteArray &bytes);
    // The file being written and where the payload starts in it, for a
    // copy that writes its payload there itself instead of through write().
    QString file() const { return m_writtenPath; }
    qint64 payloadOffset() const { return m_set.payloadOffset; }
    // Such a payload of Size bytes is in place: it is read back for the
    // digest and synced.
    void placed(qint64 size);
    // Closes the set with the table sums of the copy and makes it count;
    // answers the set as it is now in the file.
    TBackupSet commit(const std::vector<TBackupTableSum> &tables);

private:
    void fail(const QString &what) const;
    QString m_path;
    QString m_writtenPath;
    bool m_initialize;
    TBackupSet m_set;
    QFile m_file;
    QByteArray m_header;
    std::unique_ptr<TBackupDigest> m_digest;
    qint64 m_payload = 0;
    bool m_committed = false;
};

// Engine names of the header.
inline constexpr char kBackupEngineSqlite[] = "sqlite";
inline constexpr char kBackupEnginePostgres[] = "postgresql";

} // namespace schema
