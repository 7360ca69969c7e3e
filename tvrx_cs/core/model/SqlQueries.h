#pragma once
// Short-lived queries on pooled connections and parameter values passed as
// lists. Values are always bound, never spliced into a text. Table and column
// names put into a text are checked first: against the schema where the
// table is a permanent one, as plain identifiers where it is a temporary
// table the program made itself ("#T", see Dialect::tempTableName).

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace mrl::db {
class Query;
} // namespace mrl::db

namespace mrl::data {
class DataSet;
} // namespace mrl::data

namespace tvrx {

// ---- Queries ---------------------------------------------------------------
// The caller owns the query it gets. A query holding an open result set keeps
// its connection busy, so the pool hands that connection to nobody else until
// the rows are read or the query is destroyed.

// A query holding Text on a free connection of the pool (GetFreeDatabaseName).
std::unique_ptr<mrl::db::Query> NewPooledQuery(const QString &text);
// A query holding Text on the registered connection DatabaseName. Raises
// mrl::InternalError when no connection has that name.
std::unique_ptr<mrl::db::Query> NewQueryOn(const QString &databaseName, const QString &text);
// NewPooledQuery followed by AssignParamsFromArray(Values, the query).
std::unique_ptr<mrl::db::Query> NewQueryWithParams(const QString &text, const QVariantList &values);
// Execute Text on a pooled query, which is freed at once (two names for the
// same operation). Raises SqlError.
void ExecSQLText(const QString &text);
void RunSQLText(const QString &text);

// Gives Query the new Text and the Values (AssignParamsFromArray), runs it
// and returns the first column of the first row as an integer; 0 when there
// is no row or the value is NULL. The query stays positioned on that row.
int QueryFirstInteger(mrl::db::Query &query, const QVariantList &values, const QString &text);

// Parameter look-up over a query's parameter names (Query::parameterNames).
// The name as the text writes it, or empty text when absent; compared
// without regard to case (Cyrillic included).
QString FindParamByName(const QStringList &params, const QString &name);
bool FindParamRef(const QStringList &params, QString &param, const QString &name);
// The same over the query's parameters, compared without regard to the case
// of Latin letters only.
QString FindQueryParam(const mrl::db::Query &query, const QString &name);

// Every parameter of Source whose name Target also has takes Source's value
// in Target. A data set's parameters are those its text uses (SqlDataSet) or
// else those it was given.
void CopyQueryParams(const mrl::data::DataSet &source, mrl::data::DataSet &target);
// The same between two queries: every parameter of Target that Source has bound.
void CopyQueryParams(const mrl::db::Query &source, mrl::db::Query &target);

// ---- Parameter values as lists -----------------------------------------------
// An invalid QVariant is an "empty" element; a null one of a type is NULL.

// Value becomes the last element of Values.
void VarArrayAppend(QVariantList &values, const QVariant &value);
// A two-element list (Name, Value) becomes the last element of Values.
void VarArrayAppendPair(QVariantList &values, const QString &name, const QVariant &value);
// Sets the query's parameters from the end: the last value goes to the last
// parameter, the one before to the one before, and so on; an empty (invalid)
// or null value sets NULL. Parameters before the first value are left alone.
// Nothing happens for no values or a query without parameters. Raises
// mrl::InternalError when there are more values than parameters.
void AssignParamsFromArray(const QVariantList &values, mrl::db::Query &query);

// " " for the first name of a list, " , " for the others.
QString ListSeparator(bool first);

// Inserts into Table the columns of Names whose value (same position in
// Values) is not empty, with bound values, through Query (its connection is
// used; its text is replaced). Table and the names are checked against the
// schema (a "#" table as a plain name only). Raises mrl::Error for a name the
// schema lacks, mrl::InternalError when no value is given, SqlError.
void ExecInsert(const QString &table, mrl::db::Query &query, const QStringList &names,
                const QVariantList &values);

// A free connection of the pool; Kind is not looked at (callers pass 1).
QString GetDatabaseName(int kind);
// A query holding Text on the connection GetDatabaseName(Kind) gives.
std::unique_ptr<mrl::db::Query> NewQueryForKind(int kind, const QString &text);

} // namespace tvrx
