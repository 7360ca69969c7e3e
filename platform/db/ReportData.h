#pragma once
// The one way from a print-form template to the database, and it only
// reads. A template names its database ("MarelMain", MARELSCLAD, MarelPdx,
// in any case) and holds tables, queries and stored procedures whose text
// the program did not write:
//  - a table must be a table of the schema; a folder as the database name
//    (the old desktop tables) is refused;
//  - a query "exec NAME @P = :p, ..." calls a registered C++ procedure the
//    program marked read-only, nothing else;
//  - any other query must be one SELECT, run in a read-only transaction
//    (PostgreSQL READ ONLY, SQLite query_only) on a connection of its own;
//  - every read stops with an error after the time limit (30 s).
//
//   ReportData::mapDatabaseName("MarelMain", "MARELMAIN");
//   ResultTable rows = ReportData::openQuery("marelmain", sql, {{"ID_SCLAD", 1}});
//
// Every refusal and failure is an mrl::Error with a Russian message.

#include "platform/db/Database.h"
#include "platform/db/Procedure.h"

#include <QStringList>

#include <memory>

namespace mrl::db {

class ReportData {
public:
    static void mapDatabaseName(const QString &templateName, const QString &connectionName);
    static void clearDatabaseNames();
    // The template names mapped, as first spelled, in the order mapped.
    static QStringList databaseNames();
    // The connection a template's database name stands for.
    static Database connectionFor(const QString &databaseName);

    // Milliseconds a read may take; 0: no limit.
    static void setTimeLimit(int ms);
    static int timeLimit();

    static void allowProcedure(const QString &name);
    static void clearProcedures();
    static bool isProcedureAllowed(const QString &name);
    // The procedures allowed, as first spelled, in the order allowed.
    static QStringList allowedProcedures();

    static ResultTable openTable(const QString &databaseName, const QString &tableName);
    static ResultTable openQuery(const QString &databaseName, const QString &sql, const Params &params);
    static ResultTable openProcedure(const QString &databaseName, const QString &name, const Params &params);

    // The procedure and arguments of "exec NAME @A = :a, @B = 1" (arguments
    // by name; values a marker, a number or a quoted string); false for any
    // other text. Raises mrl::Error for an exec it cannot read.
    static bool parseExec(const QString &sql, const Params &params, QString *name, Params *arguments);
};

// Many reads of user-written SELECTs in one read-only transaction (the
// calculated fields of a whole list): each text is checked as openQuery
// checks it, prepared once, and each read has the time limit of its own.
class ReportReadSession {
public:
    explicit ReportReadSession(const QString &databaseName);
    ~ReportReadSession(); // rolls back
    ReportReadSession(const ReportReadSession &) = delete;
    ReportReadSession &operator=(const ReportReadSession &) = delete;

    ResultTable query(const QString &sql, const Params &params);

private:
    void begin();
    void restart();
    struct State;
    std::unique_ptr<State> d;
};

} // namespace mrl::db
