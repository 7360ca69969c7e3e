// The client-bank command as a user runs it: the configured example add-in
// reads the statement, the payments are written and the summary is shown;
// a failing add-in shows nothing and writes nothing.

#include "tvrx_cs/bank/ClientBankWindow.h"
#include "tvrx_cs/shell/AddInConfig.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/model/AddInHost.h"

#include "client/AddInTypes.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "server/ProcedureRegistry.h"
#include "testing/BuildTree.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace tvrx::test {
namespace {

class ClientBankWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so the flag has to be
        // tested here before anything touches the database.
        if (IsSkipped())
            return;
        srv::installProcedures();
        RegisterProgramAddInTypes();
        InitDatabasePool(2, db());
        InstallAddInHost();
        RegisterClientBankImport();
        Config().clientFolder = m_client.path();
        // With all warehouses chosen the import leaves ID_SCLAD null, which the first test checks.
        Config().allWarehouses = true;
        // The import tells the user's own payments by this firm; the first test expects 6 written
        // orders because that many name it.
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, SCT_B_USER, MY_ORGANIZ) VALUES"
                  " ('МОЯ', 'ООО Моя фирма', '40702810000000000001', 'Я')");
        QDir().mkpath(ProgramAddInFolder());
        // QFile::copy refuses to overwrite, so a library left by an earlier run has to go first; a
        // missing file does no harm here.
        QFile::remove(ProgramAddInFolder() + "libexample.so");
        ASSERT_TRUE(QFile::copy(marel::testing::BuildTreePath(EXAMPLE_ADDIN), ProgramAddInFolder() + "libexample.so"));
        // Stands in for running a dialog: it keeps the text of each summary window in m_shown and
        // answers Accepted at once, so no test waits for a user.
        m_previous = SetModalRunner([this](QDialog &dialog) {
            if (auto *form = qobject_cast<TFormInfoGet *>(&dialog))
                m_shown << form->MemoInfo->toPlainText();
            return int(QDialog::Accepted);
        });
    }
    void TearDown() override
    {
        SetModalRunner(m_previous);
        // The pool was set up over db(), so it is released before the base class takes the
        // database down.
        FreeDatabasePool();
        CompanyDbTest::TearDown();
    }
    // Stores a collection of exactly one add-in whose parameter is the statement's path. Index 0
    // in RunMenuOperation therefore means this item, and index 1 is already out of range.
    void configure(const QByteArray &statement)
    {
        TAddInCollection c(AddInTypeRegistry());
        c.AddIns = {TAddInCollectionItem::Create(statement, kClientBankAddInType, "Выписка", "libexample.so")};
        c.SaveToConfig(ProgramAddInStore(), kAddInConfigDescription);
    }
    int payments() { return db().scalar("SELECT COUNT(*) FROM SCL_PLAT").toInt(); }

    QTemporaryDir m_client;
    QStringList m_shown;
    TModalRunner m_previous;
};

TEST_P(ClientBankWindowTest, TheCommandImportsAndShowsTheSummaryAndASecondRunAddsNothing)
{
    configure(marel::testing::BuildTreePath(BANK_FIXTURES "/statement.txt").toUtf8());
    EXPECT_EQ(AddInCount(kClientBankAddInType), 1);
    RunMenuOperation("RunClientBankImport", {nullptr, nullptr, {0}});
    // This is an ASSERT because the next line indexes the list, which must not happen when no
    // summary was shown.
    ASSERT_EQ(m_shown.size(), 1);
    EXPECT_TRUE(m_shown[0].contains("  расходных платежных поручений -       2")) << m_shown[0].toStdString();
    const int written = payments();
    EXPECT_EQ(written, 6); // every order that names the own firm
    EXPECT_TRUE(QFile::exists(m_client.path() + "/myorgan.txt"));
    EXPECT_TRUE(db().scalar("SELECT MAX(ID_SCLAD) FROM SCL_PLAT").isNull()); // all warehouses chosen

    // The same statement again: the 6 orders written before are now counted as already imported,
    // so a new summary appears while the row count stays at 6.
    RunMenuOperation("RunClientBankImport", {nullptr, nullptr, {0}});
    ASSERT_EQ(m_shown.size(), 2);
    EXPECT_TRUE(m_shown[1].contains("Импортировано ранее, пропущено  -       6")) << m_shown[1].toStdString();
    EXPECT_EQ(payments(), written);
}

TEST_P(ClientBankWindowTest, AFailingAddInShowsNoSummaryAndWritesNothing)
{
    configure("missing.txt");
    try {
        RunMenuOperation("RunClientBankImport", {nullptr, nullptr, {0}});
        // ADD_FAILURE records the failure without throwing, so the checks after the try block
        // still run.
        ADD_FAILURE() << "imported";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().startsWith("Не удалось открыть файл выписки")) << e.message().toStdString();
    }
    // An index past the configured add-ins (the configuration changed meanwhile).
    EXPECT_THROW(RunMenuOperation("RunClientBankImport", {nullptr, nullptr, {1}}), mrl::Error);
    EXPECT_TRUE(m_shown.isEmpty());
    EXPECT_EQ(payments(), 0);
}

TEST_P(ClientBankWindowTest, AnEmptyStatementSaysSoAndShowsAnEmptySummary)
{
    QTemporaryDir dir;
    QFile empty(dir.path() + "/empty.txt");
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.write("1CClientBankExchange\r\nКонецФайла\r\n");
    // Closing flushes the text to disk before the add-in opens the file by name.
    empty.close();
    configure(empty.fileName().toUtf8());
    QStringList messages;
    const TMessageResponder previous = SetMessageResponder([&](const TMessageRequest &r) {
        messages << r.text;
        return QMessageBox::Ok;
    });
    RunMenuOperation("RunClientBankImport", {nullptr, nullptr, {0}});
    // The responder holds a reference to the local list, so the previous one is put back before
    // that list goes out of scope.
    SetMessageResponder(previous);
    EXPECT_EQ(messages, QStringList{"Список пуст"});
    EXPECT_EQ(m_shown, QStringList{""});
    EXPECT_EQ(payments(), 0);
}

MAREL_DB_ENGINES(ClientBankWindowTest);

} // namespace
} // namespace tvrx::test
