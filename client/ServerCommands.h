#pragma once
// Database commands of the customer-relations programs: a parameterised
// statement without a result or with its first row, a refused write turned
// into EServerError (the kinds of platform/db/ServerErrorClass.h, with the
// table, column and constraint the engine named), the server's clock and the
// check that no transaction is open before a batch that must run alone.
//
//   try { ExecSQLCmd(db, "UPDATE CRM_USERS SET US_NAME = :n WHERE US_ID = :id", {{"n", name}, {"id", id}}); }
//   catch (const EServerError &e) { if (e.Kind() == ServerErrorKind::NullViolation) ... e.ColumnName() }

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/ServerErrorClass.h"

#include <QDateTime>
#include <QVariant>

namespace tvrx {

class EServerError : public mrl::Error {
public:
    explicit EServerError(const mrl::db::ServerErrorClass &c, QString nativeCode = {});
    mrl::db::ServerErrorKind Kind() const { return m_class.kind; }
    const QString &TableName() const { return m_class.table; }
    const QString &ColumnName() const { return m_class.column; }
    const QString &ConstraintName() const { return m_class.constraint; }
    const QString &ErrorText() const { return m_class.serverMessage; }
    const QString &NativeError() const { return m_native; }

private:
    mrl::db::ServerErrorClass m_class;
    QString m_native;
};

// Runs Sql with Params. A refused write of a known kind raises EServerError;
// any other failure passes as it came (mrl::db::SqlError).
void ExecSQLCmd(mrl::db::Database db, const QString &sql, const mrl::db::Params &params = {});
// The first row of Sql: the value itself for one column, a list of the
// values for several, an invalid QVariant for no row.
QVariant SelectSQLValues(mrl::db::Database db, const QString &sql, const mrl::db::Params &params = {});
// The server's date and time.
QDateTime GetServerDate(mrl::db::Database db);
// Raises "Всё очень плохо!!!\n\rОбратитесь к разработчикам." when a
// transaction is open on Db.
void CheckNoOpenTransaction(mrl::db::Database db);

} // namespace tvrx
