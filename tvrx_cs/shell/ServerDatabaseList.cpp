#include "tvrx_cs/shell/ServerDatabaseList.h"

#include "client/ConfigType.h"
#include "client/MarelIni.h"
#include "clientui/MessageDlg.h"
#include "client/ServerDatabases.h"

#include "platform/base/Errors.h"
#include "platform/db/ConnectionParams.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

mrl::db::ConnectionParams connectionOf(const TDbLoginParams &login)
{
    return mrl::db::ConnectionParams::fromServerName(login.server, login.database, login.user, login.password,
                                                     Config().clientFolder);
}

} // namespace

TFrmServ::TFrmServ(const TDbLoginParams &login, const QString &current, QWidget *parent)
    : QDialog(parent), m_login(login)
{
    setObjectName(QStringLiteral("FrmServ"));
    setWindowTitle(QStringLiteral("Список Баз Сервера"));
    resize(360, 360);
    List = new QListWidget(this);
    List->setObjectName(QStringLiteral("DBGrid1"));
    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    auto *cancel = new QPushButton(QStringLiteral("Отказ"), this);
    BtnServer = new QPushButton(QStringLiteral("Сервер"), this);
    AskPassword = new QCheckBox(QStringLiteral("Спрашивать пароль"), this);
    const bool askServer = ReadMainIniBool(QStringLiteral("OPTIONS"), QStringLiteral("ASK SERVER"));
    BtnServer->setVisible(askServer);
    AskPassword->setVisible(askServer);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BtnServer);
    buttons->addWidget(AskPassword);
    buttons->addStretch();
    buttons->addWidget(BtnOk);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Базы"), this));
    layout->addWidget(List, 1);
    layout->addLayout(buttons);
    connect(BtnOk, &QPushButton::clicked, this, &TFrmServ::BtnOkClick);
    connect(List, &QListWidget::itemDoubleClicked, this, &TFrmServ::BtnOkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnServer, &QPushButton::clicked, this, &TFrmServ::BtnServerClick);
    load(current);
}

void TFrmServ::load(const QString &exclude)
{
    List->clear();
    List->addItems(ListCompanyDatabases(connectionOf(m_login), exclude));
    List->setCurrentRow(0);
    if (!exclude.isEmpty())
        setWindowTitle(QStringLiteral("Список Баз Сервера (текущая %1)").arg(exclude));
}

TDbLoginParams TFrmServ::Target() const
{
    // On SQLite the server name itself names the chosen file beside the current one.
    const mrl::db::ConnectionParams chosen = connectionOf(m_login).withDatabase(m_chosen);
    TDbLoginParams target = m_login;
    target.server = chosen.serverName();
    target.database = chosen.database;
    return target;
}

void TFrmServ::BtnOkClick()
{
    m_chosen = List->currentItem() ? List->currentItem()->text() : QString();
    accept();
}

void TFrmServ::BtnServerClick()
{
    QString server = m_login.server;
    if (!InputQuery(QStringLiteral("Новый сервер "), QStringLiteral("введите название сервера :"), server))
        return;
    server = server.trimmed().toUpper();
    if (server.isEmpty() || server.compare(m_login.server, Qt::CaseInsensitive) == 0)
        return;
    TDbLoginParams next = m_login;
    next.server = server;
    next.database.clear();
    if (AskPassword->isChecked() && !ShowLoginDialog(next.user, next.password, false))
        return;
    const TDbLoginParams previous = m_login;
    try {
        m_login = next;
        load(QString());
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        m_login = previous;
        load(CompanyDatabaseName(connectionOf(previous)));
    }
}

bool ChooseServerDatabase(const TDbLoginParams &current, TDbLoginParams &chosen)
{
    if (IsProfileMode()) {
        TAliasDatabase probe(QStringLiteral("MARELPROFILE"));
        probe.Params = current;
        if (!ShowConnectDialog(probe, false))
            return false;
        chosen = probe.Params;
        probe.Close();
        return true;
    }
    TFrmServ dialog(current, CompanyDatabaseName(connectionOf(current)));
    if (ExecModal(dialog) != QDialog::Accepted || dialog.ChosenDatabase().isEmpty())
        return false;
    chosen = dialog.Target();
    return true;
}

} // namespace tvrx
