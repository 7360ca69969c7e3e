#pragma once
// The two dialogs of the login: TForm_in asks user name and password;
// TFrmLog, the connection dialog of profile mode, also chooses server and
// database and remembers the logon (never the password).

#include "tvrx_cs/shell/ConnectModule.h"
#include "clientui/MarelChild.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tvrx {

class TForm_in : public QDialog {
    Q_OBJECT
public:
    static constexpr int MaxLength = 30;

    TForm_in(const QString &userName, const QString &password, QWidget *parent = nullptr);

    QLineEdit *EditUserName = nullptr;
    QLineEdit *EditUserId = nullptr; // the password
    QPushButton *BitBtn1 = nullptr;  // OK
    QPushButton *BitBtn2 = nullptr;  // "Отмена"

    bool Accepted() const { return m_accepted; }
    // The user name trimmed; the password exactly as typed.
    const QString &UserName() const { return m_userName; }
    const QString &Password() const { return m_password; }

    void BitBtn1Click();
    void BitBtn2Click();

private:
    QString m_userName;
    QString m_password;
    bool m_accepted = false;
};

class TFrmLog : public TMarelSaveDialog {
    Q_OBJECT
public:
    explicit TFrmLog(TAliasDatabase &database, QWidget *parent = nullptr);

    QComboBox *CBServer = nullptr;
    QComboBox *CBDataBase = nullptr;
    QLineEdit *EdLogin = nullptr;
    QLineEdit *EdPassw = nullptr;
    QCheckBox *CB_Save = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtnCancel = nullptr;

    void FillDialog(bool resetToDefaults);
    void LoadRemembered();
    void SaveParams();
    void RestoreParams();
    void RememberLogon();
    // Refills the server list from the known servers, keeping the text.
    void CBServerDropDown();
    // Refills the database list with the company databases of the server;
    // false (the error shown) when the server could not be reached.
    bool CBDataBaseChange();
    // Connects with the boxes' values; on success remembers the logon and
    // closes with OK, else shows the error and stays open.
    void BitBtn1Click();

    // The company databases of a server (only those holding scl_artc).
    static QStringList ListCompanyDatabases(const mrl::db::Database &server);

private:
    TAliasDatabase &m_database;
    TDbLoginParams m_kept;
};

} // namespace tvrx
