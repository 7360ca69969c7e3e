// The two menu items of the point-of-sale program as a user meets them:
// not installed, an error box; installed, the catalogue sent and the
// journals taken in, each with its message.

#include "tvrx_cs/exchange/PosExchangeCommands.h"
#include "tvrx_cs/exchange/model/PosTables.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/base/IniFile.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tvrx::test {
namespace {

// Drives the two exchange operations by name through the menu dispatcher, against a real company
// database and a temporary client folder. SetUp prepares one warehouse, one article with a bar
// code and the partner ПОКУП, registers the commands and diverts message boxes into m_messages, so
// the tests compare texts instead of waiting for clicks. Database, files and messages are then
// checked together. TearDown puts back the previous responder and frees the pool before the base
// fixture closes.
class PosCommandsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        // The base SetUp may skip the test, and a skip returns only from the function that raised
        // it. IsSkipped therefore has to be asked before db() is used here.
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        InitDatabasePool(2, db());
        RegisterPosExchangeCommands();
        Config().clientFolder = m_client.path();
        const int warehouse = insertWarehouse(QStringLiteral("Основной"));
        Config().allWarehouses = false;
        Config().warehouseIds = {QString::number(warehouse)};
        Config().warehouseNames = {QStringLiteral("Основной")};
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, CENA_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH)"
                  " VALUES ('A1', :s, 'Гвозди', 10, 50, 50, 50)",
                  {{"s", warehouse}});
        db().exec("INSERT INTO SCL_CODE (ARTIC, BAR_KIND, BARCODE, CODE) VALUES ('A1', 0, '4600001', 1001)");
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('ПОКУП', 'Покупатель в кассе', 'К')");
        m_previous = SetMessageResponder([this](const TMessageRequest &r) {
            m_messages << r.text;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        SetMessageResponder(m_previous);
        FreeDatabasePool();
        CompanyDbTest::TearDown();
    }
    void run(const char *operation) { RunMenuOperation(QString::fromLatin1(operation), {}); }

    QTemporaryDir m_client;
    QStringList m_messages;
    TMessageResponder m_previous;
};

TEST_P(PosCommandsTest, NotInstalledBothItemsSaySo)
{
    run("SendGoodsToPosProgram");
    run("ReceiveInvoicesFromPosProgram");
    // One identical text for each of the two runs: both operations check for the installation
    // before doing anything else that reports.
    EXPECT_EQ(m_messages, QStringList(2, "\"РМК Ортан-кассир\" не установленно"));
}

// The demo's folder: two registers, each with a day's journal.
TEST_P(PosCommandsTest, TheDemoFolderGoesBothWays)
{
    const QString folder = WriteDemoPosFolder(db(), m_client.path(), Config().GetWarehouseId(0));
    EXPECT_EQ(mrl::IniFile(m_client.path() + "/variraze.ini").readString("OrtanKassir", "InstallDir"), folder);
    run("SendGoodsToPosProgram");
    EXPECT_TRUE(QFile::exists(folder + "kassa2/mplu.dbf"));
    run("ReceiveInvoicesFromPosProgram");
    // The second run is deliberate. The first takes the four sales out of the journals, so this
    // one finds none and reports 0.
    run("ReceiveInvoicesFromPosProgram");
    EXPECT_EQ(m_messages, QStringList({"Передан справочник товаров", "Накладные приняты (4 шт)",
                                       "Накладные приняты (0 шт)"}))
        << m_messages.join(" | ").toStdString();
    // Still 4 after two runs, so nothing was entered twice. ORGANIZNKL carries the NAME_USER that
    // SetUp gave to ПОКУП.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL WHERE VID_DOC = 'Касса' AND BRIEFORG = 'ПОКУП'"
                          " AND ORGANIZNKL = 'Покупатель в кассе'").toInt(),
              4);
    for (const char *reg : {"kassa1", "kassa2"})
        EXPECT_EQ(ReadPosJournal(folder + reg).size(), 1) << reg; // the shift's close stays
}

// Without the buyer at the register in the organisations book the journals
// are refused whole: no invoice, every sale left in its journal.
TEST_P(PosCommandsTest, AJournalWithoutItsBuyerIsRefused)
{
    const QString folder = WriteDemoPosFolder(db(), m_client.path(), Config().GetWarehouseId(0));
    const auto journals = [&] { return ReadPosJournal(folder + "kassa1").size() + ReadPosJournal(folder + "kassa2").size(); };
    // Counted after the demo folder is written and before the run, as the sum over both registers.
    // The same sum afterwards shows that no row left either journal.
    const auto before = journals();
    db().exec("DELETE FROM _PARTNER WHERE N_USER = 'ПОКУП'");
    try {
        run("ReceiveInvoicesFromPosProgram");
        // Reached only if no error was thrown. Without it a normal return would pass by the catch
        // unnoticed.
        ADD_FAILURE() << "taken in";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Нет организации «ПОКУП», покупателя в кассе: накладные из РМК не приняты");
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL WHERE VID_DOC = 'Касса'").toInt(), 0);
    EXPECT_EQ(journals(), before);
    // The refusal travels as an exception through RunMenuOperation, so no message box appears at
    // this level.
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(" | ").toStdString();
}

MAREL_DB_ENGINES(PosCommandsTest);

} // namespace
} // namespace tvrx::test
