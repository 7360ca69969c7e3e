// marel_procd: the procedure server of a company database on PostgreSQL.
// The workstations whose marel.ini names it ([SERVER] PROCEDURE SERVER)
// send it their stored-procedure calls over a Unix socket:
//
//   marel_procd --socket PATH --host HOST [--port PORT] --database NAME --login ROLE
//               [--password-file FILE] [--workers N] [--max-connections N]
//               [--max-unauthenticated N] [--auth-timeout SECONDS]
//               [--idle-timeout SECONDS] [--max-request BYTES]
//
// --tls-listen HOST:PORT --tls-certificate FILE --tls-key FILE listens for
// TLS over TCP too (or instead of the socket): the certificate the
// workstations pin by its SHA-256 (scripts/marel-procd-certificate.sh makes
// both and prints it); the key file must be its owner's alone.
//
// --any-database instead of --database serves every database of the server,
// each session the one its client names (the test command's server).
//
// The pool's role logs in with the password of FILE (readable by its owner
// alone) or of the environment variable MAREL_PROCD_PASSWORD, never one
// given on the command line. The first line on standard output is
// "listening on PATH" (then "listening on tls:HOST:PORT"); sessions refused or ended are logged on standard
// error, passwords never.

#include "server/ProcedureRegistry.h"
#include "server/daemon/ProcServer.h"

#include "platform/base/Errors.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <optional>

#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &c, 1);
}

// A file only its owner may read or write.
bool ownerOnly(const QString &file)
{
    return !(QFile(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                           | QFileDevice::WriteOther));
}

