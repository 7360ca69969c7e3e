#pragma once
// The switch "***SAVEMENU": given as the first parameter of the command
// line, start-up writes the names and design-time captions of every menu
// item of the main window to "tvrx_cs.mnu" in the program's folder (the
// starting point of a menu language file), then starts as usual.

#include <QString>
#include <QStringList>

namespace tvrx {

extern const QString kSaveMenuSwitch; // "***SAVEMENU"

// True when the first of Params is exactly "***SAVEMENU".
bool IsSaveMenuRequested(const QStringList &params);

// Sets line Name=Value of List (the first line whose name equals Name
// without regard to case, else a new line at the end); an empty Value
// removes the line.
void SetNameValue(QStringList &list, const QString &name, const QString &value);

// mrl::folders::programFolder() + "tvrx_cs.mnu".
QString MenuNameFilePath();

// Writes Lines to Path in Windows-1251, each followed by CR LF, replacing
// the file. Raises mrl::Error when the file cannot be written.
void SaveMenuNameFile(const QStringList &lines, const QString &path);

} // namespace tvrx
