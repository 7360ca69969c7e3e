// The exports of libMarSetup.so: each turns its UTF-8 texts into a call of
// the process's one setup session.

#include "setup/MarSetup.h"
#include "setup/SetupSession.h"

#include <QCoreApplication>

#include <dlfcn.h>

#include <cstdlib>

namespace {

// The database layer's drivers are Qt plugins, which need an application
// object; an installer that is no Qt program has none.
void marSetupEnsureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "libMarSetup";
    static char *argv[] = {name, nullptr};
    // Lives as long as the process: Qt keeps pointers to it.
    new QCoreApplication(argc, argv);
}

QString marSetupLibraryPath()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void *>(&SetupConnect), &info) != 0 && info.dli_fname)
        return QString::fromLocal8Bit(info.dli_fname);
    return QStringLiteral("libMarSetup.so");
}

setup::SetupSession *g_marSetupSession = nullptr;

setup::SetupSession &marSetupSession()
{
    marSetupEnsureApplication();
    if (!g_marSetupSession)
        g_marSetupSession = new setup::SetupSession(setup::SetupLog(marSetupLibraryPath()));
    return *g_marSetupSession;
}

QString marSetupText(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// The job and its connections go before Qt's own globals do, at the
// library's unloading or the process's end alike.
void marSetupRelease()
{
    delete g_marSetupSession;
    g_marSetupSession = nullptr;
}

// A failure to write the log fails the export too; nothing may escape into
// the installer.
template <typename Work>
unsigned char marSetupCall(Work work)
{
    unsigned char result = 0;
    try {
        result = work(marSetupSession()) ? 1 : 0;
    } catch (...) {
        result = 0;
    }
    // Handlers run newest first: one registered after the call's work
    // runs before whatever Qt set up for that work is torn down. The first
    // to run releases the job; the others find nothing.
    std::atexit(marSetupRelease);
    return result;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) unsigned char SetupConnect(const char *server, const char *login,
                                                                  const char *password)
{
    return marSetupCall([&](setup::SetupSession &s) {
        return s.SetupConnect(marSetupText(server), marSetupText(login), marSetupText(password));
    });
}

__attribute__((visibility("default"))) unsigned char MakeDB2(const char *database, const char *script)
{
    return marSetupCall([&](setup::SetupSession &s) { return s.MakeDB2(marSetupText(database), marSetupText(script)); });
}

__attribute__((visibility("default"))) unsigned char DBUpdate(const char *database, const char *script)
{
    return marSetupCall([&](setup::SetupSession &s) { return s.DBUpdate(marSetupText(database), marSetupText(script)); });
}

__attribute__((visibility("default"))) unsigned char RestoreS(const char *database, const char *file)
{
    return marSetupCall([&](setup::SetupSession &s) { return s.Restore(marSetupText(database), marSetupText(file)); });
}

__attribute__((visibility("default"))) unsigned char RestoreB(const char *database, const char *file)
{
    return RestoreS(database, file);
}

} // extern "C"
