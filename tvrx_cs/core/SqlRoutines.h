#pragma once
// Plain routines through which windows and reports talk to the company
// database: short-lived queries on pooled connections, parameter values
// passed as lists, the reference-book filters of the main window turned into
// query conditions, questions about the schema and the server, field
// display set-ups, copying a query into a local table, and grouping a data
// set through a temporary table of the server.
//
// Values are always bound, never spliced into a text. Table and column names
// that these routines put into a text are checked first: against the schema
// where the table is a permanent one, as plain identifiers where it is a
// temporary table the program made itself ("#T", see Dialect::tempTableName).

#include "tvrx_cs/core/model/OtborValues.h"
#include "client/SqlCondition.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>

class QAction;

namespace mrl::db {
class Database;
class Query;
} // namespace mrl::db

namespace mrl::data {
class DataSet;
class Field;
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

// ---- Reference-book filters of the main window -------------------------------

// A menu item of the filter: its component name and whether it is checked.
struct TMenuFilterItem {
    QString Name;
    bool Checked = false;
};
// The item of a menu action: its objectName() and isChecked().
TMenuFilterItem MenuFilterItem(const QAction *action);

// The SQL view of one reference-book filter item: which parameter, value
// and kind of test its condition uses. Items are recognised by component
// name without regard to case: NVidDeat, Nvidoper, NTipPart, N39, NDOPINF,
// NTipOrg, NGORODBANK, N38, N41. Any other name gives Valid false.
class TOtborMenuParams {
public:
    TOtborMenuParams() = default;
    TOtborMenuParams(const QString &itemName, const TOtborValues &values);

