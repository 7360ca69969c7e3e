/*
 * Asks for the connection values and opens the database connection that the shared state holds.
 * Prepare copies the state into the fields, typed() reads them back, and LogIn stores them in the
 * state and connects. The OK button and the Enter key both go through LogIn and accept the dialog
 * when it succeeds. Failures of type mrl::Error are shown here and do not leave the dialog.
 */
#include "stockmini/LoginDialog.h"

#include "stockmini/StockminiMessages.h"

#include "platform/base/Errors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace stockmini {

TFLogin::TFLogin(StockminiState &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("FLogin"));
    setWindowTitle(QStringLiteral("Введите входной идентификатор и пароль"));
    auto *form = new QFormLayout;
    m_server = new QLineEdit(this);
    m_server->setObjectName(QStringLiteral("EServ_name"));
    m_login = new QLineEdit(this);
    m_login->setObjectName(QStringLiteral("ELogin"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("EPassw"));
    m_password->setEchoMode(QLineEdit::Password);
    m_database = new QComboBox(this);
    m_database->setObjectName(QStringLiteral("CB_Base_Name"));
    m_database->setEditable(true);
    // Text typed into the box is not added to the drop-down, which holds just what ListDatabases
    // put there.
    m_database->setInsertPolicy(QComboBox::NoInsert);
    m_database->lineEdit()->installEventFilter(this);
    for (QWidget *field : std::initializer_list<QWidget *>{m_server, m_login, m_password, m_database})
        field->setMinimumWidth(320);
    form->addRow(QStringLiteral(" Сервер"), m_server);
    form->addRow(QStringLiteral("Пользователь "), m_login);
    form->addRow(QStringLiteral("Пароль"), m_password);
    form->addRow(QStringLiteral("База данных"), m_database);
    m_remember = new QCheckBox(QStringLiteral("Запомнить"), this);
    m_remember->setObjectName(QStringLiteral("CheckBox1"));
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("B_exit"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_remember);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (LogIn())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_state.loggedIn = false;
        // Without a handler the dialog is rejected at once; a handler that returns false keeps it
        // open.
        if (!onGiveUp || onGiveUp())
            reject();
    });
}

void TFLogin::Prepare()
{
    m_server->setText(m_state.login.server);
    m_login->setText(m_state.login.user);
    m_password->setText(m_state.login.password);
    // The edit text is set directly, so the name need not be among the listed databases.
    m_database->setEditText(m_state.login.database);
    m_server->setFocus();
}

StartValues TFLogin::typed() const
{
    StartValues v;
    v.server = m_server->text();
    v.user = m_login->text();
    v.password = m_password->text();
    v.database = m_database->currentText();
    return v;
}

void TFLogin::ListDatabases()
{
    const QString text = m_database->currentText();
    try {
        // The names are fetched before the box is cleared, so a failed request leaves the previous
        // list in place.
        const QStringList names = StockminiDatabases(typed());
        m_database->clear();
        m_database->addItems(names);
    } catch (const mrl::Error &e) {
        ShowFailure(e.message());
    }
    // clear() empties the edit text and addItems then selects the first name. With "B" typed and
    // A, B listed, the field would jump to A without this line.
    m_database->setEditText(text);
}

bool TFLogin::LogIn()
{
    const StartValues v = typed();
    m_state.login = v;
    if (m_remember->isChecked()) {
        try {
            // Saving comes before connecting, so the values are remembered even if the server
            // refuses them. A failed save is reported and the login goes on.
            RememberLogin(m_state.iniPath, v);
        } catch (const mrl::Error &e) {
            ShowFailure(e.message());
        }
    }
    try {
        // The new connection is opened under a fresh name before the old one is removed. If it
        // throws, m_state.db still holds the earlier connection.
        mrl::db::Database db = ConnectStockmini(v, NextConnectionName());
        if (!m_state.db.isNull())
            m_state.db.remove();
        m_state.db = db;
    } catch (const mrl::Error &e) {
        ShowFailure(e.message());
        return false;
    }
    m_state.loggedIn = true;
    return true;
}

bool TFLogin::eventFilter(QObject *watched, QEvent *event)
{
    // Focus returning from a closed popup is left out, as it would query the server again and
    // rebuild the list just used.
    if (watched == m_database->lineEdit() && event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        ListDatabases();
    return QDialog::eventFilter(watched, event);
}

void TFLogin::keyPressEvent(QKeyEvent *event)
{
    // Enter anywhere in the window logs in.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (LogIn())
            accept();
        // QDialog must not see this key: it would click the default OK button and try to log in a
        // second time.
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace stockmini
