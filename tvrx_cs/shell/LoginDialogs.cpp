#include "tvrx_cs/shell/LoginDialogs.h"

#include "platform/base/Errors.h"
#include "platform/base/IniFile.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Logins.h"
#include "platform/db/Query.h"
#include "client/MarelIni.h"
#include "clientui/DropDownCombo.h"
#include "clientui/MessageDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace tvrx {

// One limit for the passwords that can be set and the one that can be typed.
static_assert(TForm_in::MaxLength == mrl::db::LoginCatalogue::MaxPasswordLength);

namespace {

QHBoxLayout *buttonRow(QPushButton *ok, QPushButton *cancel)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}
} // namespace

// ---- TForm_in --------------------------------------------------------------------

TForm_in::TForm_in(const QString &userName, const QString &password, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_in"));
    setWindowTitle(QStringLiteral("Введите входной идентификатор и пароль"));
    EditUserName = new QLineEdit(this);
    EditUserName->setObjectName(QStringLiteral("EditUserName"));
    EditUserName->setMaxLength(MaxLength);
    EditUserId = new QLineEdit(this);
    EditUserId->setObjectName(QStringLiteral("EditUserId"));
    EditUserId->setMaxLength(MaxLength);
    EditUserId->setEchoMode(QLineEdit::Password);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Отмена"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto *form = new QFormLayout;
    form->addRow(new QLabel(QStringLiteral("Входной идентификатор  пользователя"), this), EditUserName);
    form->addRow(new QLabel(QStringLiteral("Пароль"), this), EditUserId);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow(BitBtn1, BitBtn2));

    connect(BitBtn1, &QPushButton::clicked, this, &TForm_in::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_in::BitBtn2Click);

    EditUserName->setText(userName.left(MaxLength));
    EditUserId->setText(password.left(MaxLength));
    if (!userName.trimmed().isEmpty())
        EditUserId->setFocus();
    else
        EditUserName->setFocus();
}

void TForm_in::BitBtn1Click()
{
    // A password is taken as typed: blanks may belong to it.
    m_userName = EditUserName->text().trimmed().left(MaxLength);
    m_password = EditUserId->text().left(MaxLength);
    m_accepted = true;
    accept();
}

void TForm_in::BitBtn2Click()
{
    m_accepted = false;
    reject();
}

bool ShowLoginDialog(QString &userName, QString &password, bool fromSettings)
{
    if (fromSettings) {
        userName = GetLoginUserName();
        password = GetLoginPassword();
    }
    TForm_in dialog(userName, password);
    ExecModal(dialog);
    if (!dialog.Accepted())
        return false;
    userName = dialog.UserName();
    password = dialog.Password();
    return true;
}

// ---- TFrmLog -----------------------------------------------------------------------

TFrmLog::TFrmLog(TAliasDatabase &database, QWidget *parent)
    : TMarelSaveDialog(parent), m_database(database)
{
    setObjectName(QStringLiteral("FrmLog"));
    setWindowTitle(QStringLiteral("Соединение"));
    auto *server = new TDropDownCombo(this);
    server->onDropDown = [this] { CBServerDropDown(); };
    CBServer = server;
    CBServer->setObjectName(QStringLiteral("CBServer"));
    CBServer->setEditable(true);
    auto *databases = new TDropDownCombo(this);
    databases->onDropDown = [this] { CBDataBaseChange(); };
    CBDataBase = databases;
    CBDataBase->setObjectName(QStringLiteral("CBDataBase"));
    CBDataBase->setEditable(true);
    EdLogin = new QLineEdit(this);
    EdLogin->setObjectName(QStringLiteral("EdLogin"));
    EdPassw = new QLineEdit(this);
    EdPassw->setObjectName(QStringLiteral("EdPassw"));
    EdPassw->setEchoMode(QLineEdit::Password);
    CB_Save = new QCheckBox(QStringLiteral("Запомнить"), this);
    CB_Save->setObjectName(QStringLiteral("CB_Save"));
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    BitBtnCancel->setObjectName(QStringLiteral("BitBtn2"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Сервер"), CBServer);
    form->addRow(QStringLiteral("База данных"), CBDataBase);
    form->addRow(QStringLiteral("Пользователь"), EdLogin);
    form->addRow(QStringLiteral("Пароль"), EdPassw);
    form->addRow(QString(), CB_Save);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow(BitBtn1, BitBtnCancel));

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmLog::BitBtn1Click);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    Loaded();
}

void TFrmLog::LoadRemembered()
{
    CB_Save->setChecked(false);
    try {
        const mrl::IniFile registry(RegistryIniPath());
        if (registry.valueExists(kSetConnectKey, QStringLiteral("SaveLogOn")))
            CB_Save->setChecked(registry.readBool(kSetConnectKey, QStringLiteral("SaveLogOn"), false));
        if (const auto v = registry.value(kSetConnectKey, QStringLiteral("SERVER NAME")))
            CBServer->setEditText(*v);
        if (const auto v = registry.value(kSetConnectKey, QStringLiteral("DATABASE NAME")))
            CBDataBase->setEditText(*v);
        if (const auto v = registry.value(kSetConnectKey, QStringLiteral("USER NAME")))
            EdLogin->setText(*v);
        if (registry.sectionExists(kSetConnectServersKey)) {
            const QString text = CBServer->currentText();
            CBServer->clear();
            CBServer->addItems(registry.readSection(kSetConnectServersKey));
            CBServer->setEditText(text);
        }
    } catch (const mrl::Error &) {
        // What cannot be read is simply not remembered.
    }
}

