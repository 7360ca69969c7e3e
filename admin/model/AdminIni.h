#pragma once
// maradmin.ini, the administrator's own settings: the backup file used
// last. It lives in "Марел"/"Администратор" of the user's local data
// folder, made when missing.

#include <QString>

namespace admin {

class TAdminIni {
public:
    // The file's path; makes its folders.
    static QString FileName();

    QString LastBackupFile() const;
    // A failed write raises mrl::Error naming the file.
    void SetLastBackupFile(const QString &file);
};

} // namespace admin
