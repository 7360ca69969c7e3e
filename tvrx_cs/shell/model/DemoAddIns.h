#pragma once
// The add-ins configured in the demo company: the example library's
// processing of the payment register (AddIn/example), which scripts/run.sh
// puts into the program's add-in folder.

#include "platform/db/Database.h"

#include <QString>

namespace tvrx {

// The example library as the demo workstation finds it in scripts/.
extern const QString kDemoAddInLibrary; // "libexample_addin.so"

// Stores the configuration of the demo's add-ins (replacing any).
void ConfigureDemoAddIns(mrl::db::Database db);

} // namespace tvrx
