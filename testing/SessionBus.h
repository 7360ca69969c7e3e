#pragma once
// A private D-Bus session bus for one test process: its own dbus-daemon
// with a service folder for activation, DBUS_SESSION_BUS_ADDRESS set for
// the process (Qt connects to the session bus once a process, so the bus
// lives until the process ends).
//
//   const QString data = marel::testing::SessionBus({{"ru.marel.Katran5", serverPath}});

#include <QMap>
#include <QString>

namespace marel::testing {

// Starts the bus on the first call with Services (name → executable),
// activated with MAREL_KATRAN_DATA set to the folder returned; later calls
// return the same folder. Fails the test (empty result) when the daemon
// does not start.
QString SessionBus(const QMap<QString, QString> &services);

} // namespace marel::testing
