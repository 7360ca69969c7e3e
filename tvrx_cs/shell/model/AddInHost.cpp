/*
 * Links add-in libraries to this program's configuration, session and database. ScanAddInFolder
 * loads each library with a TAddInInfo that collects its announcements, while TaddInsManager
 * serves the add-ins already stored in the configuration. Both leave out types that are not
 * registered here.
 */
#include "tvrx_cs/shell/model/AddInHost.h"

#include "client/AddInTypes.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"

namespace tvrx {

const QString kAddInConfigDescription = QStringLiteral("Настроенные модули расширения");

TAddInFolders ProgramAddInFolders()
{
    return TAddInFolders(TSaveConfig::Create(DestWorkstation, QStringLiteral("AddIns"))
                             .ReadString(QStringLiteral("Folder"), QString()));
}

TAddInInfo::TAddInInfo(TAddInCollection &collection, QString libraryName)
    : m_collection(collection), m_libraryName(std::move(libraryName))
{
}

MRL_HRESULT TAddInInfo::Announce(const QString &description, const QUuid &type, const QByteArray &initData)
{
    // A type without a registered name is passed over with S_FALSE, and nothing enters the
    // collection.
    if (GetAddInTypeName(type).isEmpty())
        return MRL_S_FALSE;
    m_collection.AddIns.append(TAddInCollectionItem::Create(initData, type, description, m_libraryName));
    return MRL_S_OK;
}

QStringList ProgramAddInConnection()
{
    return {Config().serverName, Config().databaseName, Config().loginName};
}

QStringList TAddInInfo::ConnectionInfo() const
{
    return ProgramAddInConnection();
}

// Answers with the first column of the first row only; a query without rows gives an empty string.
QString TAddInInfo::QueryValue(const QString &sql, const QVariantMap &params)
{
    mrl::db::Query q(GetFreeDatabase(), sql);
    q.bindAll(params);
    q.exec();
    return q.next() ? q.value(0).toString() : QString();
}

TAddInConfigStore ProgramAddInStore()
{
    // Each load or save takes its connection when it is called, so the store itself holds none.
    return {[](const QString &d) { return LoadConfigBlob(GetFreeDatabase(), kAddInConfigType, d); },
            [](const QByteArray &t, const QString &d) { SaveConfigBlob(GetFreeDatabase(), kAddInConfigType, t, d); }};
}

void ScanAddInFolder(TAddInCollection &collection, const std::function<void(const QString &)> &report)
{
    const TAddInFolders folders = ProgramAddInFolders();
    for (const QString &path : folders.Libraries(report)) {
        // Every library gets its own host object, because the path given here is recorded with
        // each add-in it announces.
        auto *info = new TAddInInfo(collection, path);
        try {
            // A library that throws mrl::Error is reported and the loop goes on, still reaching
            // Release. The test of report is needed since calling an empty std::function throws.
            EnumerateAddIns(path, folders, info->Interface());
        } catch (const mrl::Error &e) {
            if (report)
                report(e.message());
        }
        info->Release();
    }
}

TaddInsManager::TaddInsManager() : TaddInsManager(ProgramAddInStore()) {}

TaddInsManager::TaddInsManager(const TAddInConfigStore &store)
{
    // Copies the matching items once; configuration saved later does not appear in this manager.
    TAddInCollection stored(AddInTypeRegistry());
    stored.LoadFromConfig(store, kAddInConfigDescription);
    for (const TAddInCollectionItem &item : stored.AddIns)
        if (AddInTypeRegistry().IsRegistered(item.type))
            m_items.append(item);
}

int TaddInsManager::Count() const
{
    if (TypeFilter().isNull())
        return int(m_items.size());
    return int(std::count_if(m_items.begin(), m_items.end(), [this](const auto &i) { return i.type == TypeFilter(); }));
}

const TAddInCollectionItem *TaddInsManager::Item(int index) const
{
    // Without a type filter the index addresses the whole list; otherwise it counts matching items
    // only, in agreement with Count. The pointer refers into m_items and must not outlive the
    // manager.
    if (TypeFilter().isNull())
        return index >= 0 && index < m_items.size() ? &m_items[index] : nullptr;
    for (const TAddInCollectionItem &item : m_items)
        if (item.type == TypeFilter() && index-- == 0)
            return &item;
    return nullptr;
}

void RegisterProgramAddInsManager()
{
    // The flag lasts for the whole process, so repeated calls do not register the factory again.
    static bool done = false;
    if (done)
        return;
    RegisterAddInsManagerFactory([] { return std::make_unique<TaddInsManager>(); });
    done = true;
}

} // namespace tvrx
