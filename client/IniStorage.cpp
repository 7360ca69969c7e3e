#include "client/IniStorage.h"

#include "client/MarelIni.h"
#include "platform/base/Errors.h"
#include "platform/base/FileCopy.h"
#include "platform/base/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tvrx {

QString GetClientDir()
{
    QString folder = TMarelIni().readString(QStringLiteral("CLIENT"), QStringLiteral("MARELDIR")).trimmed();
    if (folder.isEmpty())
        return {};
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    folder = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString CrmSettingsFile(const QString &clientDir, const QString &name)
{
    const QString folder = clientDir + QStringLiteral("CRM");
    if (!QFileInfo(folder).isDir())
        QDir().mkdir(folder);
    return folder + QLatin1Char('/') + name;
}

QString GetUserSettingsFolder()
{
    const QString folder = mrl::folders::appDataFolder() + QStringLiteral("MarelSCM/");
    mrl::folders::ensureFolder(folder);
    return folder;
}

QString GetUserSettingsFile(const QString &name)
{
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == u"." || name == u"..")
        throw mrl::InternalError(QStringLiteral("Не имя файла настроек: ") + name);
    const QString path = GetUserSettingsFolder() + name;
    if (QFileInfo::exists(path))
        return path;
    const QString installed = mrl::folders::programFolder() + name;
    if (QFileInfo(installed).isFile()) {
        try {
            mrl::copyFileChecked(installed, path);
        } catch (const mrl::Error &) {
            // The user's file is then made at its first write.
            QFile::remove(path);
        }
    }
    return path;
}

TValueStore::TValueStore(QString path, std::function<void(const QString &)> report)
    : m_path(std::move(path)), m_report(std::move(report))
{
}

void TValueStore::WriteFailed(const QString &message)
{
    if (m_said)
        return;
    m_said = true;
    if (m_report)
        m_report(message);
}

TIniStorage::TIniStorage(TValueStore &store, QString section)
    : m_store(store), m_file(store.Path()), m_section(std::move(section))
{
}

QString TIniStorage::ReadString(const QString &key, const QString &def) const { return fresh().readString(m_section, key, def); }
int TIniStorage::ReadInteger(const QString &key, int def) const { return fresh().readInteger(m_section, key, def); }
bool TIniStorage::ReadBool(const QString &key, bool def) const { return fresh().readBool(m_section, key, def); }
QDate TIniStorage::ReadDate(const QString &key, const QDate &def) const { return fresh().readDate(m_section, key, def); }
double TIniStorage::ReadFloat(const QString &key, double def) const { return fresh().readFloat(m_section, key, def); }

const mrl::IniFile &TIniStorage::fresh() const
{
    // Another accessor of the same file may have written meanwhile.
    m_file.reload();
    return m_file;
}

void TIniStorage::write(const std::function<void()> &op)
{
    try {
        op();
    } catch (const mrl::Error &e) {
        m_store.WriteFailed(QString::fromUtf8(e.what()));
    }
}

void TIniStorage::WriteString(const QString &key, const QString &value)
{
    write([&] { m_file.writeString(m_section, key, value); });
}
void TIniStorage::WriteInteger(const QString &key, int value)
{
    write([&] { m_file.writeInteger(m_section, key, value); });
}
void TIniStorage::WriteBool(const QString &key, bool value)
{
    write([&] { m_file.writeBool(m_section, key, value); });
}
void TIniStorage::WriteDate(const QString &key, const QDate &value)
{
    write([&] { m_file.writeDate(m_section, key, value); });
}
void TIniStorage::WriteFloat(const QString &key, double value)
{
    write([&] { m_file.writeFloat(m_section, key, value); });
}

namespace {
const QString kInterface = QStringLiteral("INTERFACE");
const QString kCallCenter = QStringLiteral("CallCenter");
const QString kOrganization = QStringLiteral("Organization");
} // namespace

bool TIniSettings::GetTechnique() const { return TIniStorage(m_store, kInterface).ReadBool(QStringLiteral("Technique"), false); }
bool TIniSettings::GetSaveDBGridColumn() const
{
    return TIniStorage(m_store, kInterface).ReadBool(QStringLiteral("SaveDBGridColumn"), true);
}
void TIniSettings::SetSaveDBGridColumn(bool value) { TIniStorage(m_store, kInterface).WriteBool(QStringLiteral("SaveDBGridColumn"), value); }
int TIniSettings::GetContrlDatePlus() const { return TIniStorage(m_store, QStringLiteral("SCLAD")).ReadInteger(QStringLiteral("ContrlDatePlus"), 7); }
bool TIniSettings::GetCallCenterMakeHistory() const
{
    return TIniStorage(m_store, kCallCenter).ReadBool(QStringLiteral("CallCenterMakeHistory"), true);
}
void TIniSettings::SetCallCenterMakeHistory(bool value)
{
    TIniStorage(m_store, kCallCenter).WriteBool(QStringLiteral("CallCenterMakeHistory"), value);
}
bool TIniSettings::GetInnUnic() const { return TIniStorage(m_store, kOrganization).ReadBool(QStringLiteral("InnUnic"), true); }
void TIniSettings::SetInnUnic(bool value) { TIniStorage(m_store, kOrganization).WriteBool(QStringLiteral("InnUnic"), value); }

} // namespace tvrx