// The password of the pool's role; nullopt with a line on standard error.
std::optional<QString> poolPassword(const QString &file)
{
    if (file.isEmpty()) {
        const QByteArray env = qgetenv("MAREL_PROCD_PASSWORD");
        if (env.isEmpty()) {
            std::fprintf(stderr, "marel_procd: no password: --password-file or MAREL_PROCD_PASSWORD\n");
            return std::nullopt;
        }
        return QString::fromUtf8(env);
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "marel_procd: cannot read %s: %s\n", qPrintable(file), qPrintable(f.errorString()));
        return std::nullopt;
    }
    if (!ownerOnly(file)) {
        std::fprintf(stderr, "marel_procd: %s may be read by others: chmod 600 it\n", qPrintable(file));
        return std::nullopt;
    }
    QByteArray text = f.read(4096);
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    return QString::fromUtf8(text);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("marel_procd"));

    srv::procd::ServerSettings settings;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Runs the stored procedures of a company database."));
    parser.addHelpOption();
    const auto option = [&parser](const char *name, const char *help, const QString &fallback = QString()) {
        QCommandLineOption o(QString::fromLatin1(name), QString::fromLatin1(help), QStringLiteral("value"), fallback);
        parser.addOption(o);
        return o;
    };
    const auto socketOption = option("socket", "Unix socket to listen on.");
    const auto hostOption = option("host", "PostgreSQL server host (or its socket folder).", QStringLiteral("localhost"));
    const auto portOption = option("port", "PostgreSQL server port.", QStringLiteral("5432"));
    const auto databaseOption = option("database", "Company database.");
    const QCommandLineOption anyDatabaseOption(QStringLiteral("any-database"),
                                               QStringLiteral("Serve every database of the server."));
    parser.addOption(anyDatabaseOption);
    const auto loginOption = option("login", "Role of the pool.");
    const auto passwordFileOption = option("password-file", "File with the role's password.");
    const auto tlsListenOption = option("tls-listen", "Address and port for TLS over TCP (HOST:PORT).");
    const auto tlsCertificateOption = option("tls-certificate", "The server's certificate (PEM).");
    const auto tlsKeyOption = option("tls-key", "The certificate's private key (PEM, its owner's alone).");
    const auto workersOption = option("workers", "Connections of the pool.", QString::number(settings.workers));
    const auto maxConnectionsOption =
        option("max-connections", "Sessions at most.", QString::number(settings.maxConnections));
    const auto maxUnauthOption = option("max-unauthenticated", "Sessions not yet logged in at most per peer.",
                                        QString::number(settings.maxUnauthenticatedPerPeer));
    const auto authTimeoutOption =
        option("auth-timeout", "Seconds to log in.", QString::number(settings.authTimeoutMs / 1000));
    const auto idleTimeoutOption = option("idle-timeout", "Seconds a session may wait between requests, 0 for no limit.",
                                          QString::number(settings.idleTimeoutMs / 1000));
    const auto maxRequestOption =
        option("max-request", "Bytes of a request at most.", QString::number(settings.maxRequest));
    parser.process(app);

    const auto number = [&parser](const QCommandLineOption &o, long long low, long long high, long long &out) {
        bool ok = false;
        out = parser.value(o).toLongLong(&ok);
        return ok && out >= low && out <= high;
    };
    long long port = 0, workers = 0, maxConnections = 0, maxUnauth = 0, authTimeout = 0, idleTimeout = 0,
              maxRequest = 0;
    const bool anyDatabase = parser.isSet(anyDatabaseOption);
    const QString tlsListen = parser.value(tlsListenOption);
    const qsizetype colon = tlsListen.lastIndexOf(u':');
    bool tlsPortOk = tlsListen.isEmpty();
    const int tlsPort = colon > 0 ? tlsListen.mid(colon + 1).toInt(&tlsPortOk) : 0;
    if (!tlsListen.isEmpty()
        && (!tlsPortOk || tlsPort < 0 || tlsPort > 65535 || parser.value(tlsCertificateOption).isEmpty()
            || parser.value(tlsKeyOption).isEmpty() || !ownerOnly(parser.value(tlsKeyOption)))) {
        std::fprintf(stderr, "marel_procd: --tls-listen HOST:PORT needs --tls-certificate and --tls-key (chmod 600)\n");
        return 2;
    }
    if ((parser.value(socketOption).isEmpty() && tlsListen.isEmpty()) || parser.value(databaseOption).isEmpty() == !anyDatabase
        || parser.value(loginOption).isEmpty() || !number(portOption, 1, 65535, port)
        || !number(workersOption, 1, 256, workers) || !number(maxConnectionsOption, 1, 100000, maxConnections)
        || !number(maxUnauthOption, 1, 10000, maxUnauth) || !number(authTimeoutOption, 1, 3600, authTimeout)
        || !number(idleTimeoutOption, 0, 7 * 24 * 3600, idleTimeout)
        || !number(maxRequestOption, 1024, mrl::db::wire::MaxReply, maxRequest)) {
        std::fprintf(stderr, "marel_procd: --socket, --database (or --any-database) and --login are needed; a number is out of range\n");
        return 2;
    }
    const std::optional<QString> password = poolPassword(parser.value(passwordFileOption));
    if (!password)
        return 2;

    settings.socketPath = parser.value(socketOption);
    if (!tlsListen.isEmpty()) {
        settings.tlsAddress = tlsListen.left(colon);
        settings.tlsPort = tlsPort;
        settings.tlsCertificate = parser.value(tlsCertificateOption);
        settings.tlsKey = parser.value(tlsKeyOption);
    }
    settings.database.engine = mrl::db::Engine::PostgreSQL;
    settings.database.host = parser.value(hostOption);
    settings.database.port = int(port);
    settings.database.database = parser.value(databaseOption);
    settings.database.user = parser.value(loginOption);
    settings.database.password = *password;
    settings.workers = int(workers);
    settings.maxConnections = int(maxConnections);
    settings.maxUnauthenticatedPerPeer = int(maxUnauth);
    settings.authTimeoutMs = int(authTimeout * 1000);
    settings.idleTimeoutMs = int(idleTimeout * 1000);
    settings.maxRequest = quint32(maxRequest);

    // A workstation that goes away mid-write must not end the server.
    std::signal(SIGPIPE, SIG_IGN);
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return 1;
    QSocketNotifier notifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);

    srv::installProcedures();
    int result = 0;
    {
        srv::procd::ProcServer server(settings);
        try {
            server.start();
        } catch (const mrl::Error &e) {
            std::fprintf(stderr, "marel_procd: %s\n", qPrintable(e.message()));
            return 1;
        }
        if (!settings.socketPath.isEmpty())
            std::printf("listening on %s\n", qPrintable(settings.socketPath));
        if (!settings.tlsAddress.isEmpty())
            std::printf("listening on tls:%s:%d\n", qPrintable(settings.tlsAddress), server.tlsPort());
        std::fflush(stdout);
        result = app.exec();
    }
    return result;
}
