#pragma once
// The login of the customer-relations programs (MarelCRM, MarelOrder): each
// user connects as his own login of the company database, so the engine
// checks his password and the server takes his rights from that login; his
// CRM_USERS row says who he is. The programs differ only in the loop around
// the connection (attempts, messages, their entry item).
//
//   mrl::db::Database db = tvrx::OpenUserConnection(values, "SCMMAIN");
//   // mrl::db::SqlError of kind LoginFailed: a wrong login or password

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

namespace tvrx {

struct TLoginValues {
    QString server;
    QString database;
    QString login;
    QString password;
    // COMMAND TIMEOUT of marel.ini, seconds; 0 keeps the connection's own.
    int commandTimeout = 0;
    // CONNECTION TIMEOUT of marel.ini, seconds; 0 keeps the engine's own.
    int connectTimeout = 0;
};

// What the login asks the person at the workstation.
class ILoginUi {
public:
    virtual ~ILoginUi() = default;
    // The login dialog over Values; false for "Отменить".
    virtual bool EnterLogin(TLoginValues &values, const QStringList &logins) = 0;
    // A warning with OK and Cancel; false for Cancel.
    virtual bool AskRetry(const QString &message) = 0;
    // An information message.
    virtual void Inform(const QString &message) = 0;
};

// Opens the company database as Values' login with the connect and command
// time-outs.
// Raises mrl::Error when no server is named, or when the database lacks one
// of the users' and rights' tables (closing the connection); the engine's
// refusal as mrl::db::SqlError (LoginFailed for a wrong login or password).
mrl::db::Database OpenUserConnection(const TLoginValues &values, const QString &connectionName);

} // namespace tvrx
