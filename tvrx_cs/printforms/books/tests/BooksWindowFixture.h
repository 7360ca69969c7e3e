/*
 * Points the state that the windows share, namely the client folder, the database pool and the
 * handlers for messages and modal dialogs, at the running test. SetUp keeps the former folder and
 * handlers, and TearDown hands them back in the reverse order, before the base class ends. In
 * between, a test steers a window through answer and onDialog and reads the texts it was shown
 * from shown.
 */
#pragma once
// The books' windows over a company database of their own: a client
// folder for the settings, and the questions and dialogs answered by the test.

#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "clientui/MessageDlg.h"

#include <QDialog>
#include <QTemporaryDir>

namespace tvrx::testing {

class BooksWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(m_folder.isValid());
        m_clientFolder = tvrx::Config().clientFolder;
        tvrx::Config().clientFolder = m_folder.path() + QStringLiteral("/");
        tvrx::InitDatabasePool(2, db());
        m_messages = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            shown << r.text;
            return answer;
        });
        // Without an onDialog a modal dialog counts as rejected at once, so a test that expects
        // none does not hang waiting for a user.
        m_runner = tvrx::SetModalRunner([this](QDialog &d) { return onDialog ? onDialog(d) : int(QDialog::Rejected); });
    }
    void TearDown() override
    {
        tvrx::SetModalRunner(m_runner);
        tvrx::SetMessageResponder(m_messages);
        tvrx::FreeDatabasePool();
        tvrx::Config().clientFolder = m_clientFolder;
        CompanyDbTest::TearDown();
    }
    QString clientFolder() const { return m_folder.path() + QStringLiteral("/"); }

    QStringList shown;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    std::function<int(QDialog &)> onDialog;

private:
    QTemporaryDir m_folder;
    QString m_clientFolder;
    tvrx::TMessageResponder m_messages;
    tvrx::TModalRunner m_runner;
};

} // namespace tvrx::testing
