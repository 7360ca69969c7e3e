/*
 * Gives a CRM window test its logins, its sessions and recorded answers to message boxes and modal
 * dialogs. catchMessages, catchDialogs and useProcedureServer each set a flag, and TearDown undoes
 * just what the flags name. addCrmUsers has to run before openSession, which logs in with the
 * names it left in admin and seller.
 */
#include "crm/shell/tests/CrmWindowTest.h"

#include "client/MarelIni.h"
#include "crm/shell/model/tests/CrmTestLogin.h"
#include "platform/base/Folders.h"
#include "platform/base/IniFile.h"

#include <QDialog>
#include <QFile>

namespace crm::testing {

void CrmWindowTest::TearDown()
{
    if (m_messagesCaught)
        tvrx::SetMessageResponder(m_previousResponder);
    if (m_dialogsCaught)
        tvrx::SetModalRunner(m_previousRunner);
    if (m_iniWritten) {
        QFile::remove(mrl::folders::windowsFolder() + QStringLiteral("/marel.ini"));
        tvrx::ResetMainIniStateForTests();
    }
    // Released by hand, because members are destroyed only after TearDown, when the base class has
    // already finished.
    session.reset();
    CompanyDbTest::TearDown();
}

void CrmWindowTest::addCrmUsers(const QDate &day)
{
    installLogins();
    admin = addLogin(QStringLiteral("chief"), QStringLiteral("pw-chief"));
    seller = addLogin(QStringLiteral("seller"), QStringLiteral("pw-seller"));
    users = srv::FillDemoCrmUsers(db(), admin, seller, day);
}

void CrmWindowTest::useProcedureServer()
{
    mrl::IniFile ini(QStringLiteral("marel.ini"));
    ini.writeString("SERVER", "PROCEDURE SERVER", params().procedureServer);
    // Reset after the write, so that state from an earlier read does not outlive the new entry.
    tvrx::ResetMainIniStateForTests();
    m_iniWritten = true;
}

std::unique_ptr<TCrmSession> CrmWindowTest::sessionOf(const QString &login, const QString &password, const QString &connection)
{
    auto s = std::make_unique<TCrmSession>(dir.path() + u'/');
    ConnectAs(*s, params(), login, password, connection.isEmpty() ? QStringLiteral("CRM_") + login : connection);
    return s;
}

void CrmWindowTest::openSession(const char *connection, bool asSeller)
{
    session = asSeller ? sessionOf(seller, QStringLiteral("pw-seller"), QString::fromUtf8(connection))
                       : sessionOf(admin, QStringLiteral("pw-chief"), QString::fromUtf8(connection));
}

void CrmWindowTest::catchMessages()
{
    m_previousResponder = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
        told << r.text;
        // answerFor is looked at for each message, so a test may set or change it after this call.
        return answerFor ? answerFor(r) : answer;
    });
    m_messagesCaught = true;
}

QMessageBox::StandardButton CrmWindowTest::AgreeToAll(const tvrx::TMessageRequest &r)
{
    // A box with Ok and Cancel gets Ok, one with Yes and No gets Yes.
    return r.buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Yes;
}

void CrmWindowTest::catchDialogs()
{
    m_previousRunner = tvrx::SetModalRunner([this](QDialog &d) {
        dialogs << d.windowTitle();
        return onModal ? onModal(d) : int(QDialog::Rejected);
    });
    m_dialogsCaught = true;
}

} // namespace crm::testing
