#pragma once
// The program's order of codes.

#include <QChar>
#include <QString>
#include <QStringList>

namespace tvrx {

// ---- codes and dates --------------------------------------------------------------------
// Negative, 0 or positive as A sorts before, with or after B in the
// program's order of codes: the apostrophe first, then the hyphen, then
// the blank; № between N and O, ™ between T and U; other special
// characters by their Windows-1251 codes; the rest by the locale without
// regard to case. A code that begins with the other sorts by ServerVersion7
// (MarelIni.h).
int CompareCodes(const QString &a, const QString &b);
// Codes put in the order of CompareCodes; faster than sorting with it, as
// codes without special characters compare by their collation keys.
void SortCodes(QStringList &codes);
// 1 when the special character X sorts after C, -1 before.
int CompareSpecialChar(QChar c, QChar x);

} // namespace tvrx
