// MarelCRM's main window as the demo's administrator and seller see it, the
// simple add-in's menu, the window factory's codes and where the program's
// own faults are shown.

#include "crm/shell/CrmMainWindow.h"
#include "crm/shell/CrmWindows.h"

#include "server/crm/CrmSecurity.h"
#include "server/crm/DemoCrm.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <new>

namespace crm {
namespace {

class OneAnswer : public ILoginUi {
public:
    OneAnswer(QString login, QString password) : m_login(std::move(login)), m_password(std::move(password)) {}
    bool EnterLogin(TLoginValues &v, const QStringList &) override
    {
        if (m_used)
            return false;
        m_used = true;
        v.login = m_login;
        v.password = m_password;
        return true;
    }
    bool AskRetry(const QString &) override { return false; }
    void Inform(const QString &m) override { ADD_FAILURE() << m.toStdString(); }

private:
    QString m_login, m_password;
    bool m_used = false;
};

class CrmMainWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        installLogins();
        admin = addLogin(QStringLiteral("chief"), QStringLiteral("pw-chief"));
        seller = addLogin(QStringLiteral("seller"), QStringLiteral("pw-seller"));
        srv::FillDemoCrmUsers(db(), admin, seller, QDate(2026, 5, 4));
    }
    std::unique_ptr<TCrmSession> sessionOf(const QString &login, const QString &password)
    {
        auto session = std::make_unique<TCrmSession>(dir.path() + u'/');
        OneAnswer ui(login, password);
        session->Connect(CrmLogin({params().serverName(), params().database, login, {}}, false, ui,
                                  QStringLiteral("CRM_") + login));
        return session;
    }
    QTemporaryDir dir;
    QString admin, seller;
};

TEST_P(CrmMainWindowTest, AdminSeesEveryMenuTheSellerHis)
{
    const auto chief = sessionOf(admin, QStringLiteral("pw-chief"));
    const auto clerk = sessionOf(seller, QStringLiteral("pw-seller"));
    TfMain a(*chief), s(*clerk);
    a.m_askOnClose = s.m_askOnClose = false;
    for (const QString &menu : CrmTopMenus()) {
        EXPECT_TRUE(a.Menu(menu)->menuAction()->isEnabled()) << menu.toStdString();
        EXPECT_EQ(s.Menu(menu)->menuAction()->isEnabled(), menu != QStringLiteral("Программы")) << menu.toStdString();
    }
    const auto enabled = [](TfMain &w, const char *menu, const char *caption) {
        return w.Action(QString::fromUtf8(menu), QString::fromUtf8(caption))->isEnabled();
    };
    EXPECT_TRUE(enabled(a, "Установки", "Настройка модулей расширения ..."));
    EXPECT_FALSE(enabled(s, "Установки", "Настройка модулей расширения ..."));
    EXPECT_TRUE(enabled(a, "Установки", "Настройка действий программы ..."));
    EXPECT_TRUE(enabled(a, "Установки", "Настройка отчетов"));
    EXPECT_FALSE(enabled(s, "Установки", "Настройка отчетов"));
    // It opens the catalogue editor of the program's call places.
    QString opened;
    const tvrx::TModalRunner runner = tvrx::SetModalRunner([&](QDialog &d) {
        opened = d.windowTitle();
        return int(QDialog::Rejected);
    });
    a.Action(QStringLiteral("Установки"), QStringLiteral("Настройка отчетов"))->trigger();
    tvrx::SetModalRunner(runner);
    EXPECT_EQ(opened, "Настройка отчетов");
    EXPECT_TRUE(enabled(s, "КолЦентр", "Запрашивать создание истории контакта"));
    EXPECT_TRUE(enabled(a, "Программы", "Марел CRM FTP"));
    EXPECT_FALSE(enabled(s, "Программы", "Марел CRM FTP"));
    EXPECT_TRUE(a.Action(QStringLiteral("Установки"), QStringLiteral("Хранить закладки в файле"))->isChecked());

    // The seller sees only his own records; the administrator everyone's.
    EXPECT_TRUE(clerk->Otbors().Var("SecUser")->Active());
    EXPECT_FALSE(chief->Otbors().Var("SecUser")->Active());

    // The reports menu reads the stored reports of its place; none here.
    QStringList said;
    const tvrx::TMessageResponder previous = tvrx::SetMessageResponder([&](const tvrx::TMessageRequest &r) {
        said << r.text;
        return QMessageBox::Ok;
    });
    emit s.Menu(QStringLiteral("Отчёты"))->aboutToShow();
    tvrx::SetMessageResponder(previous);
    EXPECT_TRUE(said.isEmpty()) << said.join('\n').toStdString();
    EXPECT_EQ(s.Menu(QStringLiteral("Отчёты"))->actions().size(), 6);

    // A tick of the storage place is kept in the value store.
    s.Action(QStringLiteral("Установки"), QStringLiteral("Хранить закладки в базе"))->trigger();
    EXPECT_EQ(tvrx::TIniStorage(clerk->Store(), QStringLiteral("TfOrganiz")).ReadInteger(QStringLiteral("SavePages"), 0), 2);
    EXPECT_FALSE(s.Action(QStringLiteral("Установки"), QStringLiteral("Хранить закладки в файле"))->isChecked());
}

TEST_P(CrmMainWindowTest, TheFactoryKnowsItsCodesAndFaultsGoToTheErrorWindow)
{
    const auto chief = sessionOf(admin, QStringLiteral("pw-chief"));
    TCrmWindowFactory factory;
    for (const int code : {0, 11, 999}) {
        try {
            factory.CreateFormByCode(code, *chief);
            ADD_FAILURE() << code;
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), "Плохая ошибка !") << code;
        }
    }
    for (const int code : TCrmWindowFactory::Codes())
        EXPECT_THROW(factory.CreateFormByCode(code, *chief), mrl::Error) << code; // not in this build yet
    QWidget made;
    factory.Register(437, [&](TCrmSession &) { return &made; });
    EXPECT_EQ(factory.CreateFormByCode(437, *chief), &made);
    EXPECT_THROW(factory.Register(12, {}), mrl::InternalError);

    EXPECT_TRUE(IsProgramFault(mrl::InternalError(QStringLiteral("x"))));
    EXPECT_TRUE(IsProgramFault(std::bad_alloc()));
    EXPECT_FALSE(IsProgramFault(mrl::Error(QStringLiteral("нет связи"))));
    TfErrorMessage window(QStringLiteral("первая"));
    const QString log = dir.path() + QStringLiteral("/errors.log");
    window.AppendToFile(log);
    window.Memo->setPlainText(QStringLiteral("вторая"));
    window.AppendToFile(log);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), "первая\nвторая\n");
}

MAREL_DB_ENGINES(CrmMainWindowTest);

} // namespace
} // namespace crm
