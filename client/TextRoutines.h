#pragma once
// Plain text routines that every part of the client calls: texts cut and
// filled to a width, replacing, splitting, folder paths, masked dates and
// tolerant number conversion. Positions are 1-based where a routine takes or
// gives a position.

#include "client/RunFormats.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tvrx {

// --- texts ----------------------------------------------------------------------
QString TrimUpper(const QString &s);
QString PadRightTo(const QString &s, int n);
QString PadLeftTo(const QString &s, int n);
QString PadRightWith(const QString &s, int n, QChar ch);
QString PadLeftWith(const QString &s, int n, QChar ch);
QString LeftChars(const QString &s, int n);
QString RightChars(const QString &s, int n);
QString CopyStr(const QString &s, int index, int count);
QString Spaces(int n);
QString RepeatChar(QChar ch, int n);
QString RemoveChar(const QString &s, QChar ch);
QString CollapseRepeatedChar(const QString &s, QChar ch);
QString ReplaceChar(const QString &s, QChar oldCh, QChar newCh);
int PosInStr(const QString &sub, const QString &s);
// Replaces until no Old is left, searching again from the start; unchanged
// when Old is empty or New contains Old.
QString ReplaceAll(const QString &s, const QString &oldText, const QString &newText);
enum ReplaceFlag { ReplaceEvery = 1, ReplaceIgnoreCase = 2 };
// The first occurrence, or every one with ReplaceEvery; replaced text is
// never searched again.
QString ReplaceTextEx(const QString &s, const QString &oldText, const QString &newText, int flags);
bool SameTextAnsi(const QString &a, const QString &b);

// --- lists ----------------------------------------------------------------------
QStringList SplitAtSeparator(const QString &s, QChar sep);
QStringList SplitBySemicolon(const QString &s);
QChar DetectListSeparator(const QString &s);
QString NormalizeListSeparators(const QString &s);
QStringList SplitFieldList(const QString &s);

// --- paths (separator '/', '\\' accepted) -------------------------------------
QString TrimTrailingBackslash(const QString &path);
QString IncludeBackslash(const QString &path);
QString ExcludeBackslash(const QString &path);
QString NormalizePath(const QString &path);
bool FileExistsIn(const QString &folder, const QString &mask);

// --- numbers --------------------------------------------------------------------
inline int IntMin(int a, int b) { return a < b ? a : b; }
inline int IntMax(int a, int b) { return a > b ? a : b; }
int StrToIntOrZero(const QString &s);
// Blanks and leading zeros dropped, then read with "." as decimal point;
// 0 when what is left is no number.
double StrToFloatLoose(const QString &s);
QString FloatToFixed(double value, int precision, int digits);
QString FloatToFixedZeroPad(double value, int precision, int digits);

// --- dates ----------------------------------------------------------------------
QString GetDateMaskText();
bool ParseDateParts(const QString &text, int &day, int &month, int &year);
// Date becomes now first; on success the date read, at midnight. No century
// is added: "21" is the year 21.
bool TryParseDate(const QString &text, QDateTime &date);
// mrl::Abort for an unreadable text; 1900 added to a year below 100;
// mrl::Error for three numbers that are no date.
QDate StrToDateStrict(const QString &text);
void SkipSpaces(const QString &s, int &pos);
bool ReadNumberAt(const QString &s, int &pos, int &value);
bool MatchTextAt(const QString &s, int &pos, const QString &token);

// --- e-mail lists ------------------------------------------------------------
// Longer than 3 characters with "@" and "."; every ";"-separated part at
// least 4 characters of Latin letters, digits, "@", ".", "-" and "_" with
// "@" and ".".
bool IsValidEmailList(const QString &text);
// The trimmed parts of a list, an empty last part dropped.
QStringList SplitEmailList(const QString &text);

} // namespace tvrx
