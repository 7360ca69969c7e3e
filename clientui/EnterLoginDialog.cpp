/*
 * Shows a modal login dialog and gives the answers back through the caller's own variables.
 * EnterLoginDialog builds TfEnterLogin on the stack, runs it and reads its input widgets only
 * after "Ок", so they must still exist once exec has returned. TDialogLoginUi puts this dialog and
 * the message boxes behind the ILoginUi interface.
 */
#include "clientui/EnterLoginDialog.h"

#include "clientui/MessageDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

TfEnterLogin::TfEnterLogin(const QString &server, const QString &database, const QString &login, const QStringList &logins,
                           const QString &password, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("fEnterLogin"));
    setWindowTitle(QStringLiteral("Введите имя и пароль"));
    lServer = new QLabel(server);
    lBase = new QLabel(database);
    for (QLabel *l : {lServer, lBase})
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cbLogin = new QComboBox;
    cbLogin->setObjectName(QStringLiteral("cbLogin"));
    cbLogin->setEditable(true);
    cbLogin->addItems(logins);
    // The popup shows between 1 and 20 rows: an empty list gives 1, 7 logins give 7 and 35 give 20
    // with scrolling.
    cbLogin->setMaxVisibleItems(qBound(1, int(logins.size()), 20));
    // Must follow addItems: filling an empty combo box selects its first item, which would replace
    // the login passed in.
    cbLogin->setEditText(login);
    edPassword = new QLineEdit(password);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    OkButton = new QPushButton(QStringLiteral("Ок"));
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Отменить"));
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Сервер"), lServer);
    form->addRow(QStringLiteral("База"), lBase);
    form->addRow(QStringLiteral("Логин"), cbLogin);
    form->addRow(QStringLiteral("Пароль"), edPassword);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(edPassword, cbLogin);
    setTabOrder(cbLogin, OkButton);
    setTabOrder(OkButton, CancelButton);
    // The login is usually filled in already, so typing starts at the password.
    edPassword->setFocus();
}

bool EnterLoginDialog(QString &server, QString &database, QString &login, const QStringList &logins, QString &password,
                      QWidget *parent)
{
    TfEnterLogin dialog(server, database, login, logins, password, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Blanks around the login are dropped, but the password is taken exactly as typed, since a
    // blank may belong to it. Server and database are only shown, so they are not written back.
    login = dialog.cbLogin->currentText().trimmed();
    password = dialog.edPassword->text();
    return true;
}

bool TDialogLoginUi::EnterLogin(TLoginValues &values, const QStringList &logins)
{
    // No parent is passed, so the dialog stands on its own. On false the values are as they came
    // in.
    return EnterLoginDialog(values.server, values.database, values.login, logins, values.password);
}

bool TDialogLoginUi::AskRetry(const QString &message)
{
    return MessageDlg(message, TMsgKind::Warning, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

void TDialogLoginUi::Inform(const QString &message)
{
    ShowInfo(message);
}

} // namespace tvrx
