#pragma once
// The whole run of tvrx_cs, from the application object to its end:
//
//   int main(int argc, char **argv) { return tvrx::RunClientProgram(argc, argv, version); }
//
// Whatever ends the run (the main window closed, an error at start-up), the
// session's connections are closed before the application object and Qt
// SQL go: first the main data module, then the pool's clones, MARELSCLAD,
// MARELMAIN and the local store.

#include <QString>

#include <functional>

namespace tvrx {

// The program's exit code: 0 after a normal end, 1 when the start was
// cancelled or failed.
// registerWindows registers the program's own windows with the window
// factory, after the shell's.
int RunClientProgram(int &argc, char **argv, const QString &version,
                     const std::function<void()> &registerWindows = {});

// Frees the main data module and the connection module with its
// connections, in that order. Called by RunClientProgram at the end.
void CloseSessionConnections();

} // namespace tvrx
