#pragma once
// marel.ini, the workstation's main ini file, and the command-line overrides
// of its keys.
//
// marel.ini is always read through TMarelIni: a command-line parameter
// "key=value" overrides that key in every section (an empty value after '='
// is no override; the key's name is compared without regard to case).
// Create one for a few reads or writes and drop it at once.
//
// Where the file is: without the switch nwa the bare name "marel.ini", that
// is the file of the Windows folder; with nwa a per-user copy in
// <application data>/Марел/, made from the Windows folder's file at the first
// use (PrepareUserIniFile). The client data folder is the program folder, or
// with nwa <application data>/Марел/tvrx/. Folders carry a trailing '/'.

#include "platform/base/IniFile.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tvrx {

// An ini file whose string reads see the command-line overrides; every typed
// read goes through the string read and so sees them too.
class TIniParamReader : public mrl::IniFile {
public:
    // Opens Path (a bare name is a file of the Windows folder) and takes a
    // copy of the run's command-line parameters.
    explicit TIniParamReader(const QString &path);

    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue = QString()) const override;

    const QStringList &params() const { return m_params; }

private:
    QStringList m_params;
};

// marel.ini (GetMainIniPath()).
class TMarelIni : public TIniParamReader {
public:
    TMarelIni();
};

// An ini file of the program with no behaviour of its own.
class TAppIniFile : public mrl::IniFile {
public:
    using mrl::IniFile::IniFile;
};

// A file of the client data folder: GetAppIniFolder() + Name (a bare name).
class TTVXAppIni : public TAppIniFile {
public:
    explicit TTVXAppIni(const QString &name);
};

// Boolean key of marel.ini, default false.
bool ReadMainIniBool(const QString &section, const QString &ident);

// True when the command line carries the switch nwa ("/nwa" or "-nwa").
bool IsPerUserMode();
// Per-user mode: prepares the per-user copy and returns its folder (with a
// trailing '/'); otherwise an empty string.
QString GetMainIniFolder();
// GetMainIniFolder() + "marel.ini".
QString GetMainIniPath();
// The folder of the workstation's data files, computed once: with nwa
// <application data>/Марел/tvrx/ (created when missing), otherwise the
// program folder. With a trailing '/'.
QString GetClientDataFolder();
// The same folder as GetClientDataFolder().
QString GetAppIniFolder();

// Per-user mode only, once per run: when the per-user marel.ini is missing,
// copies the Windows folder's file, copies the non-table files of its client
// folder (MARELDIR) into the client data folder, records the old client
// folder for ProcessMovedClientFolder and points MARELDIR of the copy at
// the client data folder. Failures to copy are not reported.
void PrepareUserIniFile();

// True when the file's extension begins with ".db", ".px", ".mb", ".val",
// ".xg" or ".yg" (letters as written).
bool IsLocalTableFile(const QString &path);
// Copies every file found directly in FromFolder into ToFolder, overwriting,
// except local table files; sub-folders and files that cannot be copied are
// skipped. Does nothing when both name the same folder.
void CopyFilesExceptTables(const QString &fromFolder, const QString &toFolder);
// When PrepareUserIniFile recorded a moved client folder, calls
// Callback(old folder, GetClientDataFolder()) once and forgets the old
// folder, also when Callback raises.
void ProcessMovedClientFolder(
    const std::function<void(const QString &oldFolder, const QString &newFolder)> &callback);

// Reads the connection keys of section SERVER of marel.ini. Runs by itself
// at the first use of a getter below; a second call reads them again.
void LoadServerSettings();
QString GetServerName();
QString GetMainDatabaseName();
QString GetWarehouseDatabaseName();
QString GetLoginUserName();
QString GetLoginPassword();
// Key "PROCEDURE SERVER": where the procedure server of the PostgreSQL
// company database listens ("unix:" + socket path, "tls:" + host:port);
// empty: the procedures run in this program.
QString GetProcedureServerName();
// Key "PROCEDURE SERVER FINGERPRINT": the SHA-256 of a "tls:" procedure
// server's certificate, which it must show.
QString GetProcedureServerFingerprint();
// The number of pooled connection clones, never negative.
int GetConnectMode();
// True when "SERVER NUMBER" is "7", until login sets it from the server kind.
bool ServerVersion7();
void SetServerVersion7(bool value);

// Key prof of section server, else of section client (both default false).
bool IsProfileMode();

// Fills Strings with the server names of section [Servers] of "servers.ini"
// in the Windows folder: the values of the keys whose names contain
// "Server", in file order. A missing file leaves Strings unchanged.
void ReadSqlServerList(QStringList &strings);

// Forgets every cached value of this module (per-user preparation, folders,
// server settings), so that a test can start over.
void ResetMainIniStateForTests();

} // namespace tvrx
