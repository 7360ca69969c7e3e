#pragma once
// What print forms and expressions need from the program, installed once at
// start: the engine's text callbacks, SQL() through the read-only gate, the
// dialog of INPUT, the report period of DT_STR from the global filter, and
// the objects DOC and FUNC of scripted print forms.

namespace tvrx {

void InstallPrintFormServices();

} // namespace tvrx
