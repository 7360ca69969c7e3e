#pragma once
// What print forms and expressions need from the program, installed once at
// start: the engine's text callbacks, SQL() through the read-only gate, the
// dialog of INPUT and the report period of DT_STR from the global filter.

namespace tvrx {

void InstallPrintFormServices();

} // namespace tvrx
