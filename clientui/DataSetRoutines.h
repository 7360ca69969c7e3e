#pragma once
// Small steps on data sets and procedures shared by the windows:
//
//   if (EditDataSet(&goods)) { ...; PostDataSet(&goods); }
//   ExecStoredProc(GetFreeDatabase(), "B_ALL_CALC_ARTIC", {});

#include "platform/db/Procedure.h"

#include <QStringList>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

// Puts DataSet into edit state; returns whether it was there and open
// before. An error of the edit goes on to the caller; null gives false.
bool EditDataSet(mrl::data::DataSet *dataSet);
// Posts DataSet; returns whether it was there and open. A failing post is
// shown to the user once and then goes on to the caller; null gives false.
bool PostDataSet(mrl::data::DataSet *dataSet);
// Runs the procedure and returns true; its errors go on to the caller.
bool ExecStoredProc(const mrl::db::Database &db, const QString &name, const mrl::db::Params &params,
                    mrl::db::ProcResult *result = nullptr);


// Makes current the first record whose Field equals Text; false (the set at
// its end) when none does.
bool LocateByFind(mrl::data::DataSet &dataSet, const QString &field, const QString &text);
// The sum of Field over every record as money (to 1/10000), empty values
// skipped; the current record and the controls stay as they were.
double SumQueryField(mrl::data::DataSet &dataSet, const QString &field);
// When the record is being edited or inserted, asks Question: Yes posts it,
// No drops the changes.
void ConfirmPostOrCancel(mrl::data::DataSet &dataSet, const QString &question);
// "Cорт. по убыванию поле <title>" (or "по возрастанию") for the field's
// column, the C Latin; empty when the set has no such field.
QString SortCaption(const mrl::data::DataSet &dataSet, const QString &field, bool descending);

// The first column of Sql's rows as text, cleared first; with AddEmpty an
// empty line comes first unless the first value is itself empty.
QStringList StringsFromSql(const mrl::db::Database &db, const QString &sql, bool addEmpty);
// The distinct values of Field of Table in order (plain identifiers, quoted
// here); raises mrl::InternalError for anything else.
QStringList DistinctValues(const mrl::db::Database &db, const QString &table, const QString &field, bool addEmpty);

} // namespace tvrx
