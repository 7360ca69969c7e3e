/*
 * Prepares a complete program session on a filled demo database and takes it down again. SetUp
 * makes the session current, writes the ini files that point to the database and to temporary
 * folders, then installs the automatic answers and the start-up steps. Only after that can
 * startSession run a main window, whose login and warehouse choice pass through the modal runner.
 * TearDown removes the global hooks before the session and the database go, since one of them
 * refers to the fixture.
 */
#include "DemoSessionTest.h"

#include "platform/base/Folders.h"
#include "platform/base/IniFile.h"
#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"
#include "client/MarelIni.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/shell/ConnectModule.h"
#include "tvrx_cs/shell/LoginDialogs.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/SessionSteps.h"
#include "tvrx_cs/shell/StartupModule.h"
#include "tvrx_cs/shell/WarehouseChoice.h"

#include <QApplication>
#include <QDir>
#include <QHostAddress>
#include <QLineEdit>
#include <QUdpSocket>

namespace tvrx::test {

void DemoSessionTest::SetUp()
{
    CompanyDbTest::SetUp();
    if (IsSkipped())
        return;
    m_session.emplace();
    m_current.emplace(*m_session);
    m_folders.emplace(mrl::folders::tempFolder() + QStringLiteral("session-XXXXXX"));
    const QString folder = m_folders->path();
    QDir(folder).mkpath(QStringLiteral("client"));
    QDir(folder).mkpath(QStringLiteral("reports"));
    installLogins();
    srv::installProcedures();
    mrl::db::Database company = db();
    srv::FillDemoCompany(company);
    {
        mrl::IniFile ini(QStringLiteral("marel.ini"));
        ini.writeString("SERVER", "SERVER NAME", params().serverName());
        ini.writeString("SERVER", "DATABASE MAIN", isPostgres() ? params().database : QStringLiteral("demo"));
        ini.writeString("SERVER", "USER NAME", params().user);
        ini.writeString("CLIENT", "STATUS", "1");
        ini.writeString("CLIENT", "MARELDIR", folder + QStringLiteral("/client"));
        ini.writeString("CLIENT", "REPORTDIR", folder + QStringLiteral("/reports"));
    }
    ResetMainIniStateForTests();
    {
        // Change notices on a port of this test's own: programs of tests
        // running beside it must not refresh its windows.
        QUdpSocket probe;
        // Port 0 lets the system pick a free port, which localPort() then reports. The socket
        // closes with this block, so the session can bind the port itself.
        probe.bind(QHostAddress::LocalHost, 0);
        mrl::IniFile workstation(folder + QStringLiteral("/client") + WorkstationIniFileName);
        workstation.writeString("NotifySrv", "udpport", QString::number(probe.localPort()));
    }

    // A dialog a command runs by itself is closed at once.
    QObject::connect(&m_closer, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    // The timer catches modal windows that do not pass through the modal runner set below.
    m_closer.start(50);
    SetInputResponder([](const QString &, const QString &, QString &) { return false; });
    // The first offered button wins, in the order answer, Cancel, Ok. With the default No, a
    // Yes/No question gets No, Ok/Cancel gets Cancel and a plain Ok gets Ok. Since answer is read
    // at each message, a test may change it midway.
    SetMessageResponder([this](const TMessageRequest &r) {
        messages << r.text;
        for (const auto button : {answer, QMessageBox::Cancel, QMessageBox::Ok})
            if (r.buttons & button)
                return button;
        return QMessageBox::NoButton;
    });
    const QString password = params().password;
    // The result is whatever the click handler left in the dialog; a QDialog starts as Rejected,
    // so a login that does not accept counts as refused.
    SetModalRunner([password](QDialog &dialog) {
        if (auto *login = qobject_cast<TForm_in *>(&dialog)) {
            login->EditUserId->setText(password);
            login->BitBtn1Click();
        } else if (auto *choice = qobject_cast<TFormSclad *>(&dialog)) {
            choice->BtnAllClick();
        } else {
            dialog.reject();
        }
        return dialog.result();
    });
    SetStartupSteps(std::make_unique<TSessionSteps>());
    RegisterShellWindows();
    InstallSessionServices();
}

// Stops only the timer. Dialogs that go through the modal runner, and messages and input boxes,
// are still answered until the test installs its own responders.
void DemoSessionTest::keepDialogsOpen()
{
    m_closer.stop();
}

void DemoSessionTest::TearDown()
{
    m_closer.stop();
    SetStartupSteps(nullptr);
    SetMessageResponder({});
    SetInputResponder({});
    SetModalRunner({});
    FreeConnectModule();
    // The scope was built on the session, so it has to end first.
    m_current.reset();
    m_session.reset();
    CompanyDbTest::TearDown();
}

bool DemoSessionTest::startSession(TForm512 &form)
{
    // Success is read from the form afterwards, because a refused login shows up there and in
    // messages.
    form.show();
    form.StartSession();
    return form.sessionStarted();
}

} // namespace tvrx::test
