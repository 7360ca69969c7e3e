#include "tvrx_cs/shell/PurgeNonAccounted.h"

#include "client/DBPool.h"
#include "client/RightsModel.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/shell/ConnectModule.h"
#include "client/PendingChanges.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "platform/ui/WaitCursor.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// The windows that show documents, payments, the journal or stock.
constexpr quint8 kChangedKinds[] = {13, 17, 18, 19, 21};

// The password proves itself by opening a connection of the login in use.
bool passwordOfCurrentLogin(const QString &password)
{
    TAliasDatabase probe(QStringLiteral("MARELPURGE"));
    probe.Params = MainDatabaseParams();
    probe.Params.password = password;
    try {
        probe.Open();
    } catch (const mrl::Error &) {
        return false;
    }
    probe.Close();
    return true;
}

} // namespace

TPurgePasswordDialog::TPurgePasswordDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GrpNameDlg"));
    setWindowTitle(QStringLiteral("Пароль"));
    Password = new QLineEdit(this);
    Password->setEchoMode(QLineEdit::Password);
    Password->setMaxLength(30);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Введите пароль"), this));
    layout->addWidget(Password);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool PurgeNonAccounted()
{
    if (!TRightsModel(GetFreeDatabase()).IsAdministrator())
        return false;
    QString password;
    {
        TPurgePasswordDialog prompt;
        if (ExecModal(prompt) != QDialog::Accepted)
            return false;
        password = prompt.Password->text().trimmed();
    }
    if (!passwordOfCurrentLogin(password))
        return false;
    QList<int> warehouses;
    try {
        mrl::ui::WaitCursor busy;
        mrl::db::Database db = GetFreeDatabase();
        mrl::db::callProcedure(db, QStringLiteral("MRL_PURGE_NONACCOUNTED"));
        mrl::db::Query q(db, QStringLiteral("SELECT ID_SCLAD FROM SCLAD_R ORDER BY ID_SCLAD"));
        q.exec();
        while (q.next())
            warehouses << q.value(0).toInt();
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return false;
    }
    for (quint8 kind : kChangedKinds)
        NotifyDataChanged(kind, kind < 11 ? QList<int>() : warehouses, 0, 0, 0, 0);
    return true;
}

} // namespace tvrx
