/*
 * Keeps the last backup file's name in one ini entry, opening the file anew for every read and
 * write, so no state is held between calls.
 */
#include "admin/model/AdminIni.h"

#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/base/IniFile.h"

namespace admin {

namespace {
const QString kAdminIniSection = QStringLiteral("BACKUP");
const QString kAdminIniKey = QStringLiteral("FileBackUp");
} // namespace

QString TAdminIni::FileName()
{
    // Joined without a separator, so appDataFolder() has to end with one.
    const QString folder = mrl::folders::appDataFolder() + QStringLiteral("Марел/Администратор/");
    mrl::folders::ensureFolder(folder);
    return folder + QStringLiteral("maradmin.ini");
}

QString TAdminIni::LastBackupFile() const
{
    return mrl::IniFile(FileName()).readString(kAdminIniSection, kAdminIniKey);
}

void TAdminIni::SetLastBackupFile(const QString &file)
{
    // Fetched before the try so that the handler can name the file in its message.
    const QString name = FileName();
    try {
        mrl::IniFile(name).writeString(kAdminIniSection, kAdminIniKey, file);
    } catch (const mrl::Error &) {
        throw mrl::Error(QStringLiteral("Unable to write to %1").arg(name));
    }
}

} // namespace admin
