/*
 * Asks the user for the login to the accounting link and installs that link with its callbacks.
 * The link calls back for default values, for a typed login and for showing a failure; the dialog
 * edits a copy, which goes back to the link after OK. RegisterAccountingLink also gives the menu
 * set-up the function that switches the link on or off.
 */
#include "tvrx_cs/dialogs/LedgoraLogin.h"

#include "tvrx_cs/shell/MenuSetup.h"

#include "client/ConfigType.h"
#include "clientui/MessageDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace tvrx {

// The cursor starts in the first box still to be filled: the password when a login name is already
// given, otherwise the name.
TLedgoraLoginDialog::TLedgoraLoginDialog(const TLedgoraLogin &login, bool keep, QWidget *parent)
    : QDialog(parent), m_login(login)
{
    setWindowTitle(QStringLiteral("Вход в программу Ledgora"));
    auto *form = new QFormLayout(this);
    EditLogin = new QLineEdit(login.login, this);
    EditPassword = new QLineEdit(login.password, this);
    EditPassword->setEchoMode(QLineEdit::Password);
    CheckKeep = new QCheckBox(QStringLiteral("Сохранить пароль"), this);
    CheckKeep->setChecked(keep);
    CheckKeep->setToolTip(QStringLiteral("Пароль хранится в файле, доступном только вам"));
    form->addRow(QStringLiteral("Пользователь:"), EditLogin);
    form->addRow(QStringLiteral("Пароль:"), EditPassword);
    form->addRow(CheckKeep);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    (login.login.isEmpty() ? EditLogin : EditPassword)->setFocus();
}

TLedgoraLogin TLedgoraLoginDialog::Login() const
{
    // Starts from the login passed in, so fields without a box keep their values. The name is
    // trimmed, " anna " giving "anna", but the password is taken exactly as typed, since spaces
    // may belong to it.
    TLedgoraLogin l = m_login;
    l.login = EditLogin->text().trimmed();
    l.password = EditPassword->text();
    return l;
}

bool TLedgoraLoginDialog::KeepPassword() const
{
    return CheckKeep->isChecked();
}

void RegisterAccountingLink()
{
    TLedgoraHooks hooks;
    hooks.defaults = [] {
        const TConfigType &config = Config();
        return TLedgoraLogin{config.loginName, config.databaseName, config.loginName, QString()};
    };
    hooks.askLogin = [](TLedgoraLogin &login, bool &keep) {
        TLedgoraLoginDialog dialog(login, keep);
        // Cancel returns before the assignments, leaving the caller's login and keep flag as they
        // were.
        if (ExecModal(dialog) != QDialog::Accepted)
            return false;
        login = dialog.Login();
        keep = dialog.KeepPassword();
        return true;
    };
    hooks.showFailure = [](const QString &text) { ShowError(text); };
    InstallAccountingLink(std::make_unique<TLedgoraLink>([] { return QDBusConnection::sessionBus(); }, hooks));
    MenuSetupServices().setAccountingLinkActive = [](bool on) { SetAccountingLinkActive(on); };
}

} // namespace tvrx
