#pragma once
// Values copied between data sets, statements and result rows by name:
//
//   SetParamsFromFields(head, update);      // :ID, :NAME from the head's fields
//   CopyAllRecords(source, target);         // a row of Target for each of Source
//   InsertFromRecordset(query, lines);      // the query's current row as a new line
//
// Names are compared without regard to case. Calculated and read-only
// fields of a target are never written (a row set's own row id among them).

class QString;

namespace mrl::db {
class Query;
}

namespace mrl::data {

class DataSet;

// Every parameter of Target named like a field of Source takes the field's
// value in Source's current record; the others keep theirs.
void SetParamsFromFields(const DataSet &source, mrl::db::Query &target);
// The same from the current row of an executed select; a parameter without
// a column is skipped.
void SetParamsFromRecordset(const mrl::db::Query &source, mrl::db::Query &target);
// Appends a row to Target with the values of Source's current record in the
// fields of the same names, and posts it.
void CopyRecord(const DataSet &source, DataSet &target);
// CopyRecord for every record of Source, first to last.
void CopyAllRecords(DataSet &source, DataSet &target);
// Appends a row to Target from the current row of an executed select, and
// posts it.
void InsertFromRecordset(const mrl::db::Query &source, DataSet &target);

} // namespace mrl::data
