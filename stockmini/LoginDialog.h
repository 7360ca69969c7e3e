#pragma once
// "Введите входной идентификатор и пароль": the server, login, password and
// database of the program's one connection. Entering the database field
// lists the server's company databases; OK (or Enter) connects, and a
// refusal says "Ошибка подключения" and leaves the fields as typed.

#include "stockmini/model/StockminiState.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace stockmini {

class TFLogin : public QDialog {
    Q_OBJECT

public:
    explicit TFLogin(StockminiState &state, QWidget *parent = nullptr);

    // Fills the fields from the state (the password only when the command
    // line gave one).
    void Prepare();
    // The connection made and the state filled; false after the message.
    bool LogIn();
    // The database drop-down read again (the field's text kept).
    void ListDatabases();

    // "Отмена": true when the program is to end (the exit question said Yes).
    std::function<bool()> onGiveUp;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    StartValues typed() const;

    StockminiState &m_state;
    QLineEdit *m_server = nullptr;
    QLineEdit *m_login = nullptr;
    QLineEdit *m_password = nullptr;
    QComboBox *m_database = nullptr;
    QCheckBox *m_remember = nullptr;
};

} // namespace stockmini
