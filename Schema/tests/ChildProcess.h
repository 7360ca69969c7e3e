#pragma once
// Forked children for the tests of what must survive a killed program or a
// full disk.

#include "platform/base/Errors.h"

#include <gtest/gtest.h>

#include <QString>

#include <csignal>
#include <cstdio>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace schema::test {

// Runs Body in a forked child that ends with exit code 3 when Body
// returns; answers the child's wait status.
inline int RunInChild(const std::function<void()> &body)
{
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return -1;
    }
    if (child == 0) {
        try {
            body();
        } catch (const mrl::Error &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        }
        ::_exit(3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

inline bool KilledBySigkill(int status)
{
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Runs Body in a child whose files may grow to Room bytes; true when Body
// failed with an mrl::Error whose message contains Text.
inline bool FailsForFullDisk(rlim_t room, const QString &text, const std::function<void()> &body)
{
    const int status = RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{room, room};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            body();
        } catch (const mrl::Error &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            ::_exit(e.message().contains(text) ? 0 : 2);
        }
        ::_exit(1);
    });
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace schema::test
