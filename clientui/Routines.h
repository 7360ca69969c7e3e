#pragma once
// Grid, cursor, message-box and program shortcuts of the client windows, and
// the date text that beeps on a bad date. The plain text routines are in
// client/TextRoutines.h.

#include "client/TextRoutines.h"

#include <QApplication>
#include <QDateTime>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPoint>
#include <QString>
#include <QWidget>

class QBoxLayout;
class QPushButton;
class QTableView;

namespace tvrx {

// --- dates ----------------------------------------------------------------------
// Empty (and a beep) for an invalid date.
QString FormatDateText(const QDate &date);

// --- grids, cursor, messages, programs --------------------------------------
bool IsGridTitleAt(QTableView *grid, const QPoint &point);
void SetGridRowSelect(QTableView *grid);
void SetGridEditing(QTableView *grid);
// A button named Name added to a window's button bar; Enter does not press it.
QPushButton *AddBarButton(QBoxLayout *bar, const char *name, const char *caption);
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
