// The package registers its classes into the host in module start-up
// order, whether compiled in or loaded as libcashlink.so; without a host
// it registers nothing.
#include "drivers/cashlink/CashlinkRegistration.h"
#include "tvrx_cs/ecr/model/OfflineDrivers.h"

#include "testing/BuildTree.h"
#include "testing/QStringPrinter.h"

#include <QFileInfo>
#include <QLibrary>

#include <gtest/gtest.h>

namespace {

// One class the package must register. Rows with driver set must appear in the host's driver list
// too, under the given name; the others have no name to compare.
struct RegistrationRow {
    bool driver;
    QUuid classId;
    QString name;
};

// The package's order as far as its classes are built.
QList<RegistrationRow> expectedRegistration()
{
    using namespace cashlink;
    // The order is part of the expectation: the class ids are compared as a sequence, and the
    // drivers must keep the same relative order in their own list.
    return {
        {false, CLSID_TGetFilePathPage, {}},
        {false, CLSID_TControlDigitPage, {}},
        {false, CLSID_TTimeIntervalPage, {}},
        {false, CLSID_TFileKatranSeparators, {}},
        {false, CLSID_TFileSetting, {}},
        {true, CLSID_TKatran60FileWrapper, QStringLiteral("Катран 6 обмен через файл")},
        {true, CLSID_TKatran60FileWrapperAMC100, QStringLiteral("Катран 6 обмен через файл АМС100")},
        {true, CLSID_TKatran60Wrapper, QStringLiteral("Катран 6")},
        {true, CLSID_TKatran65Wrapper, QStringLiteral("Катран 6 МО")},
        {true, CLSID_TPosMasterWrapper, QStringLiteral("PosMaster")},
        {true, CLSID_TKatran50Wrapper, QStringLiteral("Катран 5")},
        {true, CLSID_TKatran50Wrapper13NoCheck, QStringLiteral("Катран 5 без контрольной цифры")},
        {true, CLSID_TTerminalFileWrapper, QStringLiteral("Терминал сбора данных v1")},
        {false, CLSID_TDSSelectPath, {}},
        {true, CLSID_TDataScanPosDevice, QStringLiteral("POS \"Аккорд\"")},
    };
}

// Shared by the compiled-in and the loaded case, so both are held to one and the same table.
void expectRegistered(tvrx::TOflClassRegistry &registry)
{
    QList<QUuid> classes;
    QList<tvrx::TOflClassRegistry::TDriverEntry> drivers;
    for (const RegistrationRow &row : expectedRegistration()) {
        classes.append(row.classId);
        if (row.driver)
            drivers.append({row.name, row.classId});
    }
    // The host's own two factories come first.
    const QList<QUuid> order = registry.FactoryOrder().mid(2);
    EXPECT_EQ(order, classes);
    // Fatal, because the loop below indexes the host's list by the expected size.
    ASSERT_EQ(registry.Drivers().size(), drivers.size());
    for (qsizetype i = 0; i < drivers.size(); ++i) {
        EXPECT_EQ(registry.Drivers()[i].name, drivers[i].name) << i;
        EXPECT_EQ(registry.Drivers()[i].classId, drivers[i].classId) << i;
    }
    // Pages are made bound; the item class as an object.
    bool cut = true;
    // The page gets a getter and a setter bound to the local flag. The flag is declared before the
    // page and so outlives it.
    auto page = registry.CreatePage(cashlink::CLSID_TControlDigitPage,
                                    {[&] { return QVariant(cut); }, [&](const QVariant &v) { cut = v.toBool(); }});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Title(), QStringLiteral("Контрольная цифра"));
    // A page needs its binding, so asking for it as a plain object must give null.
    EXPECT_EQ(registry.CreateObject(cashlink::CLSID_TControlDigitPage), nullptr);
    EXPECT_TRUE(ofl::query<ofl::IOFL_PointProps>(registry.CreateObject(cashlink::CLSID_TFileSetting)));
}

} // namespace

TEST(CashlinkRegistration, CompiledInRegistersInThePackagesOrder)
{
    tvrx::TOflClassRegistry registry;
    // The return value counts all classes, drivers or not: 15 with the table above.
    EXPECT_EQ(cashlink::RegisterClasses(&registry), expectedRegistration().size());
    expectRegistered(registry);
}

TEST(CashlinkRegistration, LibraryLoadedByAbsolutePathRegistersTheSame)
{
    const QString path = marel::testing::BuildTreePath(QStringLiteral(CASHLINK_LIBRARY));
    // With a relative name the loader could search elsewhere and pick up another copy of the
    // library.
    ASSERT_TRUE(QFileInfo(path).isAbsolute());
    QLibrary library(path);
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    // Found by its plain C name; the cast has to match the entry's real signature, as resolve()
    // returns an untyped pointer.
    auto entry = reinterpret_cast<CashlinkRegisterClassesFn>(library.resolve("CashlinkRegisterClasses"));
    ASSERT_TRUE(entry);
    // The mangled C++ name of RegisterClasses must not resolve: that function stays internal to
    // the library, and the C entry is the way in.
    EXPECT_FALSE(library.resolve("_ZN8cashlink15RegisterClassesEPN3ofl17IOflClassRegistryE"));
    {
        tvrx::TOflClassRegistry registry;
        EXPECT_EQ(entry(&registry), expectedRegistration().size());
        expectRegistered(registry);
    } // the objects of the library die before it is unloaded
    // The C entry takes a null host as the C++ function does, registering nothing.
    EXPECT_EQ(entry(nullptr), 0);
}

TEST(CashlinkRegistration, NothingWithoutTheHostsFactories)
{
    EXPECT_EQ(cashlink::RegisterClasses(nullptr), 0);
    tvrx::TOflClassRegistry registry;
    // Takes away the two factories that expectRegistered() skips as the host's own. The order list
    // must then be empty as a whole, so even one class registered in spite of it would show.
    registry.RemoveFactory(ofl::IID_IOFLDevicesList);
    registry.RemoveFactory(ofl::IID_IClassFactoryRegistration);
    EXPECT_EQ(cashlink::RegisterClasses(&registry), 0);
    EXPECT_TRUE(registry.FactoryOrder().isEmpty());
    EXPECT_TRUE(registry.Drivers().isEmpty());
}
