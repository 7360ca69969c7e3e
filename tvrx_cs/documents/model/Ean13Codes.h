#pragma once
// EAN-13 bar codes that the program gives goods without one: the check
// digit, the user's prefix and the next free code of a prefix.

#include "platform/db/Database.h"

#include <QChar>
#include <QDateTime>
#include <QString>

#include <functional>

namespace tvrx {

// The check digit of the first 12 characters of the trimmed text (odd
// places once, even places three times, each as its code minus '0'); a
// blank for fewer than 12 characters.
QChar Ean13CheckChar(const QString &text);

// The user's prefix from the setting "BarPrn" ("Pref13=" + prefix, at most
// 11 characters), "2" when it holds none; kept for the run once not empty.
QString LoadEan13Prefix(mrl::db::Database db);
// The prefix dialog's answer: kept and written to "BarPrn". Digits only,
// at most 11 (mrl::Error kBadEan13PrefixText otherwise).
bool IsValidEan13Prefix(const QString &prefix);
void SetEan13Prefix(mrl::db::Database db, const QString &prefix);
inline constexpr const char *kBadEan13PrefixText = "Префикс штрих-кода - не более 11 цифр";
// Forgets the kept prefix and the run's last time-based code (a new login).
void ForgetEan13Prefix();

// The next code of the prefix. Shorter than 2 characters: a time-based
// code (hundredths of seconds since 1 December 1998, local time, last 11
// digits), moved on past the stored codes and the run's last one. Otherwise the stored
// 13-digit codes of the prefix are searched for the smallest one whose
// successor is free, and that successor is the code; with none stored the
// prefix padded with zeros. Empty, after "Нет свободных кодов. Измените
// префикс", when that code is taken.
QString GetNextEan13(mrl::db::Database db, const QString &prefix,
                     const QDateTime &now = QDateTime::currentDateTime());

// How many codes a save tries before it gives up: another workstation may
// store the code found between the search and the save.
inline constexpr int kEan13SaveTries = 10;
inline constexpr const char *kNoFreeEan13Text = "Нет свободных кодов. Измените префикс";

// Stores a new code of the prefix for the article (the lot without batch
// and expiry): each candidate that I_SAVE_BARCODE refuses as taken gives
// way to the next. The stored code, or empty when none could be stored
// (after its message).
QString SaveNewEan13(mrl::db::Database db, const QString &prefix, const QString &article, int idSclad);
// The same with the candidates given (SaveNewEan13 asks GetNextEan13).
QString SaveEan13From(mrl::db::Database db, const QString &article, int idSclad,
                      const std::function<QString()> &candidates);

} // namespace tvrx
