#pragma once
// The programs' order of codes, the same on the workstation and in the
// procedures that write in that order.

#include <QChar>
#include <QString>
#include <QStringList>

namespace mrl {

// Negative, 0 or positive as A sorts before, with or after B in the
// programs' order of codes: the apostrophe first, then the hyphen, then
// the blank; № between N and O, ™ between T and U; other special
// characters by their Windows-1251 codes; the rest by the locale without
// regard to case. A code that begins with the other sorts by Version7
// (the server version setting of marel.ini).
int CompareCodes(const QString &a, const QString &b, bool version7);
// Codes put in the order of CompareCodes; faster than sorting with it, as
// codes without special characters compare by their collation keys, or as
// plain strings when all such codes are of digits and Latin letters.
void SortCodes(QStringList &codes, bool version7);
// 1 when the special character X sorts after C, -1 before.
int CompareSpecialChar(QChar c, QChar x);

} // namespace mrl
