/*
 * Keeps the program's driver classes and makes devices from them. The registry maps class ids to
 * factories and holds a separate ordered list of drivers; a TDevListManager is a view of that
 * registry, so every manager made for it sees the same list. A driver registers through the
 * manager or the class factory interface, both of which CreateObject hands out by id. Later a
 * stored class id is parsed, looked up in the list, created and given its exchange folder and
 * saved settings.
 */
#include "tvrx_cs/ecr/model/OfflineDrivers.h"

#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "platform/base/Errors.h"
#include "platform/base/Folders.h"

#include <QRegularExpression>

namespace tvrx {

namespace {

// IClassFactoryRegistration: the package's pages and item classes become
// factories of the registry that made it.
class TClassFactoryRegistration final : public ofl::OflObject, public ofl::IClassFactoryRegistration {
public:
    explicit TClassFactoryRegistration(TOflClassRegistry &registry) : m_registry(registry) {}
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        return answerFaces<ofl::IClassFactoryRegistration>(this, iid);
    }
    ofl::IOflClassRegistry *GetComServer() override { return &m_registry; }
    void RegisterFactory(const QString &className, const QString &description, const QUuid &classId,
                         const ofl::OflComClass &comClass, ofl::OflFactoryClass factoryClass) override
    {
        m_registry.AddFactory(classId, className, description, comClass, factoryClass);
    }

private:
    // A reference, not ownership: the registry must outlive this object.
    TOflClassRegistry &m_registry;
};

} // namespace

// The two host factories hold the registry itself; their objects are made
// in CreateObject, so they need no creation function of their own.
TOflClassRegistry::TOflClassRegistry()
{
    // These entries carry no creation function; they make HasFactory answer true for the two ids,
    // while CreateObject handles both before it looks at the map.
    AddFactory(ofl::IID_IOFLDevicesList, QString(), QString(), {}, ofl::OflFactoryClass::ComObjectFactory);
    AddFactory(ofl::IID_IClassFactoryRegistration, QString(), QString(), {}, ofl::OflFactoryClass::ComObjectFactory);
}

TOflClassRegistry::~TOflClassRegistry() = default;

std::shared_ptr<ofl::IOflUnknown> TOflClassRegistry::CreateObject(const QUuid &clsid)
{
    if (clsid == ofl::IID_IOFLDevicesList)
        return ofl::makeObject<TDevListManager, ofl::IOFLDevicesList>(*this);
    if (clsid == ofl::IID_IClassFactoryRegistration)
        return ofl::makeObject<TClassFactoryRegistration, ofl::IClassFactoryRegistration>(*this);
    const auto it = m_factories.constFind(clsid);
    // An unknown id, a page factory or an entry without a creation function gives an empty
    // pointer, not an error.
    if (it == m_factories.constEnd() || it->kind != ofl::OflFactoryClass::ComObjectFactory || !it->comClass.create)
        return {};
    return it->comClass.create();
}

std::shared_ptr<ofl::IOflPropertyPage> TOflClassRegistry::CreatePage(const QUuid &clsid,
                                                                    const ofl::OflPageBinding &binding)
{
    const auto it = m_factories.constFind(clsid);
    // The counterpart of the check in CreateObject: an id registered as a plain object never
    // yields a page here.
    if (it == m_factories.constEnd() || it->kind != ofl::OflFactoryClass::PropertyPageFactory
        || !it->comClass.createPage)
        return {};
    return it->comClass.createPage(binding);
}

bool TOflClassRegistry::HasFactory(const QUuid &clsid)
{
    return m_factories.contains(clsid);
}

void TOflClassRegistry::AddFactory(const QUuid &classId, const QString &className, const QString &description,
                                   const ofl::OflComClass &comClass, ofl::OflFactoryClass kind)
{
    // Registering an id again replaces its factory but keeps its first place in the order, with no
    // second entry.
    if (!m_factories.contains(classId))
        m_order.append(classId);
    m_factories.insert(classId, TFactory{className, description, comClass, kind});
}

void TOflClassRegistry::RemoveFactory(const QUuid &classId)
{
    // Only the factory and its place go; a driver entry with this id stays in the list.
    if (m_factories.remove(classId))
        m_order.removeAll(classId);
}

// A new manager each time, which costs nothing in state since the list itself lives in the
// registry.
std::shared_ptr<TDevListManager> TOflClassRegistry::DeviceList()
{
    return std::make_shared<TDevListManager>(*this);
}

int TOflClassRegistry::AppendDriver(const QString &name, const QUuid &classId)
{
    // Entries are not checked for duplicates; the returned index is that of the new last entry.
    m_drivers.append(TDriverEntry{name, classId});
    return int(m_drivers.size()) - 1;
}

std::shared_ptr<void> TDevListManager::queryInterface(const QUuid &iid)
{
    return answerFaces<ofl::IOFLDevicesList>(this, iid);
}

