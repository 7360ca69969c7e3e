/*
 * Logs a user in by looping over dialog, connection and access check until one attempt passes all
 * three. Wrong passwords and refused users lead back to the dialog, while other errors are shown
 * and end in mrl::Abort. A connection is handed out only with a user who passed.
 */
#include "orders/frame/model/OrderLogin.h"

#include "server/orders/OrderSecurity.h"

#include "client/MarelIni.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

namespace orders {

namespace {

enum class Verdict { In, NoUser, NoAccess };

// Fills in the user's fields before judging them, since the second query needs userId. The caller
// drops this user unless the verdict is In.
Verdict checkUser(mrl::db::Database db, TOrderUser &user)
{
    mrl::db::Query q(db, QStringLiteral("SELECT US_ID, US_NAME, US_DEP, US_ACTIVE FROM CRM_USERS WHERE US_LOGIN = :l"));
    q.bind(QStringLiteral("l"), user.userLogin);
    q.exec();
    if (!q.next())
        return Verdict::NoUser;
    user.userId = q.value(0).toInt();
    user.userName = q.value(1).toString();
    user.userDepartment = q.value(2).toString();
    if (!q.value(3).toBool())
        return Verdict::NoAccess;
    const QVariant granted =
        db.scalar(QStringLiteral("SELECT 1 FROM CRM_USERS_SECURITY WHERE USC_SC_ID = :i AND USC_US_ID = :u"),
                  {{"i", srv::orderitem::Entry}, {"u", user.userId}});
    // An invalid value means the query gave no row, so the entry item is not granted.
    return granted.isValid() ? Verdict::In : Verdict::NoAccess;
}

} // namespace

TOrderUser OrderLogin(tvrx::TLoginValues values, tvrx::ILoginUi &ui, const QString &connectionName)
{
    const QStringList offered = values.login.isEmpty() ? QStringList() : QStringList{values.login};
    for (;;) {
        if (!ui.EnterLogin(values, offered))
            throw mrl::Abort();
        TOrderUser user;
        user.userLogin = values.login.trimmed();
        try {
            user.db = tvrx::OpenUserConnection(values, connectionName);
        } catch (const mrl::db::SqlError &e) {
            // Only a refused login is worth another try; values keeps what was entered for the
            // next dialog.
            if (e.kind() == mrl::db::SqlError::Kind::LoginFailed) {
                ui.Inform(QStringLiteral("Неправильный пароль"));
                continue;
            }
            ui.Inform(e.message());
            throw mrl::Abort();
        } catch (const mrl::Error &e) {
            ui.Inform(e.message());
            throw mrl::Abort();
        }
        Verdict verdict;
        try {
            // Runs before the check, on the user's own connection.
            srv::RegisterSecurityItemsIfAllowed(user.db, srv::OrderSecurityItems());
            verdict = checkUser(user.db, user);
        } catch (const mrl::Error &e) {
            user.db.remove();
            ui.Inform(e.message());
            throw mrl::Abort();
        }
        if (verdict == Verdict::In)
            return user;
        // The next turn opens a connection under the same connectionName, so this one is removed
        // first.
        user.db.remove();
        ui.Inform(verdict == Verdict::NoUser ? QStringLiteral("Неправильное имя пользователя")
                                             : QStringLiteral("У Вас нет доступа к цепочке поставок"));
    }
}

tvrx::TLoginValues OrderLoginValues()
{
    const tvrx::TMarelIni ini;
    const QString s = QStringLiteral("SERVER");
    tvrx::TLoginValues v;
    v.server = ini.readString(s, QStringLiteral("SERVER NAME"));
    v.database = ini.readString(s, QStringLiteral("DATABASE MAIN"));
    v.login = ini.readString(s, QStringLiteral("SCM USER NAME"));
    return v;
}

} // namespace orders
