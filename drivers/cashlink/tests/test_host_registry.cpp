// The host's registries: drivers announce themselves through the device
// list, other classes through the class-factory registration; devices are
// made by class id with their settings blob.
#include "drivers/cashlink/tests/OflTestDevice.h"
#include "tvrx_cs/ecr/model/OfflineDrivers.h"

#include "platform/base/Errors.h"

#include <gtest/gtest.h>

namespace {

// A device that keeps its settings as the blob itself.
class HostTestDevice final : public ofltest::OflTestDevice, public ofl::IOflPersistStream {
public:
    // These capabilities are compared again after CreateDevice, to show that the device made is
    // this one.
    HostTestDevice() { caps = ofl::ofld_BatchExport | ofl::ofld_DedicatedImport; }
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        return answerFaces<ofl::IOFLDevice, ofl::IOflPersistStream>(this, iid);
    }

    // A null id will do, since these tests find the device by the id it was registered under.
    QUuid GetClassID() override { return {}; }
    bool IsDirty() override { return dirty; }
    // A blob that begins with "bad" stands for a damaged one. The throw comes before any
    // assignment, so a failed load leaves settings and flag as they were.
    void Load(const QByteArray &blob) override
    {
        if (blob.startsWith("bad"))
            throw mrl::Error(QStringLiteral("Ошибка чтения настроек"));
        settings = blob;
        dirty = false;
    }
    // Clears the flag, so a second save without a change has nothing to write. The argument is
    // ignored.
    QByteArray Save(bool) override
    {
        dirty = false;
        return settings;
    }

    QByteArray settings;
    // Set by the tests by hand; assigning settings doesn't raise it.
    bool dirty = false;
};

std::shared_ptr<ofl::IOflUnknown> makeHostTestDevice()
{
    return ofl::makeObject<HostTestDevice, ofl::IOFLDevice>();
}

// An object without IOFLDevice, registered as a driver by mistake.
class HostTestNotADevice final : public ofl::OflObject, public ofl::IOflPersistStream {
public:
    // Leaves out IOFLDevice, so a query for that face fails although the object itself is made.
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        return answerFaces<ofl::IOflPersistStream>(this, iid);
    }
    QUuid GetClassID() override { return {}; }
    bool IsDirty() override { return false; }
    void Load(const QByteArray &) override {}
    QByteArray Save(bool) override { return {}; }
};

std::shared_ptr<ofl::IOflUnknown> makeHostTestNotADevice()
{
    return ofl::makeObject<HostTestNotADevice>();
}

const QUuid kFirst{0x21E7AF6A, 0x2A92, 0x11D3, 0xAC, 0x6C, 0x96, 0xDE, 0xD3, 0xC8, 0x68, 0x6A};
// Shares 11D3, AC and 6C with kFirst, so a comparison of those parts alone would confuse the two.
const QUuid kSecond{0x5552B3A2, 0x2BB3, 0x11D3, 0xAC, 0x6C, 0xEC, 0x49, 0x62, 0x4F, 0x6E, 0x64};

// Registers the way a driver does: asks the registry for the device list by its interface id, then
// adds itself there. Returns the position taken, or -1 if no list was given.
int registerThroughHost(tvrx::TOflClassRegistry &registry, const QUuid &id, const QString &name,
                        ofl::OflCreateObjectFn create)
{
    auto list = ofl::query<ofl::IOFLDevicesList>(registry.CreateObject(ofl::IID_IOFLDevicesList));
    EXPECT_TRUE(list);
    return list ? list->RegisterDevice(id, name, create) : -1;
}

} // namespace

TEST(OfflineHostRegistry, DriversTakePositionsInRegistrationOrderAndAreFoundByExactId)
{
    tvrx::TOflClassRegistry registry;
    EXPECT_EQ(registerThroughHost(registry, kFirst, QStringLiteral("Катран 6 обмен через файл"), &makeHostTestDevice), 0);
    EXPECT_EQ(registerThroughHost(registry, kSecond, QStringLiteral("Терминал сбора данных v1"), &makeHostTestDevice), 1);

    auto manager = registry.DeviceList();
    ASSERT_EQ(manager->Count(), 2);
    EXPECT_EQ(manager->Names(0), QStringLiteral("Катран 6 обмен через файл"));
    EXPECT_EQ(manager->Names(1), QStringLiteral("Терминал сбора данных v1"));
    EXPECT_EQ(manager->ClassIDs(1), kSecond);
    // Names match without regard to case but only as a whole; the beginning "Катран 6" finds
    // nothing.
    EXPECT_EQ(manager->IndexOfName(QStringLiteral("терминал СБОРА данных v1")), 1);
    EXPECT_EQ(manager->IndexOfName(QStringLiteral("Катран 6")), -1);
    EXPECT_EQ(manager->IndexOfClassID(kSecond), 1);

    // One byte off in every part of the GUID: never found.
    for (int byte = 0; byte < 16; ++byte) {
        QByteArray raw = kFirst.toRfc4122();
        // Flips the lowest bit of one of the 16 bytes, giving an id that differs from the
        // registered one in that place alone.
        raw[byte] = char(raw[byte] ^ 0x01);
        const QUuid off = QUuid::fromRfc4122(raw);
        EXPECT_EQ(manager->IndexOfClassID(off), -1) << byte;
        // An unknown id gives null and no exception, unlike a registered class that turns out not
        // to be a device.
        EXPECT_EQ(manager->CreateDevice(off), nullptr) << byte;
    }
    auto device = manager->CreateDevice(kFirst);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->GetCaps(), ofl::ofld_BatchExport | ofl::ofld_DedicatedImport);
}

