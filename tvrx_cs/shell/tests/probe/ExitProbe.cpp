// tvrx_cs's own run with a scripted user instead of a person: logs in with
// the password of MAREL_PROBE_PASSWORD, takes every warehouse, opens the
// window of the session's warehouses and ends through "В&ыход", answering
// yes. What the program shows is written to the standard error; the exit
// code is the program's.

#include "clientui/MessageDlg.h"
#include "tvrx_cs/shell/ClientProgram.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/LoginDialogs.h"
#include "tvrx_cs/shell/WarehouseChoice.h"

#include <QAction>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>

namespace {

void say(const QString &text)
{
    std::fprintf(stderr, "PROBE %s\n", text.toUtf8().constData());
    std::fflush(stderr);
}

// Once the session is open: one child window, then the exit command.
void exitWhenReady()
{
    tvrx::TForm512 *form = tvrx::MainForm();
    if (!form || !form->sessionStarted()) {
        QTimer::singleShot(20, exitWhenReady);
        return;
    }
    form->ShowChildForm(QStringLiteral("TFrmSessionWarehouses"));
    say(QStringLiteral("SESSION"));
    form->menuItem(QStringLiteral("Menu1001"))->trigger();
}

} // namespace

int main(int argc, char **argv)
{
    const QString password = qEnvironmentVariable("MAREL_PROBE_PASSWORD");
    tvrx::SetModalRunner([password](QDialog &dialog) {
        if (auto *login = qobject_cast<tvrx::TForm_in *>(&dialog)) {
            say(QStringLiteral("LOGIN"));
            login->EditUserId->setText(password);
            login->BitBtn1Click();
            return login->Accepted() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        }
        if (auto *choice = qobject_cast<tvrx::TFormSclad *>(&dialog)) {
            choice->BtnAllClick();
            QTimer::singleShot(0, exitWhenReady);
            return choice->result();
        }
        say(QStringLiteral("DIALOG ") + QString::fromLatin1(dialog.metaObject()->className()));
        return int(QDialog::Rejected);
    });
    tvrx::SetMessageResponder([](const tvrx::TMessageRequest &request) {
        say(QStringLiteral("MESSAGE ") + request.text);
        return QMessageBox::Yes;
    });
    return tvrx::RunClientProgram(argc, argv, QStringLiteral("probe"));
}
