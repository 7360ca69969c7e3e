#pragma once
// The OLAP data modules of the session: the main window's global filter in
// force at each opening and a free pooled connection.
//
//   std::unique_ptr<TOlapDataModule> m = CreateSessionOlapDataModule("TdmCubePlat1");
//   mrl::db::ResultTable rows = m->Open();  m->Captions();

#include "tvrx_cs/printforms/olap/model/OlapDataModules.h"

namespace tvrx {

// Null for a class name that is no data module.
std::unique_ptr<TOlapDataModule> CreateSessionOlapDataModule(const QString &className);

} // namespace tvrx
