#pragma once
// The login dialog of the customer-relations programs "Введите имя и
// пароль": the server and database shown, the login (an editable drop-down
// of the offered logins) and the password, which has the focus.
//
//   if (!EnterLoginDialog(server, database, login, offered, password)) ... // "Отменить"

#include "client/UserConnection.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tvrx {

class TfEnterLogin : public QDialog {
    Q_OBJECT

public:
    TfEnterLogin(const QString &server, const QString &database, const QString &login, const QStringList &logins,
                 const QString &password, QWidget *parent = nullptr);

    QLabel *lServer = nullptr;
    QLabel *lBase = nullptr;
    QComboBox *cbLogin = nullptr;
    QLineEdit *edPassword = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;
};

// True for "Ок" with the values as edited; false and nothing changed for
// "Отменить".
bool EnterLoginDialog(QString &server, QString &database, QString &login, const QStringList &logins, QString &password,
                      QWidget *parent = nullptr);

// The login's questions as this dialog and message boxes (MessageDlg, so a
// scripted run answers them).
class TDialogLoginUi : public ILoginUi {
public:
    bool EnterLogin(TLoginValues &values, const QStringList &logins) override;
    bool AskRetry(const QString &message) override;
    void Inform(const QString &message) override;
};

} // namespace tvrx