void TFrmLog::FillDialog(bool resetToDefaults)
{
    CBServer->clear();
    QStringList servers;
    ReadSqlServerList(servers);
    CBServer->addItems(servers);
    CBServer->setEditText(QString());

    LoadRemembered();
    if (CBServer->currentText().trimmed().isEmpty())
        CBServer->setEditText(GetServerName());
    if (CBDataBase->currentText().trimmed().isEmpty())
        CBDataBase->setEditText(GetMainDatabaseName());
    if (EdLogin->text().trimmed().isEmpty())
        EdLogin->setText(GetLoginUserName());

    if (resetToDefaults) {
        TDbLoginParams &p = m_database.Params;
        if (CB_Save->isChecked()) {
            p.server = CBServer->currentText();
            p.database = CBDataBase->currentText();
            p.user = EdLogin->text();
        } else {
            p.server = GetServerName();
            p.database = GetMainDatabaseName();
            p.user = GetLoginUserName();
        }
        p.password.clear();
    }
    CBServer->setEditText(m_database.Params.server);
    CBDataBase->setEditText(m_database.Params.database);
    EdLogin->setText(m_database.Params.user);
    EdPassw->setText(m_database.Params.password);
}

void TFrmLog::SaveParams()
{
    m_kept = m_database.Params;
}

void TFrmLog::RestoreParams()
{
    if (!m_database.Connected())
        m_database.Params = m_kept;
}

void TFrmLog::RememberLogon()
{
    try {
        mrl::IniFile registry(RegistryIniPath());
        const QString server = CBServer->currentText().trimmed();
        registry.writeString(kSetConnectKey, QStringLiteral("SERVER NAME"), server);
        registry.writeString(kSetConnectKey, QStringLiteral("DATABASE NAME"), CBDataBase->currentText().trimmed());
        registry.writeString(kSetConnectKey, QStringLiteral("USER NAME"), EdLogin->text().trimmed());
        registry.writeBool(kSetConnectKey, QStringLiteral("SaveLogOn"), CB_Save->isChecked());
        if (!server.isEmpty() && !registry.valueExists(kSetConnectServersKey, server))
            registry.writeString(kSetConnectServersKey, server, server);
    } catch (const mrl::Error &) {
        // Remembering is a convenience; the connection stands without it.
    }
}

void TFrmLog::CBServerDropDown()
{
    const QString text = CBServer->currentText();
    QStringList servers;
    ReadSqlServerList(servers);
    CBServer->clear();
    CBServer->addItems(servers);
    CBServer->setEditText(text);
}

QStringList TFrmLog::ListCompanyDatabases(const mrl::db::Database &server)
{
    QStringList names;
    if (server.engine() == mrl::db::Engine::SQLite) {
        // The file is the one database of an embedded "server".
        if (server.catalogue().tableExists(QStringLiteral("scl_artc")))
            names << server.params().database;
        return names;
    }
    const QStringList candidates = server.catalogue().serverDatabases();
    for (const QString &name : candidates) {
        mrl::db::ConnectionParams p = server.params();
        p.database = name;
        const QString alias = QStringLiteral("FrmLog.probe");
        try {
            mrl::db::Database probe = mrl::db::Database::open(p, alias);
            const bool company = probe.catalogue().tableExists(QStringLiteral("scl_artc"));
            probe.remove();
            if (company)
                names << name;
        } catch (const mrl::Error &) {
            // A database this login may not enter is not offered.
            if (mrl::db::Database stale = mrl::db::Database::find(alias); !stale.isNull())
                stale.remove();
        }
    }
    return names;
}

bool TFrmLog::CBDataBaseChange()
{
    const QString text = CBDataBase->currentText();
    CBDataBase->blockSignals(true);
    const auto release = qScopeGuard([this, &text] {
        CBDataBase->setEditText(text);
        CBDataBase->blockSignals(false);
    });
    m_database.Params = TDbLoginParams{CBServer->currentText().trimmed(), QString(), EdLogin->text().trimmed(),
                                       EdPassw->text()};
    QStringList names;
    try {
        m_database.Open();
        names = ListCompanyDatabases(m_database.Handle());
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return false;
    }
    CBDataBase->clear();
    CBDataBase->addItems(names);
    return true;
}

void TFrmLog::BitBtn1Click()
{
    m_database.Params = TDbLoginParams{CBServer->currentText().trimmed(), CBDataBase->currentText(),
                                       EdLogin->text().trimmed(), EdPassw->text()};
    try {
        m_database.Open();
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return;
    }
    RememberLogon();
    accept();
}

bool ShowConnectDialog(TAliasDatabase &database, bool resetToDefaults)
{
    TFrmLog dialog(database);
    dialog.FillDialog(resetToDefaults);
    dialog.SaveParams();
    const bool ok = ExecModal(dialog) == QDialog::Accepted;
    if (!ok)
        dialog.RestoreParams();
    return ok;
}

} // namespace tvrx
