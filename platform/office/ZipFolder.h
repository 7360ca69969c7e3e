#pragma once
// Zip archives of the files of one folder, and their safe extraction.
//
//   const QString zip = ZipFiles(archivePath, folder, {"EXP_NAKL.DBF", ...});
//   const QStringList names = UnzipChecked(zip, targetFolder);
//
// The archive is written beside its final name and renamed over it, so a
// reader never sees half of one. Extraction checks the whole archive before
// it writes a file: an entry with "..", an absolute name, a folder, a link,
// a name given twice or one bigger than the limit refuses the archive, and
// a damaged archive (cut, bad CRC) leaves nothing in the target folder.
// Every fault raises mrl::Error naming the archive and the entry.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace mrl::office {

// Packs the files Names of Folder (plain names, no paths) into Archive.
void ZipFiles(const QString &archive, const QString &folder, const QStringList &names);

// Writes the package Entries (names with folders, as the format wants them)
// into Archive; the first entry is stored uncompressed (an OpenDocument
// file's "mimetype"). Level is the deflate level of the others (1 fastest to
// 9 smallest; 0 libzip's own).
void ZipPackage(const QString &archive, const QList<std::pair<QString, QByteArray>> &entries, int level = 0);

// The plain entry names of Archive, checked as above.
QStringList ZipEntries(const QString &archive, qint64 maxEntryBytes = qint64(1) << 30);

// Extracts Archive into Folder (existing files of the same names replaced)
// and returns the entry names.
QStringList UnzipChecked(const QString &archive, const QString &folder, qint64 maxEntryBytes = qint64(1) << 30);

// Extracts only the entries named in Only (names compared without case; all
// when empty), checked as above, and refuses the archive when they hold more
// than MaxTotalBytes together, or more than the disk has free, before the
// limit is passed on disk. Returns the names extracted.
QStringList UnzipMembers(const QString &archive, const QString &folder, const QStringList &only, qint64 maxEntryBytes,
                         qint64 maxTotalBytes);

} // namespace mrl::office
