/*
 * Merges the settings texts of the company database and copies the managed keys into the
 * workstation's ini file. The default text and the user's text are each saved to a temporary ini
 * file; the user's values are then written over the defaults, and the merged result is applied key
 * by key. The list from nastr_item bounds both steps, so a key outside it is neither merged nor
 * written. The temporary files go away with their TTempIni objects, which therefore must outlive
 * the ini objects opened on them.
 */
#include "tvrx_cs/shell/DatabaseSettings.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/base/IniFile.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Query.h"
#include "server/security/UserIdentity.h"
#include "client/ConfigType.h"
#include "clientui/MessageDlg.h"
#include "client/SaveConfig.h"

#include <QFile>
#include <QTemporaryFile>

#include <memory>

namespace tvrx {

namespace {

// One settings text in a temporary ini file of the temporary folder, so it
// reads with the same rules as the workstation's own files.
class TTempIni {
public:
    // The file is created under a unique name and closed at once, so that Save and Open can open
    // it by name. It stays on disk until this object is destroyed.
    explicit TTempIni(const QString &prefix)
        : m_file(mrl::folders::withSlash(mrl::folders::tempFolder()) + prefix + QStringLiteral("XXXXXX.ini"))
    {
        m_file.setAutoRemove(true);
        if (!m_file.open())
            throw mrl::Error(QStringLiteral("Не удалось создать временный файл %1").arg(m_file.fileTemplate()));
        m_file.close();
    }

    // An empty text counts as found too: Found tells that a row was there, not that it held
    // settings.
    void Save(const QString &text)
    {
        QFile out(m_file.fileName());
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw mrl::Error(QStringLiteral("Не удалось записать временный файл %1").arg(m_file.fileName()));
        out.write(mrl::codepage::toCp1251(text));
        out.close();
        m_found = true;
    }

    bool Found() const { return m_found; }
    std::unique_ptr<mrl::IniFile> Open() const { return std::make_unique<mrl::IniFile>(m_file.fileName()); }

private:
    QTemporaryFile m_file;
    bool m_found = false;
};

bool isRemoval(const QString &value)
{
    const QString v = value.trimmed();
    return v.compare(QStringLiteral("(пусто)"), Qt::CaseInsensitive) == 0
        || v.compare(QLatin1String("(null)"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Whole numbers are compared: in "5,12," the id 12 is found, while 1 and 2 are not.
bool ListUidContains(const QString &list, int uid)
{
    // Items are the texts between commas; a last item without its comma is
    // compared too, and items that are no number are skipped.
    for (const QString &item : list.split(u',', Qt::SkipEmptyParts)) {
        // toInt gives 0 for a text that is no number, so without ok such an item would match the
        // id 0.
        bool ok = false;
        if (item.trimmed().toInt(&ok) == uid && ok)
            return true;
    }
    return false;
}

void ApplyDatabaseSettingsOn(mrl::db::Database db, const QString &dbUserName)
{
    if (!db.catalogue().tableExists(QStringLiteral("nastr_values")))
        return;
    TTempIni defaults(QStringLiteral("TempIni"));
    TTempIni own(QStringLiteral("TempIni1"));

    {
        mrl::db::Query q(db, QStringLiteral("SELECT INFO FROM nastr_values WHERE defaultconf = :kind"));
        q.bind(QStringLiteral("kind"), 1);
        q.exec();
        if (q.next())
            defaults.Save(q.value(0).toString());
    }

    // A negative id is replaced by 0, so such a user gets the text whose list names 0, if there is
    // one.
    int uid = srv::UserIdOf(db, dbUserName);
    if (uid < 0)
        uid = 0;
    {
        // LIKE only narrows the rows: for id 5 it also returns a list such as "15,".
        // ListUidContains makes the real choice, and the first row it accepts is used.
        mrl::db::Query q(db, QStringLiteral("SELECT listuid, INFO FROM nastr_values WHERE defaultconf = :kind"
                                            " AND listuid LIKE :uid"));
        q.bind(QStringLiteral("kind"), 0);
        q.bind(QStringLiteral("uid"), QStringLiteral("%") + QString::number(uid) + QStringLiteral("%"));
        q.exec();
        while (q.next()) {
            if (ListUidContains(q.value(0).toString(), uid)) {
                own.Save(q.value(1).toString());
                break;
            }
        }
    }

    QList<QPair<QString, QString>> managed;
    {
        mrl::db::Query q(db, QStringLiteral("SELECT sect, keyini FROM nastr_item"));
        q.exec();
        while (q.next())
            managed.append({q.value(0).toString(), q.value(1).toString()});
    }

    // This opens the temporary file of the defaults, so the user's values below are written into
    // that file and not into the workstation's. Without a default text it starts empty.
    const std::unique_ptr<mrl::IniFile> merged = defaults.Open();
    if (own.Found()) {
        const std::unique_ptr<mrl::IniFile> user = own.Open();
        for (const auto &[section, key] : managed)
            if (const auto value = user->value(section, key))
                merged->writeString(section, key, *value);
    }
    if (!defaults.Found() && !own.Found())
        return;

    try {
        mrl::IniFile workstation(TDestIni::DestPath(DestWorkstation, WorkstationIniFileName));
        for (const auto &[section, key] : managed) {
            const auto value = merged->value(section, key);
            // A managed key that neither text sets keeps the value the workstation has; only a
            // removal mark deletes it.
            if (!value)
                continue;
            if (isRemoval(*value))
                workstation.deleteKey(section, key);
            else
                workstation.writeString(section, key, *value);
        }
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

void ApplyDatabaseSettings()
{
    ApplyDatabaseSettingsOn(mrl::db::Database::find(QStringLiteral("MARELMAIN")), Config().userName);
}

} // namespace tvrx
