#pragma once
// Plain routines that every part of the client calls: texts cut and filled
// to a width, replacing, splitting, folder paths, masked dates, tolerant
// number conversion, and a few grid, cursor, message and program shortcuts.
// Positions are 1-based where a routine takes or gives a position.

#include "client/RunFormats.h"

#include <QApplication>
#include <QDateTime>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

class QTableView;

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
// Empty (and a beep) for an invalid date.
QString FormatDateText(const QDate &date);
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

// --- grids, cursor, messages, programs --------------------------------------
bool IsGridTitleAt(QTableView *grid, const QPoint &point);
void SetGridRowSelect(QTableView *grid);
void SetGridEditing(QTableView *grid);
// 0 the hourglass, 1 the normal cursor, other values a Qt cursor shape.
void SetScreenCursorMode(int mode);

// Windows message-box flags and results, kept for the callers' sake.
enum : int {
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5, MB_ICONHAND = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30,
    MB_ICONASTERISK = 0x40
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

void ShowErrorMessage(const QString &text);
int ShowMessageBox(const QString &text, const QString &caption);
// The program's string table: texts registered by id at start-up.
void RegisterResourceString(int id, const QString &text);
QString LoadResourceString(int id);
int ShowResourceMessage(int textId, int captionId, int flags);

// The open windows in screen order: top-level windows and the sub-windows of
// every MDI area in them.
QList<QWidget *> ScreenForms();
template <class T>
T *FindFormOfClass()
{
    for (QWidget *w : ScreenForms())
        if (auto *t = qobject_cast<T *>(w))
            return t;
    return nullptr;
}

void BeepAlarm();
// Starts a program, or opens a document with the desktop's program; above 32
// means success, as on Windows. Arguments never pass through a shell.
int RunProgram(const QString &file, const QString &parameters, const QString &folder, int showCommand = 1);
// The program's version text.
QString GetExeFileVersion();

} // namespace tvrx
