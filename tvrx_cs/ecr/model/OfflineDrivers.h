#pragma once
// The host side of the offline cash-register drivers: the program's class
// registry with its two factories (the device list and the class-factory
// registration), the list of known drivers, and devices made by class id
// with their settings blob.
//
//   tvrx::TOflClassRegistry &registry = tvrx::ProgramDriverRegistry();  // drivers registered at start
//   auto device = tvrx::CreateDeviceFromSettings(registry, hall.deviceGuid, hall.blob);
//   ...                                                    // pages edit the settings
//   if (tvrx::SaveDeviceSettings(device, hall.blob)) ...   // changed: store the blob
//
// A registry lives as long as the program (tests make their own). The
// drivers register into it through CashlinkRegisterClasses.

#include "drivers/cashlink/OflObject.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <memory>

namespace tvrx {

class TDevListManager;

class TOflClassRegistry final : public ofl::IOflClassRegistry {
public:
    // Makes the device-list factory and the factory of TClassFactoryRegistration.
    TOflClassRegistry();
    ~TOflClassRegistry();
    TOflClassRegistry(const TOflClassRegistry &) = delete;
    TOflClassRegistry &operator=(const TOflClassRegistry &) = delete;

    std::shared_ptr<ofl::IOflUnknown> CreateObject(const QUuid &clsid) override;
    std::shared_ptr<ofl::IOflPropertyPage> CreatePage(const QUuid &clsid, const ofl::OflPageBinding &binding) override;
    bool HasFactory(const QUuid &clsid) override;

    // A factory of Kind for Class under ClassId; one registered already is replaced.
    void AddFactory(const QUuid &classId, const QString &className, const QString &description,
                    const ofl::OflComClass &comClass, ofl::OflFactoryClass kind);
    void RemoveFactory(const QUuid &classId);

    // The class ids of every factory, in the order they were added.
    QList<QUuid> FactoryOrder() const { return m_order; }

    // A manager over the driver list (several share the one list).
    std::shared_ptr<TDevListManager> DeviceList();

    // The driver list: display names with their class ids, in registration order.
    struct TDriverEntry {
        QString name;
        QUuid classId;
    };
    const QList<TDriverEntry> &Drivers() const { return m_drivers; }
    int AppendDriver(const QString &name, const QUuid &classId);

private:
    struct TFactory {
        QString className;
        QString description;
        ofl::OflComClass comClass;
        ofl::OflFactoryClass kind = ofl::OflFactoryClass::ComObjectFactory;
    };
    QHash<QUuid, TFactory> m_factories;
    QList<QUuid> m_order;
    QList<TDriverEntry> m_drivers;
};

// The object of the device-list factory: IOFLDevicesList for the drivers,
// and the operations the host uses over the one driver list.
class TDevListManager final : public ofl::OflObject, public ofl::IOFLDevicesList {
public:
    explicit TDevListManager(TOflClassRegistry &registry) : m_registry(registry) {}
    std::shared_ptr<void> queryInterface(const QUuid &iid) override;
    int RegisterDevice(const QUuid &classId, const QString &name, ofl::OflCreateObjectFn create) override;

    int Count() const;
    QString Names(int i) const;
    QUuid ClassIDs(int i) const;
    // -1 when absent; GUIDs compare whole.
    int IndexOfClassID(const QUuid &classId) const;
    // Case-insensitive; -1 when absent.
    int IndexOfName(const QString &name) const;
    // Null when the class id is not in the driver list; mrl::Error when
    // the object made has no IOFLDevice.
    std::shared_ptr<ofl::IOFLDevice> CreateDevice(const QUuid &classId) const;

private:
    TOflClassRegistry &m_registry;
};

// The program's registry; the program's start registers the drivers
// compiled into it (InstallOfflineDrivers, tvrx_cs/ecr).
TOflClassRegistry &ProgramDriverRegistry();

// The 38-character class id text ("{...}"); mrl::Error "Неверный
// идентификатор драйвера: " + text when it is not one.
QUuid ParseDriverClassId(const QString &text);
// The device of a stored class id with its settings loaded; null when the
// class is not registered. A device that works with files gets
// ExchangeFolder (empty: OfflineExchangeFolder()). A malformed id or a
// damaged blob raises mrl::Error; the blob is not touched.
std::shared_ptr<ofl::IOFLDevice> CreateDeviceFromSettings(TOflClassRegistry &registry, const QString &classIdText,
                                                          const QByteArray &settings,
                                                          const QString &exchangeFolder = QString());
// The workstation's folder of files exchanged with the registers: key
// "ExchangeFolder" of section "Katran" of variraze.ini, by default the
// client folder's "ecr" (made when missing).
QString OfflineExchangeFolder();
// Loads Settings into Device when it holds more than one byte and the
// device keeps settings.
void LoadDeviceSettings(const std::shared_ptr<ofl::IOFLDevice> &device, const QByteArray &settings);
// Replaces Settings with the device's settings when they changed (clearing
// its dirty mark); true then. Otherwise Settings stays as it is.
bool SaveDeviceSettings(const std::shared_ptr<ofl::IOFLDevice> &device, QByteArray &settings);

} // namespace tvrx
