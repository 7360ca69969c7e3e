#pragma once
// Single keys of the workstation's settings read once per program run.
// A cache is a text the caller owns; it starts as the unset mark (one
// non-breaking space) and holds the value after the first read, so a later
// change of the file is not seen.

#include <QString>

namespace tvrx {

// The unset mark of a cached text (and of a line's empty batch).
inline const QString kUnsetText = QString(QChar(0xA0));

// Value of Key in Section of variraze.ini, read into Cache while it holds
// the unset mark; afterwards the cache.
QString ReadIniStrCached(const QString &section, const QString &key, const QString &defaultValue, QString &cache);
QString ReadInpDocStrCached(const QString &key, const QString &defaultValue, QString &cache);
QString ReadSpecialsStrCached(const QString &key, const QString &defaultValue, QString &cache);
// InpDoc key WeightTvTypes (goods kinds sold by weight), program-wide cache.
QString GetWeightTvTypes();

// Forgets the program-wide caches of document entry (a new run in tests).
void ResetDocumentCaches();

} // namespace tvrx
