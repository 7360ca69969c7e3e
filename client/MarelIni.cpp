/*
 * Locates marel.ini and the client data folder, prepares the per-user copy, and serves the
 * connection settings from one process-wide cached state. Path lookups lead to PrepareUserIniFile
 * in per-user mode, so merely constructing a TMarelIni can create folders and copy files. The
 * server getters load the section on first use and then answer from the cache. One recursive mutex
 * guards the state, because these functions call each other while holding it.
 */
#include "client/MarelIni.h"

#include "platform/base/CommandLine.h"
#include "platform/base/Errors.h"
#include "platform/base/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QtDebug>

namespace tvrx {

namespace {

const QString MainIniName = QStringLiteral("marel.ini");
const QString UserIniSubfolder = QStringLiteral("Марел/");
const QString UserClientSubfolder = QStringLiteral("Марел/tvrx/");
const QString ServerSection = QStringLiteral("SERVER");
const QString ClientSection = QStringLiteral("CLIENT");
const QString ClientFolderKey = QStringLiteral("MARELDIR");
constexpr int MaxLoginTextLength = 255;

// Fields are read and written under the mutex. It has to be recursive: PrepareUserIniFile holds it
// while calling GetClientDataFolder, and LoadServerSettings holds it while the TMarelIni
// constructor resolves the path. A plain mutex would block its own thread there.
struct MainIniState {
    QRecursiveMutex mutex;

    // Per-user mode.
    bool prepared = false;
    QString userIniFolder;
    // Filled by PrepareUserIniFile and emptied by ProcessMovedClientFolder; empty means there is
    // no move to report.
    QString movedClientFolder;
    QString clientDataFolder;