    bool Valid = false;
    QString ParamName;
    QString Value;
    bool Exact = false;
    bool Prefix = false;
    bool Negate = false;
};

// When Item is checked, adds to Where the test of FieldExpr (SQL text of the
// program, see SqlCondition.h) against the item's value, NULL taken as the
// empty string: equality when exact, the beginning of the text when prefix,
// else the value anywhere in the text; negated when the item says so. The
// parameter keeps the item's name ("sl_org", "selviddeat" ...). Raises
// mrl::InternalError for a checked item that is not a reference-book filter.
void AddMenuFilterCondition(const TMenuFilterItem &item, const TOtborValues &values,
                            SqlCondition &where, const QString &fieldExpr);

// The text the rights editor shows for the filters: DateText (the date part
// of the main window's filter text) on the first line, then one line for
// each checked reference-book item. Lines end with "\r\n". Items missing
// from Items count as unchecked.
QString DescribeMenuFilters(const TOtborValues &values, const QList<TMenuFilterItem> &items,
                            const QString &dateText);

// ---- The schema and the server ---------------------------------------------
// Each on a pooled connection unless a connection is named.

// The length of a text column; 0 when the column is absent or not text.
int GetColumnMaxLength(const QString &table, const QString &column);
// Sets the size of DataSet's fields named Column (without regard to case) to
// the column's length, and returns it; 0 (nothing changed) when the column
// has no length. For data sets not yet open.
int ApplyColumnLength(mrl::data::DataSet &dataSet, const QString &table, const QString &column);
bool ColumnExists(const QString &table, const QString &column);

// "" for a blank name; the text before the first "." followed by "." when
// the name has a point; else the name followed by ".".
QString DatabasePrefix(const QString &dbName);

// Whether database DbName has Table, asked on connection DatabaseName. A
// connection sees only its own database (PostgreSQL queries no other
// database of the server; SQLite's attached files are not looked into), so
// the answer is that of the connection's database when DbName is blank or
// names it (the part before a point, without regard to case: the SQLite file
// name without extension), and false otherwise. Any error gives false.
bool TableExistsIn(const QString &databaseName, const QString &dbName, const QString &table);
// Whether the database of a pooled connection has Table.
bool TableExistsInCurrentDb(const QString &table);
bool TableExists(const QString &table);
// The current user of the connection (PostgreSQL current_user; SQLite the
// login of the connection).
QString GetDbUserName();
// PostgreSQL: the current role is a superuser. SQLite: false (its logins
// live in the company file and have no server role).
bool IsSysAdmin();

// ---- Field set-ups ---------------------------------------------------------
// Tags: -1 marks a field these routines hid, -2 a field they never re-tag,
// 0 a field shown by ShowOnlyFields.

struct TFldInfo {
    QString Label;
    QString Name;
    int Width = 0;
};

inline constexpr int HiddenFieldTag = -1;
inline constexpr int KeepFieldTag = -2;

// Every field of Names that exists gets Tag.
void SetFieldsTag(mrl::data::DataSet &dataSet, int tag, const QStringList &names);
// For every field, the first info of its name (without regard to case): the
// field is shown with the info's label and width; without one it is hidden
// and tagged -1 (unless -2).
void ApplyFieldInfos(mrl::data::DataSet &dataSet, const QList<TFldInfo> &infos);
// Hides every field (tag -1 unless -2), then shows the fields of Infos with
// their label and width, tagged 0 (unless -2). Infos without a field are
// passed over.
void ShowOnlyFields(mrl::data::DataSet &dataSet, const QList<TFldInfo> &infos);
// Every Boolean field shows "Да;Нет".
void SetBooleanDisplayValues(mrl::data::DataSet &dataSet);

// The type names of the original platform by its type number: "ftUnknown"
// (0) ... "ftCursor" (22); empty for 19 and for numbers past 22.
QString PlatformTypeName(int typeNumber);
// The platform's type number of a field type and of a parameter value.
int PlatformFieldType(const mrl::data::Field &field);
int PlatformParamType(const QVariant &value);
// "(ftString (21))" for a string field of size 20 (the size with the
// terminating zero), "(ftInteger)" for others; "()" for types without a name.
QString FieldTypeText(const mrl::data::Field &field);
// The type name of a parameter's value.
QString ParamTypeName(const QVariant &value);

// The field's 0-based position among the non-calculated fields up to it (the
// count of non-calculated fields at positions 0 to its own, minus 1); -1
// when the field has no position.
int DataFieldIndex(const mrl::data::Field &field);
// " desc " when Desc, else empty.
QString DescText(bool desc);
// Registers sort by a 1-based column number: a click on the column sorted by
// now turns the direction round, a click on another one sorts by it in the
// same direction. OrderSuffix becomes DescText(Desc).
void ToggleSortOrder(const mrl::data::Field &field, int &sortColumn, bool &desc, QString &orderSuffix);

// ---- Copying into a local table ----------------------------------------------

// Appends to Table a record made from Query's current row: every field of
// Table named like a column of Query takes its value (memo and BLOB fields
// the text; read-only fields, such as a counter the table fills itself, are
// left alone; a value that does not convert leaves the field NULL). A row
// that a unique key refuses is cancelled and false returned; other errors
// propagate with the record cancelled.
bool AppendRecordFromQuery(const mrl::db::Query &query, mrl::data::DataSet &table);
// Runs Query (when it holds no result yet), opens Table and copies every
// row; returns the number of rows processed. Rows a unique key refuses are
// skipped. A missing table ends the copy (0 when it is missing at the
// start); other errors propagate.
int CopyQueryToTable(mrl::db::Query &query, mrl::data::DataSet &table);
// The same into table Table of the local database Local; the table's single
// integer primary key, filled by the table itself, is not copied.
int CopyQueryToTable(mrl::db::Query &query, const mrl::db::Database &local, const QString &table);

// ---- Grouping through a temporary table --------------------------------------

// Empty text (and First becomes false) for the first item of a list, " , "
// for the others.
QString NextListSeparator(bool &first);
// The column type a field's values take in a table of the server: a string
// of the field's size, integer, floating point, date and time, each NULL
// allowed; empty for other types. In the dialect of Database.
QString SqlColumnType(const mrl::data::Field &field, const mrl::db::Database &database);
// Creates Table with one column per field of DataSet (a "#" name: a temporary
// table of the connection). Field names must be plain identifiers; raises
// mrl::Error for a field whose type has no column type.
void CreateTableLike(const QString &databaseName, const mrl::data::DataSet &dataSet, const QString &table);
// Inserts DataSet's current record into Table through Query: the fields
// whose value is neither NULL nor empty text, bound.
void InsertCurrentRecord(const QString &table, mrl::db::Query &query, const mrl::data::DataSet &dataSet);
// InsertCurrentRecord for every record from the first.
void InsertAllRecords(mrl::db::Query &query, mrl::data::DataSet &dataSet, const QString &table);
// Refills DataSet with Table's rows grouped by Keys ("A,B,C"): floating-point
// fields summed, dates the latest, the rest as they are; KonDolg and
// KonPereplata (and KonDolgEdin and KonPereplataEdin) netted so that only
// the larger of a debt and an overpayment remains, less the smaller.
void GroupTableInto(mrl::db::Query &query, mrl::data::DataSet &dataSet, const QString &table,
                    const QString &keys);
// Drops Table; any error is ignored.
void DropTableQuiet(const QString &databaseName, const QString &table);
// Groups DataSet's rows by Org_Indic, Cod_Artic and name_artic through the
// temporary table "#MemoryTable_890" on connection DatabaseName; the table is
// dropped at the end, also on error.
void GroupDataSetByOrgArticle(const QString &databaseName, mrl::data::DataSet &dataSet);

} // namespace tvrx