TEST(OfflineHostRegistry, ClassFactoryRegistrationAddsFactoriesOfTheHostsServer)
{
    tvrx::TOflClassRegistry registry;
    auto reg = ofl::query<ofl::IClassFactoryRegistration>(registry.CreateObject(ofl::IID_IClassFactoryRegistration));
    ASSERT_TRUE(reg);
    // Compares addresses: the server handed out must be this very registry, not another one.
    EXPECT_EQ(reg->GetComServer(), &registry);
    EXPECT_FALSE(registry.HasFactory(kSecond));
    // Empty names are accepted here; the class is found by its id alone.
    reg->RegisterFactory(QString(), QString(), kSecond, ofl::OflComClass{&makeHostTestDevice, nullptr},
                         ofl::OflFactoryClass::ComObjectFactory);
    EXPECT_TRUE(registry.HasFactory(kSecond));
    EXPECT_TRUE(registry.CreateObject(kSecond));
    // A plain factory is not a driver: the driver list stays empty.
    EXPECT_EQ(registry.DeviceList()->Count(), 0);
    EXPECT_EQ(registry.DeviceList()->CreateDevice(kSecond), nullptr);
    // Neither host object answers a face it does not have.
    EXPECT_EQ(ofl::query<ofl::IOFLDevicesList>(std::shared_ptr<ofl::IOflUnknown>(reg, reg.get())), nullptr);
}

TEST(OfflineHostRegistry, DriverWithoutDeviceFaceIsRefusedWithAMessage)
{
    tvrx::TOflClassRegistry registry;
    // Registration doesn't look at the object, so the mistake shows only when a device is asked
    // for.
    registerThroughHost(registry, kFirst, QStringLiteral("x"), &makeHostTestNotADevice);
    EXPECT_THROW(registry.DeviceList()->CreateDevice(kFirst), mrl::Error);
}

TEST(OfflineHostRegistry, DevicesFromStoredSettings)
{
    tvrx::TOflClassRegistry registry;
    registerThroughHost(registry, kFirst, QStringLiteral("x"), &makeHostTestDevice);
    // Upper case on purpose: QUuid writes lower case, and stored ids must be read in either.
    const QString text = kFirst.toString(QUuid::WithBraces).toUpper();

    // 0 or 1 byte: the defaults stay.
    for (const QByteArray &blob : {QByteArray(), QByteArray("x"), QByteArray("stored")}) {
        auto device = tvrx::CreateDeviceFromSettings(registry, text, blob);
        ASSERT_TRUE(device);
        // The cast holds because the factory registered above makes only HostTestDevice. "x" has
        // one byte and is not loaded, so settings stay empty; "stored" arrives whole.
        EXPECT_EQ(static_cast<HostTestDevice *>(device.get())->settings, blob.size() > 1 ? blob : QByteArray())
            << blob.constData();
    }
    // Not registered: no device, no message.
    EXPECT_EQ(tvrx::CreateDeviceFromSettings(registry, kSecond.toString(QUuid::WithBraces), "stored"), nullptr);
    // Malformed ids and damaged blobs raise; the caller's blob is its own.
    for (const QString &bad : {QString(), QStringLiteral("21E7AF6A-2A92-11D3-AC6C-96DED3C8686A"),
                               QStringLiteral("{21E7AF6A-2A92-11D3-AC6C-96DED3C8686}"),
                               QStringLiteral("{21E7AF6A-2A92-11D3-AC6C-96DED3C8686X}")}) {
        // In turn: an empty id, one without braces, one with 11 digits in the last group instead
        // of 12, and one with a letter that is no hex digit. A well-formed but unknown id gives
        // null instead.
        EXPECT_THROW(tvrx::CreateDeviceFromSettings(registry, bad, {}), mrl::Error) << bad.toStdString();
    }
    // Longer than one byte, so it reaches Load, whose error must come through to the caller.
    EXPECT_THROW(tvrx::CreateDeviceFromSettings(registry, text, "bad blob"), mrl::Error);
}

TEST(OfflineHostRegistry, SavingWritesTheBlobOnlyWhenTheSettingsChanged)
{
    tvrx::TOflClassRegistry registry;
    registerThroughHost(registry, kFirst, QStringLiteral("x"), &makeHostTestDevice);
    auto device = tvrx::CreateDeviceFromSettings(registry, kFirst.toString(QUuid::WithBraces), "old");
    QByteArray blob = "old";
    // Load has just cleared the flag, so nothing is saved and the caller's blob keeps its value.
    EXPECT_FALSE(tvrx::SaveDeviceSettings(device, blob));
    EXPECT_EQ(blob, "old");

    auto *impl = static_cast<HostTestDevice *>(device.get());
    impl->settings = "new";
    // Needed beside the new settings: the flag, not a comparison of blobs, tells that there is
    // something to save.
    impl->dirty = true;
    EXPECT_TRUE(tvrx::SaveDeviceSettings(device, blob));
    EXPECT_EQ(blob, "new");
    // Cleared by the device's own Save, which shows that the blob was taken through it.
    EXPECT_FALSE(impl->dirty);
    // Without a device there is nothing to save; the answer is false, not an error.
    EXPECT_FALSE(tvrx::SaveDeviceSettings(nullptr, blob));
}
