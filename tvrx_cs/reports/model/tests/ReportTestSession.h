#pragma once
// A report's filter session in tests: the test's menu and values, every
// warehouse, the connection's dialect.

#include "tvrx_cs/registers/model/DocRegisterFilter.h"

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

} // namespace tvrx::testing
