#pragma once
// MarelCRM's export libraries: the rows of CRM_EXPORT_FILE over its add-in
// folder "exp" (AddIn/ExportManager.h), the manager made for the session's
// connection when first asked.

#include "AddIn/ExportManager.h"

#include "platform/db/Database.h"

namespace crm {

class TCrmSession;

// Registers the manager of the session's connection (once per run).
void RegisterCrmExportManager(TCrmSession &session);

// The demo company's export library: our demo library in "exp".
void ConfigureDemoCrmExports(mrl::db::Database db);
inline constexpr const char *kDemoExportLibrary = "libdemo_export.so";

} // namespace crm
