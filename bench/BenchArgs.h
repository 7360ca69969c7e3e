#pragma once
// The start of the window benchmarks: offscreen windows unless the caller
// chose a platform, the row count of --rows=N and flags.

#include <QByteArray>
#include <QElapsedTimer>
#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace bench {

// Before the application object exists.
inline void UseOffscreenUnlessChosen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The last --rows=N of the arguments (at least 1); Fallback without one.
inline int RowsArgument(int argc, char **argv, int fallback)
{
    int rows = fallback;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--rows=", 7) == 0)
            rows = std::max(1, std::atoi(argv[i] + 7));
    return rows;
}

// Whether Flag ("--system-heap") is among the arguments.
inline bool FlagArgument(int argc, char **argv, const char *flag)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], flag) == 0)
            return true;
    return false;
}

// The value of the last --Name=VALUE ("--dump=") of the arguments; empty
// without one.
inline QByteArray TextArgument(int argc, char **argv, const char *prefix)
{
    QByteArray value;
    const std::size_t n = std::strlen(prefix);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix, n) == 0)
            value = QByteArray(argv[i] + n);
    return value;
}

// The shortest of three runs of Run, in seconds.
inline double BestOfThree(const std::function<void()> &run)
{
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

} // namespace bench
