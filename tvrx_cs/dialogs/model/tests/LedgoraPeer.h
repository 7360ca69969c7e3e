#pragma once
// A D-Bus bus of the test's own (a dbus-daemon with its own configuration
// and address, never the user's session bus) and on it a stand-in for the
// Ledgora accounting program written with python3-dbus: it owns
// "Ledgora.TvrxService", makes import services and writes down every call
// it answers. A login with the password "refuse" is refused.
//
//   PrivateBus bus;
//   if (!bus.start()) GTEST_SKIP() << bus.error();
//   LedgoraPeer peer(bus);
//   peer.start();
//   ... peer.calls()  // "CreateImportService user db login secret", "AddNakl 5", ...

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace ledgora_testing {

class PrivateBus {
public:
    PrivateBus() = default;
    ~PrivateBus();
    // False (see error()) when no dbus-daemon could be started.
    bool start();
    QString error() const { return m_error; }
    QString address() const { return m_address; }
    // A connection of this test to the bus.
    QDBusConnection connection() const;

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address, m_error;
};

class LedgoraPeer {
public:
    explicit LedgoraPeer(const PrivateBus &bus) : m_bus(bus) {}
    ~LedgoraPeer();
    // False (see error()) when python3-dbus is missing or the name could not be owned.
    bool start();
    // Ends the peer, as when the accounting program is closed.
    void stop();
    QString error() const { return m_error; }
    // The calls answered since the first start, in order.
    QStringList calls() const;

private:
    const PrivateBus &m_bus;
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_error;
};

} // namespace ledgora_testing
