#pragma once
// A failure reported by the database engine, classified so that callers can
// react by kind on either engine:
//
//   catch (const SqlError &e) {
//       if (e.kind() == SqlError::Kind::UniqueKey) ... e.table(), e.column()
//   }
//
// message() is the Russian text for the user, naming the table and the field
// where the engine says which. engineMessage() is the engine's own text for
// the log. Neither ever carries a bound value (PostgreSQL's DETAIL lines,
// which quote key values, are left out).

#include "platform/base/Errors.h"

#include <QString>

namespace mrl::db {

class SqlError : public mrl::Error {
public:
    enum class Kind {
        UniqueKey,      // a unique or primary key would repeat
        ForeignKey,     // a reference to a missing row, or a referenced row deleted
        RequiredValue,  // NULL into a NOT NULL column
        CheckViolation, // a CHECK constraint (or another constraint) refused the row
        Deadlock,       // chosen as the victim of a deadlock
        Serialization,  // a concurrent change made the transaction fail
        Busy,           // the database or a row stayed locked by someone else
        LostConnection, // the server cannot be reached or went away
        LoginFailed,    // wrong login or password
        AccessDenied,   // no right for the statement
        ReadOnly,       // the database or the transaction is read-only
        Syntax,         // the SQL text does not parse
        UnknownObject,  // no such table, column, function or procedure
        Other
    };

    // What the engine said beyond the kind; the empty parts are unknown.
    struct Details {
        QString table;
        QString column;
        QString constraint;
        QString nativeCode; // SQLite: the extended result code; PostgreSQL: SQLSTATE
        QString sql;
        QString message;    // replaces the composed user text when set
    };

    SqlError(Kind kind, const QString &engineMessage, const QString &sql = QString());
    SqlError(Kind kind, const QString &engineMessage, const Details &details);

    Kind kind() const { return m_kind; }
    // Upper case, as the schema files spell names; empty when unknown.
    const QString &table() const { return m_details.table; }
    const QString &column() const { return m_details.column; }
    const QString &constraint() const { return m_details.constraint; }
    const QString &nativeCode() const { return m_details.nativeCode; }
    const QString &engineMessage() const { return m_engineMessage; }
    const QString &sql() const { return m_details.sql; }

    // Deadlock, serialization failure or busy: the same work may succeed
    // when it is started again.
    bool isRetryable() const;

    // The Russian user text for Kind and Details (the message of the error).
    static QString composeMessage(Kind kind, const QString &engineMessage, const Details &details);

private:
    Kind m_kind;
    QString m_engineMessage;
    Details m_details;
};

// "UniqueKey", "Busy", ... for logs and test names.
const char *kindName(SqlError::Kind kind);

} // namespace mrl::db
