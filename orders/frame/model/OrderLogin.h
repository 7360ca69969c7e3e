#pragma once
// The login of MarelOrder: the user connects as his own login of the
// company database (the engine checks the password; the server takes his
// rights from that login) and must be an active CRM user holding the entry
// item 100012. The program's items are registered when the login may write
// them.
//
//   TOrderUser user = OrderLogin(values, ui, "SCMMAIN");   // mrl::Abort on Cancel
//   user.userId, user.userName, user.userDepartment

#include "client/UserConnection.h"

#include "platform/db/Database.h"

namespace orders {

struct TOrderUser {
    mrl::db::Database db;
    int userId = 0;
    QString userName;       // US_NAME
    QString userLogin;      // the login typed or chosen
    QString userDepartment; // US_DEP
};

// Repeats the login dialog until a user gets in: a refused password tells
// "Неправильный пароль", a login without its CRM_USERS row "Неправильное
// имя пользователя", an inactive user or one without the entry item "У Вас
// нет доступа к цепочке поставок"; the dialog comes back with what was
// typed. Cancel raises mrl::Abort; a failure that another attempt cannot
// mend (no server named, a refusing server, a database without the users'
// tables) is told once and raises mrl::Abort too. No message shows the
// password.
TOrderUser OrderLogin(tvrx::TLoginValues values, tvrx::ILoginUi &ui, const QString &connectionName);

// Server, database and the offered login ("SCM USER NAME") of marel.ini's
// [SERVER], command-line keys first. No password is read from anywhere:
// the user types it.
tvrx::TLoginValues OrderLoginValues();

} // namespace orders
