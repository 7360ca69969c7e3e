// Every command of the main menu, chosen once in a running session on a
// company database, comes back without crashing or hanging the program:
// questions are answered "no", dialogs are cancelled, and whatever a
// command cannot do yet is a message, not a fault.

#include "platform/base/Folders.h"
#include "platform/base/IniFile.h"
#include "platform/db/Logins.h"
#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "client/ConfigType.h"
#include "client/MarelIni.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/shell/ConnectModule.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/LoginDialogs.h"
#include "tvrx_cs/shell/SessionSteps.h"
#include "tvrx_cs/shell/StartupModule.h"
#include "tvrx_cs/shell/WarehouseChoice.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>

namespace tvrx::test {
namespace {

class MenuSmokeTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        QDir(m_folders.path()).mkpath("client");
        QDir(m_folders.path()).mkpath("reports");
    }
    QTemporaryDir m_folders{mrl::folders::tempFolder() + "smoke-XXXXXX"};
};

TEST_P(MenuSmokeTest, EveryCommandComesBack)
{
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
        ini.writeString("CLIENT", "MARELDIR", m_folders.path() + "/client");
        ini.writeString("CLIENT", "REPORTDIR", m_folders.path() + "/reports");
    }
    ResetMainIniStateForTests();

    // A dialog a command runs by itself is closed at once.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    closer.start(50);
    SetInputResponder([](const QString &, const QString &, QString &) { return false; });
    const QString password = params().password;
    SetModalRunner([&password](QDialog &dialog) {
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

    // First every question is declined, then every one accepted (the
    // recounts and the deletion of unused goods then really run).
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "yes to every question" : "no to every question");
        QStringList shown;
        SetMessageResponder([&shown, answer](const TMessageRequest &r) {
            shown << r.text.left(60);
            for (const auto button : {answer, QMessageBox::Cancel, QMessageBox::Ok})
                if (r.buttons & button)
                    return button;
            return QMessageBox::NoButton;
        });
        TForm512 form;
        form.show();
        form.StartSession();
        ASSERT_TRUE(form.sessionStarted()) << shown.join(" | ").toStdString();
        form.menuItem("NAutoSave")->setChecked(false);

        QList<QAction *> commands;
        for (QMenu *menu : form.MainMenu1()->findChildren<QMenu *>())
            for (QAction *action : menu->actions())
                if (!action->isSeparator() && !action->menu() && !action->objectName().isEmpty())
                    commands << action;
        ASSERT_GT(commands.size(), 100);
        for (QAction *action : commands) {
            if (action->objectName() == "Menu1001")
                continue; // leaving the program is the closing tests' work
            SCOPED_TRACE(action->objectName().toStdString());
            if (!action->isEnabled())
                continue;
            action->trigger();
            QApplication::processEvents();
            for (QMdiSubWindow *sub : form.mdiArea()->subWindowList())
                sub->close();
            QApplication::processEvents();
        }
        EXPECT_TRUE(form.isVisible());
        for (const QString &text : shown)
            EXPECT_FALSE(text.contains("Ошибка") || text.contains("error", Qt::CaseInsensitive))
                << text.toStdString();
    }
    closer.stop();
    SetStartupSteps(nullptr);
    SetMessageResponder({});
    SetInputResponder({});
    SetModalRunner({});
    FreeConnectModule();
}

MAREL_DB_ENGINES(MenuSmokeTest);

} // namespace
} // namespace tvrx::test
