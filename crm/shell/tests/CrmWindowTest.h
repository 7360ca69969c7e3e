#pragma once
// A CRM window test on a fresh company database: the two logins of the demo,
// "chief" (the administrator) and "seller", with their CRM users, a session
// of one of them, and the questions and modal dialogs of the windows answered
// by the test instead of a person.
//
//   class BillWindowsTest : public crm::testing::CrmWindowTest {
//       void SetUp() override
//       {
//           CrmWindowTest::SetUp();
//           if (IsSkipped())
//               return;
//           addCrmUsers();
//           openSession("CRM_bills");
//           catchMessages();
//       }
//   };

#include "crm/shell/model/CrmSession.h"
#include "clientui/MessageDlg.h"
#include "server/crm/DemoCrm.h"
#include "testing/CompanyDb.h"

#include <QDate>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace crm::testing {

class CrmWindowTest : public marel::testing::CompanyDbTest {
protected:
    // Puts back what the test replaced: the message and dialog hooks, marel.ini.
    void TearDown() override;

    // The login catalogue with "chief" and "seller" (admin, seller) and their
    // CRM users as the demo fills them on Day (users). The demo gives the
    // organisations already there contacts of their own.
    void addCrmUsers(const QDate &day = QDate(2026, 5, 4));
    // Sessions call the procedure server, as marel.ini names it; the file is
    // removed after the test.
    void useProcedureServer();
    // A session of Login, connected as Connection ("CRM_" + Login without one).
    std::unique_ptr<TCrmSession> sessionOf(const QString &login, const QString &password, const QString &connection = {});
    // session: the administrator's, or the seller's, connected as Connection.
    void openSession(const char *connection, bool asSeller = false);
    // Message boxes are not shown: their texts go to told, answerFor (when
    // set) or answer answers them.
    void catchMessages();
    // An answer for answerFor: Ok where the box has it, else Yes.
    static QMessageBox::StandardButton AgreeToAll(const tvrx::TMessageRequest &r);
    // Modal dialogs are not shown: their captions go to dialogs, onModal runs
    // them; without it they are rejected.
    void catchDialogs();

    QTemporaryDir dir;
    QString admin, seller;
    srv::DemoCrmUsers users;
    std::unique_ptr<TCrmSession> session;
    QStringList told, dialogs;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    std::function<QMessageBox::StandardButton(const tvrx::TMessageRequest &)> answerFor;
    std::function<int(QDialog &)> onModal;

private:
    bool m_messagesCaught = false;
    bool m_dialogsCaught = false;
    bool m_iniWritten = false;
    tvrx::TMessageResponder m_previousResponder;
    tvrx::TModalRunner m_previousRunner;
};

} // namespace crm::testing
