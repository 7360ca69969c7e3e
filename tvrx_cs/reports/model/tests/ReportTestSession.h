#pragma once
// A report's filter session in tests: the test's menu and values, every
// warehouse, the connection's dialect.

#include "tvrx_cs/registers/model/DocRegisterFilter.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/db/Db.h"

namespace tvrx::testing {

inline void FillReportTestSession(TRegisterFilterSession &s, const mrl::db::Database &db, const IFilterMenu &menu,
                                  const TOtborValues &values)
{
    s.dialect = &db.dialect();
    s.menu = &menu;
    s.values = &values;
    s.allWarehouses = true;
}

// The movement filter's inputs over the test's menu and values; without all
// warehouses only Warehouses are chosen.
inline TJournalFilterInputs ReportTestInputs(const mrl::db::Database &db, const IFilterMenu &menu,
                                             const TOtborValues &values, bool all = true,
                                             const QStringList &warehouses = {})
{
    TJournalFilterInputs in;
    in.dialect = &db.dialect();
    in.menu = &menu;
    in.values = &values;
    in.allWarehouses = all;
    in.warehouseIds = warehouses;
    return in;
}

} // namespace tvrx::testing
