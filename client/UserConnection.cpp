#include "client/UserConnection.h"

#include "client/MarelIni.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/CommandTimeout.h"

namespace tvrx {

mrl::db::Database OpenUserConnection(const TLoginValues &values, const QString &connectionName)
{
    if (values.server.trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("Имя сервера не задано: ключ SERVER NAME секции [SERVER] файла marel.ini."));
    mrl::db::ConnectionParams p = mrl::db::ConnectionParams::fromServerName(values.server, values.database,
                                                                            values.login.trimmed(), values.password);
    // Another file is refused as it is, not made into an empty database.
    p.requiredTable = QStringLiteral("CRM_USERS");
    p.connectTimeout = values.connectTimeout;
    // A login's writes go through the procedure server's procedures (SQLite runs them in the program).
    if (p.engine == mrl::db::Engine::PostgreSQL) {
        p.procedureServer = GetProcedureServerName();
        p.procedureServerFingerprint = GetProcedureServerFingerprint();
    }
    mrl::db::Database db = mrl::db::Database::open(p, connectionName);
    mrl::db::SetCommandTimeout(db, values.commandTimeout);
    for (const char *table : {"CRM_USERS", "CRM_SECURITY", "CRM_USERS_SECURITY"}) {
        if (!mrl::db::Catalogue(db).tableExists(QLatin1String(table))) {
            db.remove();
            throw mrl::Error(QStringLiteral("В базе данных %1 нет таблицы %2 программы CRM: базу надо обновить.")
                                 .arg(values.database, QLatin1String(table)));
        }
    }
    return db;
}

} // namespace tvrx
