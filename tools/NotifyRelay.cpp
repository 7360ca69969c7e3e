// marel_notify_relay: the notification relay of the workstations that
// exchange change records over TCP ([NotifySrv] remotehost/remoteport of
// variraze.ini). Every frame a workstation sends goes to every other
// connected workstation, unchanged and in order. Started by hand or as a
// service:
//
//   marel_notify_relay [--listen ADDRESS] [--port PORT] [--max-clients N]
//                      [--max-per-address N] [--idle-timeout SECONDS]
//
// Port 0 takes a free port; the chosen one is printed on the first line.
// Connections beyond the limits and connections silent for longer than the
// idle timeout (0: none) are closed with a line on standard error.

#include "platform/net/FrameRelay.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("marel_notify_relay"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Passes change notifications between workstations."));
    parser.addHelpOption();
    const QCommandLineOption listenOption(QStringLiteral("listen"), QStringLiteral("Address to listen on."),
                                          QStringLiteral("address"), QStringLiteral("0.0.0.0"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("TCP port (default 4567)."),
                                        QStringLiteral("port"), QStringLiteral("4567"));
    const QCommandLineOption maxClientsOption(
        QStringLiteral("max-clients"),
        QStringLiteral("Connections taken at most (default %1).").arg(mrl::net::FrameRelay::kDefaultMaxClients),
        QStringLiteral("count"), QString::number(mrl::net::FrameRelay::kDefaultMaxClients));
    const QCommandLineOption perAddressOption(
        QStringLiteral("max-per-address"),
        QStringLiteral("Connections taken at most from one address (default %1).")
            .arg(mrl::net::FrameRelay::kDefaultMaxClientsPerAddress),
        QStringLiteral("count"), QString::number(mrl::net::FrameRelay::kDefaultMaxClientsPerAddress));
    const QCommandLineOption idleOption(
        QStringLiteral("idle-timeout"),
        QStringLiteral("Seconds a connection may stay silent, 0 for no limit (default %1).")
            .arg(mrl::net::FrameRelay::kDefaultIdleTimeoutMs / 1000),
        QStringLiteral("seconds"), QString::number(mrl::net::FrameRelay::kDefaultIdleTimeoutMs / 1000));
    parser.addOption(listenOption);
    parser.addOption(portOption);
    parser.addOption(maxClientsOption);
    parser.addOption(perAddressOption);
    parser.addOption(idleOption);
    parser.process(app);

    const QHostAddress address(parser.value(listenOption));
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    bool maxOk = false;
    const int maxClients = parser.value(maxClientsOption).toInt(&maxOk);
    bool perAddressOk = false;
    const int perAddress = parser.value(perAddressOption).toInt(&perAddressOk);
    bool idleOk = false;
    const int idleSeconds = parser.value(idleOption).toInt(&idleOk);
    if (address.isNull() || !portOk || port > 65535 || !maxOk || maxClients < 1 || !perAddressOk || perAddress < 1
        || !idleOk || idleSeconds < 0 || idleSeconds > 24 * 3600) {
        std::fprintf(stderr, "marel_notify_relay: bad address, port, number of clients or idle timeout\n");
        return 2;
    }

    mrl::net::FrameRelay relay;
    relay.setMaxClients(maxClients);
    relay.setMaxClientsPerAddress(perAddress);
    relay.setIdleTimeoutMs(idleSeconds * 1000);
    if (!relay.listen(address, quint16(port))) {
        std::fprintf(stderr, "marel_notify_relay: cannot listen on %s:%u: %s\n", qPrintable(address.toString()),
                     port, qPrintable(relay.errorString()));
        return 1;
    }
    std::printf("listening on %s:%u\n", qPrintable(address.toString()), relay.port());
    std::fflush(stdout);
    return app.exec();
}
