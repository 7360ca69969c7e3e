#pragma once
// A running session of the program on the demo company, for the tests that
// drive the whole main window: the company database filled with the demo,
// the marel.ini that opens it, the login and the warehouse choice answered
// (all warehouses), every other dialog closed at once and every input box
// cancelled. Each message shown is recorded and answered with `answer`
// (or Cancel, or OK, whichever the message offers).

#include "testing/CompanyDb.h"
#include "tvrx_cs/core/model/TvrxSession.h"

#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

namespace tvrx {
class TForm512;
}

namespace tvrx::test {

class DemoSessionTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows Form and logs in; false (the messages say why) when it failed.
    bool startSession(TForm512 &form);

    // A test that answers the program's dialogs itself: none is closed
    // behind its back.
    void keepDialogsOpen();

    QStringList messages;
    QMessageBox::StandardButton answer = QMessageBox::No;

private:
    // The program runs on a session of the test's own, so nothing it sets
    // reaches the process's default session and the tests after this one.
    std::optional<TTvrxSession> m_session;
    std::optional<TTvrxSessionScope> m_current;
    std::optional<QTemporaryDir> m_folders;
    QTimer m_closer;
};

} // namespace tvrx::test
