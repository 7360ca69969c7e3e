#pragma once
// The session configuration: the one object of a run that knows the client
// and report folders, the user and login, the chosen warehouses and the
// server's version. The main window loads its folder and user fields from
// section CLIENT of marel.ini; login and the warehouse choice fill the rest.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tvrx {

// Server kinds.
constexpr quint8 ServerKindUnknown = 0;
constexpr quint8 ServerKindSql6 = 1;
constexpr quint8 ServerKindDesktop = 2;
constexpr quint8 ServerKindSql7 = 3;
// Server editions beyond the kinds.
constexpr quint8 ServerEditionMsde2000 = 4;
constexpr quint8 ServerEditionSql2000 = 5;

class TConfigType {
public:
    // Index into the chosen warehouses of the one that single-warehouse
    // operations use; 0 after LoadClientSettings.
    int currentWarehouseIndex = 0;
    QString reportFolder; // full path, no trailing separator
    QString clientFolder; // full path, no trailing separator
    QString userName;
    QString loginPassword;
    QString loginName; // up to 255 characters
    QStringList warehouseIds; // decimal texts, in the order of choice
    QStringList warehouseNames; // same length as warehouseIds
    bool allWarehouses = false;
    QStringList warehouseSearchHistory;
    bool statusLine = false;
    quint8 serverKind = ServerKindUnknown;
    quint8 serverEdition = ServerKindUnknown;
    QString serverName;
    QString databaseName;

    // Reads section CLIENT of marel.ini (through TMarelIni). Returns true.
    bool LoadClientSettings();

    // Sets the server kind and edition from the text of select @@version and
    // keeps the text with its tabs flattened. A text that names no known
    // SQL Server (SQLite, PostgreSQL) gives kind 0.
    void SetServerVersion(const QString &text);
    QString GetServerVersion() const { return m_serverVersion; }

    int WarehouseCount() const;
    // The N-th chosen id (0-based); -1 when N is out of range. Raises
    // mrl::Error when the stored id is not a whole number.
    int GetWarehouseId(int n) const;
    // The chosen ids joined by "," (for ID_SCLAD IN (…)).
    QString GetWarehouseIdList() const;
    // " ВСЕ СКЛАДЫ" with the all-warehouses flag, else the chosen names,
    // trimmed, joined by ", ".
    QString GetWarehouseNames() const;
    // The name of the chosen warehouse with that id; empty when none.
    QString GetWarehouseName(int id) const;

private:
    QString m_serverVersion;
};

// The current user's identity, read at login and kept for the run.
struct TCurrentUser {
    QString dbUserName;
    QString groupName;
    QString loginName;
    int userId = -1;
    int loginSid = -1;
};

// The configuration and user of the current session (ClientSession.h).
TConfigType &Config();

// A file path read from a setting. Settings made for the Windows program
// name files by a Windows path ("C:\MARELWIN\CATALOG.FLK"): such a path
// means that file name in ClientFolder. Any other path is taken as it is,
// a relative one inside ClientFolder.
QString SettingFilePath(const QString &setting, const QString &clientFolder);
TCurrentUser &CurrentUser();

} // namespace tvrx
