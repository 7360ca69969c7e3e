// The exports of libMarSetup.so: each turns its UTF-8 texts into a call of
// the process's one setup session.

#include "setup/MarSetup.h"
#include "setup/SetupSession.h"

#include <QCoreApplication>

#include <dlfcn.h>

#include <memory>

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

std::unique_ptr<setup::SetupSession> g_marSetupSession;

setup::SetupSession &marSetupSession()
{
    marSetupEnsureApplication();
    if (!g_marSetupSession)
        g_marSetupSession = std::make_unique<setup::SetupSession>(setup::SetupLog(marSetupLibraryPath()));
    return *g_marSetupSession;
}

QString marSetupText(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// A failure to write the log fails the export too; nothing may escape into
// the installer.
template <typename Work>
unsigned char marSetupCall(Work work)
{
    try {
        return work(marSetupSession()) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

// The job goes with the library: its connections close before Qt does.
__attribute__((destructor)) void marSetupUnload()
{
    g_marSetupSession.reset();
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
