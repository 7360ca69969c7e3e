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
    if (GetAddInTypeName(type).isEmpty())
        return MRL_S_FALSE;
    m_collection.AddIns.append(TAddInCollectionItem::Create(initData, type, description, m_libraryName));
    return MRL_S_OK;
}

QStringList TAddInInfo::ConnectionInfo() const
{
    return {Config().serverName, Config().databaseName, Config().loginName};
}

QString TAddInInfo::QueryValue(const QString &sql, const QVariantMap &params)
{
    mrl::db::Query q(GetFreeDatabase(), sql);
    q.bindAll(params);
    q.exec();
    return q.next() ? q.value(0).toString() : QString();
}

void SaveConfigBlob(mrl::db::Database db, const QByteArray &text, const QString &description)
{
    // Delete and insert together: a failure between them must not lose the
    // configuration every user shares, which names no login.
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    db.exec(QStringLiteral("DELETE FROM SCL_CONFIG WHERE CF_DESCR = :d AND CF_TYPE = 22 AND ")
                + QLatin1String(SharedConfigRows),
            {{"d", description}});
    db.exec(QStringLiteral("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME) VALUES (22, :d, :u, NULL)"),
            {{"d", description}, {"u", QString::fromUtf8(text)}});
    tx.commit();
}

QByteArray LoadConfigBlob(mrl::db::Database db, const QString &description)
{
    mrl::db::Query q(db, QStringLiteral("SELECT CF_UST FROM SCL_CONFIG WHERE CF_DESCR = :d AND CF_TYPE = 22 AND ")
                             + QLatin1String(SharedConfigRows));
    q.bind(QStringLiteral("d"), description);
    q.exec();
    return q.next() ? q.value(0).toString().toUtf8() : QByteArray();
}

TAddInConfigStore ProgramAddInStore()
{
    return {[](const QString &d) { return LoadConfigBlob(GetFreeDatabase(), d); },
            [](const QByteArray &t, const QString &d) { SaveConfigBlob(GetFreeDatabase(), t, d); }};
}

void ScanAddInFolder(TAddInCollection &collection, const std::function<void(const QString &)> &report)
{
    const TAddInFolders folders = ProgramAddInFolders();
    for (const QString &path : folders.Libraries(report)) {
        auto *info = new TAddInInfo(collection, path);
        try {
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
    if (TypeFilter().isNull())
        return index >= 0 && index < m_items.size() ? &m_items[index] : nullptr;
    for (const TAddInCollectionItem &item : m_items)
        if (item.type == TypeFilter() && index-- == 0)
            return &item;
    return nullptr;
}

void RegisterProgramAddInsManager()
{
    static bool done = false;
    if (done)
        return;
    RegisterAddInsManagerFactory([] { return std::make_unique<TaddInsManager>(); });
    done = true;
}

MRL_HRESULT CheckAddInCall(MRL_HRESULT result, IMrlUnknown *addIn)
{
    if (!MRL_FAILED(result))
        return result;
    bool found = false;
    const QString text = AddInErrorText(addIn, &found);
    if (found)
        throw mrl::Error(text);
    throw mrl::Error(QStringLiteral("Ошибка модуля расширения, код %1").arg(quint32(result), 8, 16, QLatin1Char('0')));
}

} // namespace tvrx