    // Section SERVER.
    bool serverLoaded = false;
    bool serverVersion7 = true;
    QString serverName;
    QString mainDatabase;
    QString warehouseDatabase;
    QString loginUser;
    QString loginPassword;
    QString procedureServer;
    QString procedureServerFingerprint;
    int connectMode = 0;
};

MainIniState &state()
{
    static MainIniState s;
    return s;
}

QString userIniFolder() { return mrl::folders::appDataFolder() + UserIniSubfolder; }

// Brings paths to one separator, 'C:\Data\x.db' to 'C:/Data/x.db', since the code here looks for
// '/' alone when it splits off a file name.
QString slashed(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

// The flag is tested and the load done under one lock, so two threads asking at once load the
// section once. The lock is released on return; each getter takes it again to copy its value out.
void ensureServerSettings()
{
    MainIniState &s = state();
    QMutexLocker lock(&s.mutex);
    if (!s.serverLoaded)
        LoadServerSettings();
}

} // namespace

// ---- readers ---------------------------------------------------------------------------

TIniParamReader::TIniParamReader(const QString &path)
    : mrl::IniFile(path), m_params(mrl::CommandLine::params())
{
}

QString TIniParamReader::readString(const QString &section, const QString &key,
                                    const QString &defaultValue) const
{
    // The section plays no part in the override lookup, so one parameter answers for same-named
    // keys of different sections.
    if (const std::optional<QString> v = mrl::CommandLine::overrideIn(m_params, key))
        return *v;
    return mrl::IniFile::readString(section, key, defaultValue);
}

TMarelIni::TMarelIni()
    : TIniParamReader(GetMainIniPath())
{
}

TTVXAppIni::TTVXAppIni(const QString &name)
    : TAppIniFile(GetAppIniFolder() + name)
{
}

bool ReadMainIniBool(const QString &section, const QString &ident)
{
    return TMarelIni().readBool(section, ident, false);
}

// ---- where the files are ---------------------------------------------------------------

bool IsPerUserMode()
{
    return mrl::CommandLine::hasSwitch(QStringLiteral("nwa"));
}

QString GetMainIniFolder()
{
    // The empty result makes GetMainIniPath return the bare file name.
    if (!IsPerUserMode())
        return QString();
    PrepareUserIniFile();
    MainIniState &s = state();
    QMutexLocker lock(&s.mutex);
    return s.userIniFolder;
}

QString GetMainIniPath()
{
    return GetMainIniFolder() + MainIniName;
}

QString GetClientDataFolder()
{
    MainIniState &s = state();
    QMutexLocker lock(&s.mutex);
    // An empty string means not yet computed. The folder is created in per-user mode only.
    if (s.clientDataFolder.isEmpty()) {
        if (IsPerUserMode()) {
            const QString folder = mrl::folders::appDataFolder() + UserClientSubfolder;
            mrl::folders::ensureFolder(folder);
            s.clientDataFolder = folder;
        } else {
            s.clientDataFolder = mrl::folders::programFolder();
        }
    }
    return s.clientDataFolder;
}

QString GetAppIniFolder()
{
    return GetClientDataFolder();
}

void PrepareUserIniFile()
{
    if (!IsPerUserMode())
        return;
    MainIniState &s = state();
    QMutexLocker lock(&s.mutex);
    if (s.prepared)
        return;
    // Marked at once: the steps below open marel.ini themselves.
    s.prepared = true;
    // Must be set before anything below asks for the path of marel.ini: with the prepared flag
    // already up, a nested call returns at once and uses this value.
    s.userIniFolder = userIniFolder();
    mrl::folders::ensureFolder(s.userIniFolder);

    const QString copy = s.userIniFolder + MainIniName;
    // An existing copy ends the preparation here, with no files copied and no moved folder
    // recorded.
    if (QFileInfo::exists(copy))
        return;

    const QString source = mrl::folders::windowsFolder() + MainIniName;
    // A missing source or a failed copy does not end the preparation; the client folder key is
    // still written below.
    if (QFileInfo(source).isFile() && QFile::copy(source, copy)) {
        // The copy is the user's own (it may hold the login password): writable
        // and readable by the user alone.
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // The copy's own value: an override on the command line names no folder
    // whose files should move.
    const mrl::IniFile ini(copy);
    // The old folder has to be read before the write at the end replaces it. 'C:\Old' becomes
    // 'C:/Old/', while a blank value stays empty and so still means that nothing moves.
    QString moved = slashed(ini.readString(ClientSection, ClientFolderKey).trimmed());
    if (!moved.isEmpty())
        moved = mrl::folders::withSlash(moved);
    s.movedClientFolder = moved;
    if (!moved.isEmpty())
        CopyFilesExceptTables(moved, GetClientDataFolder());

    // A failed write is only logged, and the preparation still counts as done for the rest of the
    // run.
    try {
        mrl::IniFile(copy).writeString(ClientSection, ClientFolderKey, GetClientDataFolder());
    } catch (const mrl::Error &e) {
        qWarning().noquote() << e.message();
    }
}

bool IsLocalTableFile(const QString &path)
{
    static const char *const extensions[] = {".db", ".px", ".mb", ".val", ".xg", ".yg"};
    const QString p = slashed(path);
    // The folder part is cut off before the dot is searched, so 'data.db/readme' has no extension
    // and is not a table file.
    const QString name = p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QStringView extension = QStringView(name).mid(dot);
    // A prefix match, so 'orders.dbf' counts as a table file through '.db'.
    for (const char *e : extensions)
        if (extension.startsWith(QLatin1String(e)))
            return true;
    return false;
}

void CopyFilesExceptTables(const QString &fromFolder, const QString &toFolder)
{
    // An empty name would be the current folder.
    if (fromFolder.trimmed().isEmpty() || toFolder.trimmed().isEmpty())
        return;
    const QFileInfo from(slashed(fromFolder));
    const QFileInfo to(slashed(toFolder));
    if (!from.isDir() || !to.isDir())
        return;
    // Canonical paths resolve links and '..', so two spellings of one folder compare equal and
    // nothing is copied onto itself. An empty result means the path could not be resolved.
    const QString fromPath = from.canonicalFilePath();
    const QString toPath = to.canonicalFilePath();
    if (fromPath.isEmpty() || toPath.isEmpty() || fromPath == toPath)
        return;

    const QDir source(fromPath);
    const QFileInfoList entries =
        source.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (IsLocalTableFile(entry.fileName()))
            continue;
        const QString target = toPath + QLatin1Char('/') + entry.fileName();
        // Copied beside the target first, so a failed copy leaves the old
        // file in place.
        const QString partial = target + QStringLiteral(".part~");
        // QFile::copy does not overwrite, so a partial file left by an interrupted run would make
        // this copy fail.
        QFile::remove(partial);
        if (!QFile::copy(entry.absoluteFilePath(), partial))
            continue;
        // QFile::rename does not overwrite either, hence the target goes first. If it cannot be
        // removed, the old file stays and the partial one is dropped.
        if (QFileInfo::exists(target) && !QFile::remove(target)) {
            QFile::remove(partial);
            continue;
        }
        if (!QFile::rename(partial, target))
            QFile::remove(partial);
    }
}

void ProcessMovedClientFolder(
    const std::function<void(const QString &oldFolder, const QString &newFolder)> &callback)
{
    MainIniState &s = state();
    QString moved;
    {
        // The folder is taken and cleared in one locked step, so two callers cannot both report
        // it. The callback then runs without the mutex and does not hold up other threads. Nothing
        // here starts the preparation, so a call made before it finds no folder.
        QMutexLocker lock(&s.mutex);
        moved = s.movedClientFolder;
        s.movedClientFolder.clear();
    }
    if (moved.isEmpty() || !callback)
        return;
    callback(moved, GetClientDataFolder());
}

// ---- section SERVER --------------------------------------------------------------------

void LoadServerSettings()
{
    MainIniState &s = state();
    // Held over the whole load, so a getter in another thread sees no mixture of old and new
    // values.
    QMutexLocker lock(&s.mutex);
    const TMarelIni ini;
    // A missing key counts as version 7; any text other than exactly '7' gives false. Calling this
    // again also replaces a value put in by SetServerVersion7.
    s.serverVersion7 = ini.readString(ServerSection, QStringLiteral("SERVER NUMBER"), QStringLiteral("7"))
                       == QLatin1String("7");
    // The three names use their current values as defaults, so a reload keeps the old name when
    // its key is gone. The login texts and procedure-server values fall back to empty instead.
    s.serverName = ini.readString(ServerSection, QStringLiteral("SERVER NAME"), s.serverName);
    s.mainDatabase = ini.readString(ServerSection, QStringLiteral("DATABASE MAIN"), s.mainDatabase);
    s.warehouseDatabase = ini.readString(ServerSection, QStringLiteral("DATABASE SCLAD"), s.warehouseDatabase);
    s.loginUser = ini.readString(ServerSection, QStringLiteral("USER NAME")).left(MaxLoginTextLength);
    s.loginPassword = ini.readString(ServerSection, QStringLiteral("PASSWORD ")).left(MaxLoginTextLength);
    s.procedureServer = ini.readString(ServerSection, QStringLiteral("PROCEDURE SERVER")).trimmed();
    s.procedureServerFingerprint = ini.readString(ServerSection, QStringLiteral("PROCEDURE SERVER FINGERPRINT")).trimmed();
    // A negative number is raised to zero: CONNECT=-3 gives 0.
    s.connectMode = qMax(0, ini.readInteger(ServerSection, QStringLiteral("CONNECT"), 0));
    // Set last, so a first load that raises leaves the flag down and the next getter tries again.
    s.serverLoaded = true;
}

QString GetServerName()
{
    ensureServerSettings();
    QMutexLocker lock(&state().mutex);
    return state().serverName;
}

QString GetMainDatabaseName()
{
    ensureServerSettings();
    QMutexLocker lock(&state().mutex);
    return state().mainDatabase;
}

QString GetWarehouseDatabaseName()
{
    ensureServerSettings();
    QMutexLocker lock(&state().mutex);
    return state().warehouseDatabase;
}

QString GetLoginUserName()
{
    ensureServerSettings();
    QMutexLocker lock(&state().mutex);
    return state().loginUser;
}

QString GetLoginPassword()
{
    ensureServerSettings();
    QMutexLocker lock(&state().mutex);
    return state().loginPassword;
}

QString GetProcedureServerName()
{
    ensureServerSettings();
    QMutexLocker lock(&state().mutex);
    return state().procedureServer;
}

QString GetProcedureServerFingerprint()
{
    ensureServerSettings();
    QMutexLocker lock(&state().mutex);
    return state().procedureServerFingerprint;
}

int GetConnectMode()
{
    ensureServerSettings();
    QMutexLocker lock(&state().mutex);
    return state().connectMode;
}

bool ServerVersion7()
{
    ensureServerSettings();
    QMutexLocker lock(&state().mutex);
    return state().serverVersion7;
}

void SetServerVersion7(bool value)
{
    // Loaded first, so that a later first read of the settings does not
    // undo what login decided.
    ensureServerSettings();
    QMutexLocker lock(&state().mutex);
    state().serverVersion7 = value;
}

bool IsProfileMode()
{
    const TMarelIni ini;
    // The sections are ORed: a false in the first does not switch off a true in the second.
    return ini.readBool(QStringLiteral("server"), QStringLiteral("prof"), false)
           || ini.readBool(QStringLiteral("client"), QStringLiteral("prof"), false);
}

void ReadSqlServerList(QStringList &strings)
{
    const QString section = QStringLiteral("Servers");
    // A plain IniFile, so command-line overrides do not reach the server list.
    const mrl::IniFile ini(mrl::folders::windowsFolder() + QStringLiteral("servers.ini"));
    if (!ini.sectionExists(section))
        return;
    // Cleared only once the section is known to exist. A section without matching keys therefore
    // leaves the list empty.
    strings.clear();
    // The match is case-sensitive and may be anywhere in the name: 'Server1' and 'MainServer'
    // count, 'server1' does not.
    for (const QString &key : ini.readSection(section))
        if (key.contains(QLatin1String("Server"), Qt::CaseSensitive))
            strings << ini.readString(section, key);
}

void ResetMainIniStateForTests()
{
    MainIniState &s = state();
    QMutexLocker lock(&s.mutex);
    s.prepared = false;
    s.userIniFolder.clear();
    s.movedClientFolder.clear();
    s.clientDataFolder.clear();
    s.serverLoaded = false;
    s.serverVersion7 = true;
    // The names must be emptied as well as the loaded flag lowered, because LoadServerSettings
    // takes their current values as defaults and would carry them into the next test.
    s.serverName.clear();
    s.mainDatabase.clear();
    s.warehouseDatabase.clear();
    s.loginUser.clear();
    s.loginPassword.clear();
    s.connectMode = 0;
}

} // namespace tvrx
