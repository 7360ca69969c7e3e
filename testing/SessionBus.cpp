/*
 * Starts a dbus-daemon on a socket in a temporary folder and points this process at it through the
 * environment. One static object holds the daemon, its folder and the data path until the process
 * exits. The daemon's environment has to be complete before it starts, as the services it
 * activates inherit it.
 */
#include "testing/SessionBus.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace marel::testing {

namespace {

// The destructor's body runs before the members go, so the daemon has been killed and waited for
// before its folder is removed.
struct TestBusDaemon {
    QTemporaryDir dir;
    QProcess daemon;
    QString data;
    ~TestBusDaemon()
    {
        daemon.kill();
        daemon.waitForFinished(3000);
    }
};

} // namespace

QString SessionBus(const QMap<QString, QString> &services)
{
    // Set only after a complete start: a failed call leaves it empty and the next one tries again.
    // Once it is set, the services argument is ignored.
    static std::unique_ptr<TestBusDaemon> bus;
    if (bus)
        return bus->data;
    auto made = std::make_unique<TestBusDaemon>();
    const QDir root(made->dir.path());
    // The session configuration's service folders include $XDG_DATA_HOME/dbus-1/services.
    root.mkpath(QStringLiteral("dbus-1/services"));
    root.mkpath(QStringLiteral("data"));
    made->data = root.filePath(QStringLiteral("data"));
    for (auto it = services.begin(); it != services.end(); ++it) {
        QFile f(root.filePath(QStringLiteral("dbus-1/services/") + it.key() + QStringLiteral(".service")));
        // The comma operator records the failure and then returns the empty string; leaving here
        // also destroys the half-made bus.
        if (!f.open(QIODevice::WriteOnly))
            return ADD_FAILURE() << "service file", QString();
        f.write(QStringLiteral("[D-BUS Service]\nName=%1\nExec=%2\n").arg(it.key(), it.value()).toUtf8());
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MAREL_KATRAN_DATA"), made->data);
    env.insert(QStringLiteral("XDG_DATA_HOME"), root.path());
    made->daemon.setProcessEnvironment(env);
    // With --nofork the daemon stays our direct child, so killing the QProcess reaches it.
    made->daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--address=unix:path=") + root.filePath(QStringLiteral("bus")),
                        QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    if (!made->daemon.waitForStarted(10000) || !made->daemon.waitForReadyRead(10000))
        return ADD_FAILURE() << "dbus-daemon did not start", QString();
    // The printed address is used rather than the one passed in, since the daemon adds its guid to
    // it.
    const QByteArray address = made->daemon.readLine().trimmed();
    if (address.isEmpty())
        return ADD_FAILURE() << "dbus-daemon gave no address", QString();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    bus = std::move(made);
    return bus->data;
}

} // namespace marel::testing
