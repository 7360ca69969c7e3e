#pragma once
// Schema files (".scm"): the component text of one TDataBaseInfo. Writing
// follows the stored rules of each property (texts only when not empty,
// OUType only when not 0, the rest always) in declaration order, so a file we
// wrote reads back and writes again byte for byte.

#include "Schema/DbStore.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace schema {

// Reads a schema from its file text; FileName names it in error messages.
// Malformed text, an unknown property or a bad value raise an error naming
// the file and line; no partial schema is returned. The loaded step runs.
std::unique_ptr<TDataBaseInfo> ReadScmText(const QByteArray &bytes, const QString &fileName);

// The largest schema file read; the company's files are a few dozen kilobytes.
inline constexpr qint64 kMaxScmFileSize = 16 * 1024 * 1024;

// Reads a regular file of at most kMaxScmFileSize bytes; a missing or
// unreadable file, a device, a pipe or a folder (also behind a link), or a
// larger file raises an error naming it.
std::unique_ptr<TDataBaseInfo> ReadScmFile(const QString &fileName);

QByteArray WriteScmText(const TDataBaseInfo &root);
// Writes through QSaveFile: a failure leaves the old file as it was.
void WriteScmFile(const TDataBaseInfo &root, const QString &fileName);

} // namespace schema
