#pragma once
// Conversions between QString and the single-byte code pages of the files
// the suite shares with other programs: Windows-1251 (ini files, schema files,
// local tables) and cp866 (tab text exports). A character the code page
// lacks becomes '?'.

#include <QByteArray>
#include <QString>

namespace mrl::codepage {

QString fromCp1251(const QByteArray &bytes);
QByteArray toCp1251(const QString &text);

QString fromCp866(const QByteArray &bytes);
QByteArray toCp866(const QString &text);

// Upper case by the letters of Windows-1251 (Latin, Cyrillic with Ё and the
// other Slavic letters of the code page); characters outside it unchanged.
QString upper1251(const QString &text);

// Equal without regard to case, by the rule of upper1251.
bool sameText1251(const QString &a, const QString &b);

} // namespace mrl::codepage
