/*
 * Takes the user through copying the session's database into another one. The first dialog
 * collects the target's connection, and its database list is fetched from the typed server when
 * the box drops down. The target is then compared with the source, opened and checked before a
 * second dialog asks what to clear and copy. The run itself reports through a callback that also
 * keeps the status window responsive and carries the cancel request back.
 */
#include "crm/shell/TransferWindow.h"

#include "crm/shell/model/CrmTransfer.h"

#include "clientui/MessageDlg.h"
#include "clientui/StatusMessage.h"
#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Logins.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace crm {

namespace {

// Accepting or rejecting only closes the dialog; the callers read its controls afterwards, while
// the dialog object is still alive.
QDialogButtonBox *okCancel(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// The database list is read when it drops down.
class TDropDownBox : public QComboBox {
public:
    std::function<void()> beforePopup;
    void showPopup() override
    {
        // The hook runs first, since the popup shows the items present when it opens. With no hook
        // set this is a plain combo box.
        if (beforePopup)
            beforePopup();
        QComboBox::showPopup();
    }
};

QLabel *highlighted(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold"));
    return label;
}

} // namespace

TfLoginBase::TfLoginBase(const QString &server, const QString &database, const QString &login, const QStringList &databases,
                         QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fLoginBase"));
    setWindowTitle(QStringLiteral("Выбор базы для импорта"));
    eServer = new QComboBox;
    eServer->setEditable(true);
    eServer->setCurrentText(server);
    eLogin = new QLineEdit(login);
    ePassword = new QLineEdit;
    ePassword->setEchoMode(QLineEdit::Password);
    ePassword->setMaxLength(mrl::db::LoginCatalogue::MaxPasswordLength);
    auto *base = new TDropDownBox;
    // The result is ignored: after a failed read the message is shown and the popup still opens,
    // with the items it had before.
    base->beforePopup = [this] { ListDatabases(); };
    eBase = base;
    eBase->setEditable(true);
    eBase->addItems(databases);
    // Set after the items, because filling an empty box selects its first entry. The text need not
    // be in the list, as the box is editable.
    eBase->setCurrentText(database);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Сервер"), eServer);
    form->addRow(QStringLiteral("Логин"), eLogin);
    form->addRow(QStringLiteral("Пароль"), ePassword);
    form->addRow(QStringLiteral("База"), eBase);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(okCancel(this));
    // Room for a file's path as a server name.
    setMinimumWidth(480);
}

// Builds the parameters from the controls as they stand, without connecting. The login and
// database are trimmed but the password is not, since spaces may belong to it. An empty database
// keeps whatever the server name itself yields.
mrl::db::ConnectionParams TfLoginBase::Target() const
{
    const QString database = eBase->currentText().trimmed();
    mrl::db::ConnectionParams p = mrl::db::ConnectionParams::fromServerName(eServer->currentText(), database, eLogin->text().trimmed(),
                                                                          ePassword->text());
    // A database of the SQLite file's folder, or of the PostgreSQL server.
    if (!database.isEmpty() && database != p.databaseName())
        p = p.withDatabase(database);
    p.connectTimeout = connectTimeout;
    return p;
}

// Refills the database box from the typed server. On failure it shows the error, keeps the old
// items and returns false; in both cases the typed text survives.
bool TfLoginBase::ListDatabases()
{
    const QString typed = eBase->currentText();
    try {
        const QString server = eServer->currentText().trimmed();
        mrl::db::ConnectionParams p =
            mrl::db::ConnectionParams::fromServerName(server, QString(), eLogin->text().trimmed(), ePassword->text());
        p.connectTimeout = connectTimeout;
        // A PostgreSQL server is asked from its maintenance database, else from the one typed.
        QStringList tried{p.engine == mrl::db::Engine::PostgreSQL ? QStringLiteral("postgres") : p.databaseName()};
        // With "crm" typed for a PostgreSQL server the attempts are "postgres", then "crm". For
        // another engine, or with nothing typed, there is a single attempt.
        if (!typed.trimmed().isEmpty() && p.engine == mrl::db::Engine::PostgreSQL)
            tried << typed.trimmed();
        QStringList names;
        for (qsizetype i = 0; i < tried.size(); ++i) {
            try {
                mrl::db::ScopedConnection server(p.engine == mrl::db::Engine::PostgreSQL ? p.withDatabase(tried[i]) : p,
                                                 QStringLiteral("CRMSERVER"));
                server.db().open();
                names = server.db().catalogue().serverDatabases();
                break;
            } catch (const mrl::Error &) {
                // An error is swallowed while another attempt remains; the last one goes to the
                // outer handler, so the user sees only that message.
                if (i + 1 == tried.size())
                    throw;
            }
        }
        eBase->clear();
        eBase->addItems(names);
        // Clearing and refilling has replaced the edit text, so what the user typed is put back,
        // even if the server does not list it.
        eBase->setCurrentText(typed);
        return true;
    } catch (const mrl::Error &e) {
        eBase->setCurrentText(typed);
        tvrx::ShowInfo(e.message());
        return false;
    }
}

TfExportToNewBase::TfExportToNewBase(const QString &server, const QString &database, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fExportToNewBase"));
    setWindowTitle(QStringLiteral("Перенос данных в новую базу"));
    cbDelete = new QCheckBox(QStringLiteral("Удалить в новой базе все записи"));
    // Both boxes start checked, so accepting the dialog untouched clears the target and copies the
    // warehouse books too.
    cbDelete->setChecked(true);
    cbWarehouse = new QCheckBox(QStringLiteral("Переносить справочники склада (Партнеры, контракты и т.д)"));
    cbWarehouse->setChecked(true);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Сервер"), new QLabel(server));
    form->addRow(QStringLiteral("База"), new QLabel(database));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(highlighted(QStringLiteral("База в которую осуществляется перенос данных должна быть пуста!   "
                                                 "Перенос может длиться достаточно долго.")));
    layout->addWidget(cbDelete);
    layout->addWidget(cbWarehouse);
    layout->addWidget(highlighted(QStringLiteral("Если выбранны оба пункта, то удаляться будут также и складские справочники !!!")));
    layout->addWidget(okCancel(this));
}

// Cancelling either dialog ends the call quietly. Errors from opening the target, from the check
// or from the run, other than mrl::Abort, pass to the caller.
void TransferToNewDatabase(TCrmSession &session, QWidget *parent)
{
    const mrl::db::Database source = session.Db();
    TfLoginBase choose(session.ServerName(), session.DatabaseName(), session.UserLogin(), source.catalogue().serverDatabases(),
                       parent);
    // Set before the dialog runs, because both the list read on drop-down and Target() use it.
    choose.connectTimeout = source.params().connectTimeout;
    if (tvrx::ExecModal(choose) != QDialog::Accepted)
        return;
    const mrl::db::ConnectionParams params = choose.Target();
    // Compared on the parameters alone, before any connection to the target is opened.
    if (IsSameDatabase(source.params(), params)) {
        tvrx::ShowInfo(QStringLiteral("Нельзя переносить в саму себя."));
        return;
    }
    // Lives to the end of the function, as the transfer works over this connection.
    mrl::db::ScopedConnection target(params, QStringLiteral("CRMTARGET"));
    target.db().open();
    // Comes before the second dialog, so a target that fails the check stops the work before the
    // user is asked about deleting.
    CheckTransferTarget(source, target.db());
    TfExportToNewBase ask(params.serverName(), params.databaseName(), parent);
    if (tvrx::ExecModal(ask) != QDialog::Accepted)
        return;

    tvrx::TStatusMessage status(parent);
    status.SetCaption(QStringLiteral("Перенос данных в новую базу"));
    bool cancelled = false;
    auto *cancel = new QPushButton(QStringLiteral("Отмена"));
    // The click only raises a flag; the run learns of it from the callback's next answer.
    QObject::connect(cancel, &QPushButton::clicked, [&cancelled] { cancelled = true; });
    status.window()->layout()->addWidget(cancel);
    status.Show();
    // Called by the run with its progress; false asks it to stop. Events are processed before the
    // flag is read, so a click waiting in the queue counts in the same call.
    TTransferProgress progress{[&](const QString &line1, const QString &line2, int position, int maximum) {
        status.SetStatus(line1);
        status.SetStatus1(line2);
        status.SetMax(maximum);
        status.SetPosition(position);
        // The cancel button is the only thing the run answers meanwhile.
        QCoreApplication::processEvents();
        return !cancelled;
    }};
    TCrmTransfer transfer(source, target.db());
    try {
        // The warehouse choice goes first and the delete choice second, the reverse of their order
        // in the dialog. Both are plain booleans, so swapping them would still compile.
        transfer.Run(ask.cbWarehouse->isChecked(), ask.cbDelete->isChecked(), progress);
    } catch (const mrl::Abort &) {
        // Hidden before the message, so the progress window does not stay up beside it; the
        // successful end does the same.
        status.window()->hide();
        tvrx::ShowInfo(QStringLiteral("Перенос прерван: в новой базе ничего не изменилось."));
        return;
    }
    status.window()->hide();
    tvrx::ShowInfo(QStringLiteral("Экспорт произведен успешно!"));
}

} // namespace crm
