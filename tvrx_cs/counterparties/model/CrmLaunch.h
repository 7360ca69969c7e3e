#pragma once
// "Открыть CRM": MarelCRM started on the register's current counterparty.
// Its six positional parameters are the server, the database, the login
// user, the register's tab, the counterparty code and the password; the
// password never goes on the command line (every local user can read that):
// the sixth parameter is "-" and the password is the one line MarelCRM
// reads from its standard input, a pipe it inherits.

#include <QString>
#include <QStringList>

namespace tvrx {

struct TCrmLogin {
    QString server;
    QString database;
    QString user;
    QString password;
};

QStringList CrmArguments(const TCrmLogin &login, int tab, const QString &code);

// Starts the program at Path (working folder: its folder). Empty answer when
// started, else the message to show: "Программа CRM не найдена" when no file
// is there, the start error message otherwise.
QString OpenCrm(const QString &path, const TCrmLogin &login, int tab, const QString &code);

} // namespace tvrx
