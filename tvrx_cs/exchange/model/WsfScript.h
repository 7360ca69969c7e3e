#pragma once
// Client scripts of the transfer (kv_trans.wsf, vrd_trans.wsf): the JScript
// of a .wsf file of the program's "scripts" folder run through the script
// host. The script reaches the program's connection as "Connection"
// (query(sql, params) gives rows as objects, execute(sql, params) the rows
// changed; values always bound) and its parameter as "Parameter"; it never
// sees the password. A script in VBScript (or a src outside the folder) is
// refused with a message naming it.
//
//   RunWsfScript(db, programFolder + "scripts", "kv_trans.wsf", "100");

#include <QString>

namespace mrl::db {
class Database;
}

namespace tvrx {

void RunWsfScript(mrl::db::Database db, const QString &scriptsFolder, const QString &scriptFile, const QString &parameter);

} // namespace tvrx
