#pragma once
// The windows and operations of every subsystem of tvrx_cs, made known to
// the main window at start-up (the program's main, and the tests that run
// the whole program).

namespace tvrx {

void RegisterProgramWindows();

} // namespace tvrx
