#pragma once
// The other company databases a login can switch to. On PostgreSQL the
// databases of the server that hold a warehouse table (SCLAD_R) and that
// the login may open; on SQLite, where a file is a database, the company
// files beside the current one.
//
//   QStringList names = ListCompanyDatabases(params, current);   // raises when none

#include "platform/db/ConnectionParams.h"

#include <QString>
#include <QStringList>

namespace tvrx {

inline constexpr char NoOtherDatabasesText[] = "Нет других доступных для пользователя баз сервера";

// Names of the company databases reachable with Login, Exclude left out,
// sorted. A database that cannot be opened or has no SCLAD_R is left out.
// Raises NoOtherDatabasesText when there is none.
QStringList ListCompanyDatabases(const mrl::db::ConnectionParams &login, const QString &exclude);
// The name under which Params' database is listed (the file name on SQLite).
QString CompanyDatabaseName(const mrl::db::ConnectionParams &params);

} // namespace tvrx
