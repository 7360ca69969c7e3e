#pragma once
// Programs this run starts that end with it. A bound program is a child of
// the run, started by an argument list (never a shell string): when the run
// ends (the application's aboutToQuit), each one still running is asked to
// end (SIGTERM), given a grace time to finish the work in hand, and killed
// after it; should the run die first, the system sends the child SIGTERM.
//
//   QString error;
//   if (!mrl::base::StartBoundProgram(folder + "mardts", {}, folder, &error))
//       ...
//
// A program started so calls QuitOnTerminate once its application exists:
// SIGTERM then ends its event loop after the event in hand instead of
// killing it in the middle.

#include <QString>
#include <QStringList>

namespace mrl::base {

inline constexpr int BoundProgramGraceMs = 10000;

// Starts Program with Arguments in Folder, bound to this run. False with the
// reason in Error when it cannot be started.
bool StartBoundProgram(const QString &program, const QStringList &arguments, const QString &folder,
                       QString *error = nullptr, qint64 *pid = nullptr);
// Ends the bound programs still running, as the run's end does: SIGTERM,
// GraceMs for all of them to end, then SIGKILL.
void EndBoundPrograms(int graceMs = BoundProgramGraceMs);
// The bound programs still running.
int RunningBoundPrograms();

// SIGTERM quits the application's event loop instead of ending the process
// at once. Call once, after the application object is made.
void QuitOnTerminate();

} // namespace mrl::base
