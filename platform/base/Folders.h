#pragma once
// Where the suite keeps its files on Linux. The Windows programs spoke of the
// Windows folder, the user's application-data folder, the temporary folder
// and the program's folder; each maps to an XDG location here, and each can
// be moved by an environment variable so that tests run in a sandbox and
// never touch the user's own files.
//
//   Windows folder      $MAREL_WINDOWS_DIR  or $XDG_CONFIG_HOME/marel   (~/.config/marel)
//   application data    $MAREL_APPDATA_DIR  or $XDG_DATA_HOME           (~/.local/share)
//   temporary folder    $MAREL_TEMP_DIR     or QDir::tempPath()
//   program folder      $MAREL_PROGRAM_DIR  or the executable's folder
//   runtime folder      $MAREL_RUNTIME_DIR  or $XDG_RUNTIME_DIR, else the temporary folder
//
// Every function returns an absolute path with a trailing '/'. The folders
// are not created here, except where a caller asks with ensureFolder().

#include <QString>

namespace mrl::folders {

QString windowsFolder();
QString appDataFolder();
QString tempFolder();
QString programFolder();
QString runtimeFolder();

// Creates Path with its parents; true when it exists afterwards.
bool ensureFolder(const QString &path);

// Appends '/' unless Path is empty or already ends with '/' or '\\'.
QString withSlash(const QString &path);

// Resolves Name against Folder unless Name is absolute already.
QString resolveIn(const QString &folder, const QString &name);

// True when Path, after resolving "." and "..", lies inside Folder. Used on
// every path that comes from a file, a packet or the database.
bool isInside(const QString &folder, const QString &path);

} // namespace mrl::folders
