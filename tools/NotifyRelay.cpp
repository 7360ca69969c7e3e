// marel_notify_relay: the notification relay of the workstations that
// exchange change records over TCP ([NotifySrv] remotehost/remoteport of
// variraze.ini). Every frame a workstation sends goes to every other
// connected workstation, unchanged and in order. Started by hand or as a
// service:
//
//   marel_notify_relay [--listen ADDRESS] [--port PORT] [--max-clients N]
//
// Port 0 takes a free port; the chosen one is printed on the first line.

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
    parser.addOption(listenOption);
    parser.addOption(portOption);
    parser.addOption(maxClientsOption);
    parser.process(app);

    const QHostAddress address(parser.value(listenOption));
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    bool maxOk = false;
    const int maxClients = parser.value(maxClientsOption).toInt(&maxOk);
    if (address.isNull() || !portOk || port > 65535 || !maxOk || maxClients < 1) {
        std::fprintf(stderr, "marel_notify_relay: bad address, port or number of clients\n");
        return 2;
    }

    mrl::net::FrameRelay relay;
    relay.setMaxClients(maxClients);
    if (!relay.listen(address, quint16(port))) {
        std::fprintf(stderr, "marel_notify_relay: cannot listen on %s:%u: %s\n", qPrintable(address.toString()),
                     port, qPrintable(relay.errorString()));
        return 1;
    }
    std::printf("listening on %s:%u\n", qPrintable(address.toString()), relay.port());
    std::fflush(stdout);
    return app.exec();
}
