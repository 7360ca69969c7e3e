#pragma once
// TFrmServ ("Список Баз Сервера"): the other company databases of the
// server, for the warehouse chooser's "Другие базы ", with "Сервер" to look
// at another server (shown when OPTIONS/ASK SERVER of marel.ini is on).

#include "tvrx_cs/shell/ConnectModule.h"

#include <QDialog>

class QCheckBox;
class QListWidget;
class QPushButton;

namespace tvrx {

class TFrmServ : public QDialog {
    Q_OBJECT
public:
    // Lists the databases of Login's server but Current (raises when none).
    TFrmServ(const TDbLoginParams &login, const QString &current, QWidget *parent = nullptr);

    // The login now used (another server after "Сервер") and the chosen database.
    const TDbLoginParams &Login() const { return m_login; }
    QString ChosenDatabase() const { return m_chosen; }
    // The chosen database as a login to connect with.
    TDbLoginParams Target() const;

    void BtnOkClick();
    void BtnServerClick();

    QListWidget *List = nullptr; // "Базы"
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnServer = nullptr;   // "Сервер"
    QCheckBox *AskPassword = nullptr;   // "Спрашивать пароль"

private:
    void load(const QString &exclude);

    TDbLoginParams m_login;
    QString m_chosen;
};

// The database to switch to: true with Chosen when one was picked. In
// profile mode the connection dialog asks for server, database and user.
bool ChooseServerDatabase(const TDbLoginParams &current, TDbLoginParams &chosen);

} // namespace tvrx
