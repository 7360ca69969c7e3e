#pragma once
// Reading a file named by a user or by settings, which may turn out to be a
// link to a device, a named pipe or a folder: only a regular file is read,
// and only up to a size limit, so no such name can hang the program or make
// it read without end.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QFile;

namespace mrl {

// The whole content of the regular file Path. A missing or unreadable file,
// one that is not a regular file (links are followed), or one larger than
// MaxBytes raises mrl::Error: "<What> <quoted path>: <reason>".
QByteArray readRegularFile(const QString &path, qint64 maxBytes, const QString &what);

// The identity of an open file, to tell whether its name still leads to it
// (not deleted, moved away or replaced since it was opened).
struct TOpenFileId {
    quint64 device = 0, inode = 0;
    bool valid = false;
    static TOpenFileId Of(const QFile &file);
    bool names(const QString &path) const;
};

} // namespace mrl
