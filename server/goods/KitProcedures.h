#pragma once
// The writes of the kit reference (SCL_CMPL): a goods row added, a row's
// quantity and warehouse, a row or a whole kit deleted, a kit renamed or
// copied. Each is one transaction and is refused to a login without the
// program function "corr_scl_cmpl"; a list of warehouses ("str_id", ids
// between commas, empty for all) bounds what a delete or a rename touches.

#include <QString>

#include <functional>

namespace srv {

class ProcedureRegistry;

// The name of a copy of Name in a column of Length characters, Taken
// telling the names in use: "#" appended while taken; once the name
// reaches 30 characters "&", then "&2", "&3", ... until one is free.
QString KitCopyName(const QString &name, int length, const std::function<bool(const QString &)> &taken);

void RegisterKitProcedures(ProcedureRegistry &registry);

} // namespace srv
