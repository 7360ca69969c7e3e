/*
 * Lists the scripts that a loadable runner module offers and runs one of them against the job's
 * database. Listing and running both check the scripts folder before the module is loaded, and
 * both collect announcements through the same host class. Listing turns an mrl::Error into a
 * reason for the menu, while running lets it reach the caller. During a run the script reaches the
 * server through TScriptDatabase, which forwards to the job.
 */
#include "admin/model/AdminScripts.h"

#include "admin/model/ScriptObjects.h"
#include "admin/wsfrun/ScriptRun.h"

#include "AddIn/AddInCollection.h"
#include "AddIn/AddInHost.h"
#include "Schema/PrepareDb.h"

#include "platform/base/Errors.h"
#include "platform/base/FileTrust.h"

#include <QDir>
#include <QFileInfo>

namespace admin {

namespace {

// Takes the runner's scripts, nothing else it might offer.
class TScriptEnumHost : public tvrx::TAddInHostInfoBase {
public:
    QList<TScriptItem> items;

protected:
    // Called back while add-ins are enumerated. Another type is answered with MRL_S_FALSE and
    // leaves the list untouched; a script is added in the order announced.
    MRL_HRESULT Announce(const QString &description, const QUuid &type, const QByteArray &initData) override
    {
        if (type != tvrx::ToQUuid(MRL_TYPE_ADMIN_SCRIPT))
            return MRL_S_FALSE;
        items.append({description, initData});
        return MRL_S_OK;
    }
};

// Raises naming the first file of the scripts folder that others may change.
void requireTrustedScripts(const tvrx::TAddInFolders &folders)
{
    const QString folder = folders.AppDir();
    mrl::requireTrusted(folder, QStringLiteral("Папка сценариев %1 принадлежит другому пользователю"),
                        QStringLiteral("Папку сценариев %1 могут изменять другие пользователи"));
    // Hidden files are included and subfolders are not. Sorting by name makes the file named in
    // the error the same on every call.
    for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        mrl::requireTrusted(f.absoluteFilePath(), QStringLiteral("Сценарий %1 принадлежит другому пользователю"),
                            QStringLiteral("Сценарий %1 могут изменять другие пользователи"));
}

QString scriptRunnerPath(const tvrx::TAddInFolders &folders)
{
    // AppDir() must end with a separator, as the file name is appended directly.
    return folders.AppDir() + QLatin1String(kScriptRunnerFile);
}

} // namespace

// The presence of the runner is tested first, so a missing module is reported as such and not as a
// problem with the folder's owner.
TScriptMenu EnumerateScripts(const tvrx::TAddInFolders &folders)
{
    TScriptMenu menu;
    try {
        if (!QFileInfo(scriptRunnerPath(folders)).isFile())
            throw mrl::Error(QStringLiteral("Не найден модуль сценариев %1").arg(scriptRunnerPath(folders)));
        requireTrustedScripts(folders);
        tvrx::TAddInRef<TScriptEnumHost> host(new TScriptEnumHost);
        tvrx::EnumerateAddIns(scriptRunnerPath(folders), folders, host.get());
        menu.items = host->items;
    } catch (const mrl::Error &e) {
        // A failure partway through may follow some announcements; clearing keeps the rule that a
        // reason comes with an empty list.
        menu.items.clear();
        menu.hiddenBecause = e.message();
    }
    return menu;
}

void RunWsf(const QByteArray &id, schema::IMakeDBReady &job, intptr_t ownerWindow, const tvrx::TAddInFolders &folders)
{
    // Repeated here although listing checks too, because files may have changed since the menu was
    // filled.
    requireTrustedScripts(folders);
    TAdminObjectsFactory factory;
    TScriptDatabase database(job);
    tvrx::TAddInRef<TScriptEnumHost> host(new TScriptEnumHost);
    // The runner stays loaded until the program ends, as its scripts'
    // objects may: never unloaded, not even at exit.
    static auto *loaded = new std::vector<std::unique_ptr<tvrx::TaddInWrapper>>;
    loaded->push_back(std::make_unique<tvrx::TaddInWrapper>(QLatin1String(kScriptRunnerFile), id, folders, host.get()));
    IMrlUnknown *addIn = loaded->back()->AddIn();
    // The wrapper keeps its own hold on the add-in, so the pointer is only borrowed; As() gives an
    // empty reference when the runner lacks the run interface.
    tvrx::TAddInRef<IMrlScriptRun> run = tvrx::TAddInRef<IMrlUnknown>::Borrow(addIn).As<IMrlScriptRun>(MRL_IID_SCRIPT_RUN);
    if (!run)
        throw mrl::Error(QStringLiteral("Модуль %1 не выполняет сценарии").arg(scriptRunnerPath(folders)));
    if (MRL_FAILED(run->vtbl->Run(run.get(), ownerWindow, &database, &factory))) {
        // The add-in's own error text is preferred, and the fixed text stands in when it has none.
        const QString text = tvrx::AddInErrorText(addIn);
        throw mrl::Error(text.isEmpty() ? QStringLiteral("Error running programm") : text);
    }
}

QString TScriptDatabase::name() const
{
    return m_job.GetDatabaseName();
}

void TScriptDatabase::ExecuteImmediate(const QString &command)
{
    try {
        m_job.GetServerDatabase().execScript(command);
    } catch (const mrl::Error &e) {
        // Passes the server's message to the script as its own error, so the mrl::Error does not
        // travel up through the runner that called this method.
        RaiseInScript(this, e.message());
    }
}

} // namespace admin

extern "C" __attribute__((visibility("default"))) void WSF_ReleaseContoller(IMrlUnknown *object)
{
    if (object)
        object->vtbl->Release(object);
}
