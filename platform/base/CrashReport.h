#pragma once
// The fault report: when the program dies of SIGSEGV, SIGBUS, SIGILL or
// SIGFPE, a handler on a stack of its own writes what happened and the call
// stack at the fault to standard error and to a file, then lets the signal
// end the program as it would have. A fault cannot be turned into an
// exception safely, so none is; C++ exceptions are not touched.
//
//   mrl::InstallCrashReport(settingsFolder + "/maradmin-crash.txt");
//
// The report:
//
//   Access violation at address 000055d4c1f0a123. Access of address 0000000000000000
//   Call stack:
//   Address<TAB><TAB>Frame<TAB><TAB>Logical addr<TAB>Module
//   <empty line>
//   000055d4c1f0a123<TAB>00007ffd5a8c1e40<TAB>0002:00001123<TAB>/opt/marel/maradmin
//
// ("Signal 11 sent by process 1234 at address …" when another process sent
// it), one line per frame, at most 20: the code address, the frame's address
// (its canonical frame address), the loadable segment of the module that
// holds the code (from 1, in program-header order) with the offset in it,
// and the module's file. Lines end CR LF. The walk stops at the first
// address no loaded module holds.

#include <QString>

namespace mrl {

inline constexpr int kCrashReportFrames = 20;

// Installs the handler for the whole run (again: only the file changes).
// ReportFile empty: standard error alone. The file is replaced by each
// report and readable by its owner alone.
void InstallCrashReport(const QString &reportFile);

} // namespace mrl
