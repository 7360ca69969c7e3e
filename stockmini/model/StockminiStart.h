#pragma once
// stockmini's start: the server, login and database from pmx_sclad.ini and
// the command line, the connection the login opens, and the databases the
// login may pick.
//
//   StartValues v = ReadStartValues(SettingsFilePath(), QCoreApplication::arguments());
//   BlankPasswordArguments(argc, argv);   // others see a process's arguments
//   mrl::db::Database db = ConnectStockmini(v, "PMXMAIN");   // "Ошибка подключения"

#include "platform/db/ConnectionParams.h"
#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

namespace stockmini {

// pmx_sclad.ini in stockmini's folder of the user's application data.
QString SettingsFilePath();

struct StartValues {
    QString server;   // "SERVER NAME": a server as marel.ini names it
    QString user;     // "USER NAME"
    QString database; // "DATABASE MAIN"
    QString password; // from the command line or the login window only
};

// [SERVER] of the file, then the arguments: one that begins with "SERVER
// NAME", "DATABASE MAIN", "USER NAME" or "PASSWORD" (this case only) sets
// that value to what follows its first "=" (the whole argument without
// one), at most 100 characters; a later one wins.
StartValues ReadStartValues(const QString &iniPath, const QStringList &arguments);

// Overwrites the value of every "PASSWORD" argument in the process's own
// argument memory, so that the process list no longer shows it.
void BlankPasswordArguments(int argc, char **argv);

// "Запомнить": SERVER NAME, DATABASE MAIN and USER NAME of [SERVER], never
// the password; the file's other lines kept.
void RememberLogin(const QString &iniPath, const StartValues &values);

// The connection parameters of Values (Database another of the server's).
mrl::db::ConnectionParams StartParams(const StartValues &values, const QString &database);

// Opens the company database; "Ошибка подключения" for any refusal (a wrong
// server, login, password or database).
mrl::db::Database ConnectStockmini(const StartValues &values, const QString &connectionName);

// The company databases of the server Values' login may open, for the
// login's drop-down and the database list; "Ошибка подключения" when the
// server refuses.
QStringList StockminiDatabases(const StartValues &values);

} // namespace stockmini
