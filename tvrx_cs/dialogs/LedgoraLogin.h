#pragma once
// The login to the Ledgora accounting program, asked when the link first
// needs it and no password is kept, and the installation of the link.

#include "tvrx_cs/dialogs/model/LedgoraLink.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace tvrx {

class TLedgoraLoginDialog : public QDialog {
    Q_OBJECT

public:
    explicit TLedgoraLoginDialog(const TLedgoraLogin &login, bool keep, QWidget *parent = nullptr);
    // Login with the login name and password typed.
    TLedgoraLogin Login() const;
    bool KeepPassword() const;

    QLineEdit *EditLogin = nullptr;
    QLineEdit *EditPassword = nullptr;
    QCheckBox *CheckKeep = nullptr;

private:
    TLedgoraLogin m_login;
};

// Installs the link of the session on the user's session bus; the main
// menu's set-up switches it on.
void RegisterAccountingLink();

} // namespace tvrx