int TDevListManager::RegisterDevice(const QUuid &classId, const QString &name, ofl::OflCreateObjectFn create)
{
    // The factory is stored without a name, because the name shown for a driver belongs to its
    // list entry. Registering the same id twice replaces the factory but adds a second entry.
    m_registry.AddFactory(classId, QString(), QString(), ofl::OflComClass{create, nullptr},
                          ofl::OflFactoryClass::ComObjectFactory);
    return m_registry.AppendDriver(name, classId);
}

int TDevListManager::Count() const
{
    return int(m_registry.Drivers().size());
}

QString TDevListManager::Names(int i) const
{
    // value(i) answers an index outside the list with an empty entry, so the name is then empty
    // and, in ClassIDs, the id null.
    return m_registry.Drivers().value(i).name;
}

QUuid TDevListManager::ClassIDs(int i) const
{
    return m_registry.Drivers().value(i).classId;
}

int TDevListManager::IndexOfClassID(const QUuid &classId) const
{
    const auto &drivers = m_registry.Drivers();
    for (int i = 0; i < drivers.size(); ++i) {
        // With several entries of one id the first is found.
        if (drivers[i].classId == classId)
            return i;
    }
    return -1;
}

int TDevListManager::IndexOfName(const QString &name) const
{
    const auto &drivers = m_registry.Drivers();
    for (int i = 0; i < drivers.size(); ++i) {
        if (drivers[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::shared_ptr<ofl::IOFLDevice> TDevListManager::CreateDevice(const QUuid &classId) const
{
    // Only listed drivers become devices; a class known merely as a factory gives an empty
    // pointer.
    if (IndexOfClassID(classId) < 0)
        return {};
    auto object = m_registry.CreateObject(classId);
    // Happens when the id is listed but its factory has been removed or has no creation function.
    if (!object)
        return {};
    auto device = ofl::query<ofl::IOFLDevice>(object);
    if (!device)
        throw mrl::Error(QStringLiteral("Объект драйвера %1 не поддерживает интерфейс IOFLDevice")
                             .arg(classId.toString(QUuid::WithBraces).toUpper()));
    return device;
}

TOflClassRegistry &ProgramDriverRegistry()
{
    // Built on the first call and shared by all callers for the rest of the run.
    static TOflClassRegistry registry;
    return registry;
}

QUuid ParseDriverClassId(const QString &text)
{
    // QUuid::fromString gives a null id for malformed text and also accepts ids without braces;
    // the pattern turns both cases into an error.
    static const QRegularExpression guid(QStringLiteral(
        "^\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}$"));
    if (!guid.match(text).hasMatch())
        throw mrl::Error(QStringLiteral("Неверный идентификатор драйвера: ") + text);
    return QUuid::fromString(text);
}

std::shared_ptr<ofl::IOFLDevice> CreateDeviceFromSettings(TOflClassRegistry &registry, const QString &classIdText,
                                                          const QByteArray &settings, const QString &exchangeFolder)
{
    const QUuid classId = ParseDriverClassId(classIdText);
    // Empty for a class that is not listed; LoadDeviceSettings then does nothing and the caller
    // receives the empty pointer, while malformed id text has already raised.
    auto device = registry.DeviceList()->CreateDevice(classId);
    if (auto files = ofl::query<ofl::IOflFileExchange>(device))
        files->SetExchangeFolder(exchangeFolder.isEmpty() ? OfflineExchangeFolder() : exchangeFolder);
    LoadDeviceSettings(device, settings);
    return device;
}

QString OfflineExchangeFolder()
{
    const TDestIni ini(DestWorkstation, WorkstationIniFileName);
    QString folder = ini.readString(QStringLiteral("Katran"), QStringLiteral("ExchangeFolder"), QString()).trimmed();
    // Only the default folder is created here; a configured one is returned as written, without a
    // check that it exists.
    if (folder.isEmpty()) {
        folder = mrl::folders::withSlash(Config().clientFolder) + QStringLiteral("ecr");
        mrl::folders::ensureFolder(folder);
    }
    return folder;
}

void LoadDeviceSettings(const std::shared_ptr<ofl::IOFLDevice> &device, const QByteArray &settings)
{
    // Settings of one byte or none count as nothing saved, and the device stays as it was created.
    if (!device || settings.size() <= 1)
        return;
    if (auto persist = ofl::query<ofl::IOflPersistStream>(device))
        persist->Load(settings);
}

bool SaveDeviceSettings(const std::shared_ptr<ofl::IOFLDevice> &device, QByteArray &settings)
{
    auto persist = ofl::query<ofl::IOflPersistStream>(device);
    // On false the caller's bytes are untouched, so the stored settings need rewriting only on
    // true.
    if (!persist || !persist->IsDirty())
        return false;
    settings = persist->Save(true);
    return true;
}

} // namespace tvrx
