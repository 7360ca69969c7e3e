#pragma once
// Grouping a data set through a temporary table of the server.

#include <QString>

namespace mrl::db {
class Database;
class Query;
} // namespace mrl::db

namespace mrl::data {
class DataSet;
class Field;
} // namespace mrl::data

namespace tvrx {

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
