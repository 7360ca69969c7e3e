#pragma once
// Small steps on data sets and procedures shared by the windows:
//
//   if (EditDataSet(&goods)) { ...; PostDataSet(&goods); }
//   ExecStoredProc(GetFreeDatabase(), "B_ALL_CALC_ARTIC", {});

#include "platform/db/Procedure.h"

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

} // namespace tvrx
