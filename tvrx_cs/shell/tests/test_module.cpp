// Module start-up and finalisation: what is registered and installed, and
// that finalisation frees it again.

#include "platform/base/Errors.h"
#include "client/AddInTypes.h"
#include "tvrx_cs/shell/StartupModule.h"

#include <QGuiApplication>
#include <QVariant>
#include <gtest/gtest.h>

namespace tvrx::test {
namespace {

// Runs the module through start-up, application set-up and finalisation with fake services that
// count the calls made to them. The services are moved into the module, so the fakes write to
// counters held by the test, which can still be read once the objects are gone. Registration of
// the terminal belongs to ApplicationInitialize, not to StartupModule, and revoking it belongs to
// FinalizeModule. The last test works on a registry of its own and needs none of these steps.
struct TerminalLog {
    int registered = 0;
    int revoked = 0;
};

class TFakeTerminal : public IDataTerminalAutomation {
public:
    TFakeTerminal(TerminalLog &log, bool succeeds) : m_log(log), m_succeeds(succeeds) {}
    bool Register() override
    {
        ++m_log.registered;
        return m_succeeds;
    }
    void Revoke() override { ++m_log.revoked; }

private:
    TerminalLog &m_log;
    bool m_succeeds;
};

class TCountingTable : public IPendingChangeTable {
public:
    explicit TCountingTable(int &resets) : m_resets(resets) {}
    void Reset() override { ++m_resets; }

private:
    int &m_resets;
};

class ModuleStartup : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The test body's locals no longer exist here, so a fake that refers to them must already
        // have been released by a FinalizeModule call in the body. This call then repeats the
        // finalisation and must do no harm.
        FinalizeModule();
        // The display name belongs to the whole process and would otherwise carry over into later
        // tests.
        QGuiApplication::setApplicationDisplayName(QString());
    }
};

TEST_F(ModuleStartup, InstallsTheServicesAndFinalisationFreesThem)
{
    TerminalLog log;
    int resets = 0;
    ModuleServices services;
    services.dataTerminal = std::make_unique<TFakeTerminal>(log, true);
    services.pendingChanges = std::make_unique<TCountingTable>(resets);
    StartupModule(std::move(services));

    // The table is reset once by StartupModule itself.
    EXPECT_EQ(resets, 1);
    QStringList names;
    for (const TAddInType &type : AddInTypeRegistry().Types())
        names << type.name;
    EXPECT_EQ(names, (QStringList{"Простой модуль", "Обработка документов", "Обработка платежных документов",
                                  "Импорт из системы \"Клиент-Банк\""}));
    EXPECT_EQ(GetAddInTypeName(QUuid("{CFA8D0EF-FF27-4485-B85C-A3E69B85B860}")), kClientBankAddInTypeName);
    EXPECT_TRUE(GetAddInTypeName(QUuid::createUuid()).isEmpty());

    EXPECT_TRUE(HasReservationService());
    // A second service is refused while one is installed; it does not replace the first.
    EXPECT_THROW(SetReservationService(std::make_unique<IGetTvrOstatok>()), mrl::InternalError);
    EXPECT_TRUE(bool(DesignerVariableHook()));

    EXPECT_EQ(log.registered, 0); // only inside the application's set-up
    ApplicationInitialize();
    EXPECT_EQ(log.registered, 1);
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), kApplicationTitle);
    EXPECT_EQ(qApp->property("helpFile").toString(), "tvrx.hlp");

    FinalizeModule();
    EXPECT_EQ(log.revoked, 1);
    EXPECT_FALSE(HasReservationService());
    EXPECT_TRUE(AddInTypeRegistry().Types().isEmpty());
    EXPECT_FALSE(bool(DesignerVariableHook()));
}

TEST_F(ModuleStartup, FailedRegistrationDropsTheTerminalObject)
{
    TerminalLog log;
    ModuleServices services;
    services.dataTerminal = std::make_unique<TFakeTerminal>(log, false);
    StartupModule(std::move(services));
    ApplicationInitialize();
    // The first call got false from Register and gave the object up, so this one finds nothing to
    // register and finalisation finds nothing to revoke.
    ApplicationInitialize();
    FinalizeModule();
    EXPECT_EQ(log.registered, 1);
    EXPECT_EQ(log.revoked, 0);
}

TEST(AddInTypeRegistry, RegisteringAKnownTypeRenamesItInPlace)
{
    TAddInTypeRegistry registry;
    registry.Register(kSimpleAddInType, "a");
    registry.Register(kPaymentAddInType, "b");
    registry.Register(kSimpleAddInType, "c");
    // Three registrations leave two entries: the third overwrote "a" with "c" at index 0 and did
    // not move it to the end.
    ASSERT_EQ(registry.Types().size(), 2);
    EXPECT_EQ(registry.Types()[0].name, "c");
    EXPECT_EQ(registry.NameOf(kPaymentAddInType), "b");
    EXPECT_FALSE(registry.IsRegistered(kClientBankAddInType));
}

} // namespace
} // namespace tvrx::test
