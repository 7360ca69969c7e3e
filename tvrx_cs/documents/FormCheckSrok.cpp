/*
 * Asks for a supervisor's name and password and supplies the debt check with what it needs from
 * the running program. ProgramDebtCheckServices bundles callbacks for the database, rights,
 * warehouses and this window, and the check calls them when it needs them. The typed login leaves
 * the form through takeLogin, which empties the password field as it goes.
 */
#include "tvrx_cs/documents/FormCheckSrok.h"

#include "tvrx_cs/documents/model/EntryRights.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "platform/db/Logins.h"
#include "clientui/HelpTopics.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QVBoxLayout>

#include <map>

namespace tvrx {

TFormCheckSrok::TFormCheckSrok(QWidget *parent) : QDialog(parent)
{
    InstallHelpKey(this, 2090);
    setObjectName(QStringLiteral("FormCheckSrok"));
    setWindowTitle(QStringLiteral("Пароль"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Есть просроченные накладные!"), this));
    layout->addWidget(new QLabel(QStringLiteral("Для выполнения операции введите"), this));
    auto *form = new QFormLayout;
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(mrl::db::LoginCatalogue::MaxNameLength);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setMaxLength(mrl::db::LoginCatalogue::MaxPasswordLength);
    form->addRow(QStringLiteral("Имя"), Edit2);
    form->addRow(QStringLiteral("Пароль"), Edit1);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    Edit2->setFocus();
}

// Covers the cancelled window too, where takeLogin is not called. The edit still exists here,
// since child widgets are deleted later, in the base destructor.
TFormCheckSrok::~TFormCheckSrok()
{
    Edit1->clear();
}

// The name loses surrounding spaces, while the password is taken exactly as typed. It works once
// per entry: a second call would give the name with an empty password.
TSupervisorLogin TFormCheckSrok::takeLogin()
{
    TSupervisorLogin typed{Edit2->text().trimmed(), Edit1->text()};
    Edit1->clear();
    return typed;
}

std::optional<TSupervisorLogin> AskSupervisorLogin(QWidget *parent)
{
    TFormCheckSrok form(parent);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    // Empty fields are not rejected here, so an accepted window may yield a login of empty
    // strings. Only a cancelled one yields nullopt.
    return form.takeLogin();
}

TDebtCheckServices ProgramDebtCheckServices(QWidget *parent)
{
    TDebtCheckServices s;
    s.connection = [] { return GetFreeDatabase(); };
    s.denied = [](const QString &code) {
        // Static, so the entries last as long as the program and are shared by all service sets
        // made here. operator[] creates a default entry the first time a code is asked about.
        static std::map<QString, TCanAccess> answers;
        return IsFunctionDenied(answers[code], code);
    };
    // Config is read at each call and not when the services are built, so the choice is the one in
    // force at that moment.
    s.warehouses = [] {
        const TConfigType &config = Config();
        TWarehouseChoice chosen{config.allWarehouses, {}};
        for (int i = 0; i < config.WarehouseCount(); ++i)
            chosen.ids << config.GetWarehouseId(i);
        return chosen;
    };
    // The callbacks can outlive the window, for example in a static check. QPointer turns null
    // when the window is destroyed, and the login form then opens without a parent.
    QPointer<QWidget> owner(parent);
    s.askSupervisor = [owner] { return AskSupervisorLogin(owner); };
    return s;
}

} // namespace tvrx
