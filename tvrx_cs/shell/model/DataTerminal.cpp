#include "tvrx_cs/shell/model/DataTerminal.h"

#include "platform/base/Errors.h"
#include "platform/base/Folders.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <unistd.h>

namespace tvrx {

namespace {

constexpr qint64 kMaxTerminalFile = 16 * 1024 * 1024;
constexpr qint64 kMaxRequestLine = 64 * 1024;

QByteArray answer(const QJsonValue &result)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("result"), result}}).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray failure(const QString &text)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("error"), text}}).toJson(QJsonDocument::Compact) + '\n';
}

QString textArg(const QJsonArray &args, int index, const QString &method)
{
    if (index >= args.size() || !args[index].isString())
        throw mrl::Error(QStringLiteral("%1: не передан параметр %2").arg(method).arg(index + 1));
    return args[index].toString();
}

struct Caller {
    uint uid = uint(-1);
    qint64 pid = -1;
};

Caller callerOf(QLocalSocket *socket)
{
    Caller c;
#ifdef SO_PEERCRED
    ucred cred{};
    socklen_t size = sizeof cred;
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0) {
        c.uid = cred.uid;
        c.pid = cred.pid;
    }
#else
    Q_UNUSED(socket);
#endif
    return c;
}

} // namespace

QString DataTerminalSocketPath()
{
    return mrl::folders::runtimeFolder() + QStringLiteral("marel-tvrx-08583433-E070-456D-BAF5-73EB9E231884");
}

QString CheckTerminalFile(const QString &path, uint callerUid)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isAbsolute())
        throw mrl::Error(QStringLiteral("Путь к файлу должен быть полным: %1").arg(path));
    const QString real = info.canonicalFilePath();
    const QFileInfo file(real);
    if (real.isEmpty() || !file.exists())
        throw mrl::Error(QStringLiteral("Файл %1 не найден").arg(path));
    if (!file.isFile())
        throw mrl::Error(QStringLiteral("%1 не является файлом").arg(path));
    if (file.size() > kMaxTerminalFile)
        throw mrl::Error(QStringLiteral("Файл %1 слишком велик").arg(path));
    if (file.ownerId() != callerUid || !file.isReadable())
        throw mrl::Error(QStringLiteral("Файл %1 не принадлежит пользователю программы").arg(path));
    return real;
}

QByteArray HandleTerminalRequest(TAUnitechImpl &impl, const QByteArray &line, uint callerUid, qint64 callerPid,
                                 const std::function<void(const QString &)> &log)
{
    QString method = QStringLiteral("?");
    const auto record = [&](const QString &outcome) {
        if (log)
            log(QStringLiteral("%1\tpid %2 uid %3\t%4\t%5")
                    .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")))
                    .arg(callerPid)
                    .arg(callerUid)
                    .arg(method, outcome));
    };
    try {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            throw mrl::Error(QStringLiteral("Запрос не разобран: %1").arg(error.errorString()));
        method = doc.object().value(QStringLiteral("method")).toString();
        const QJsonArray args = doc.object().value(QStringLiteral("args")).toArray();
        QByteArray reply;
        if (method == QLatin1String("NewIncomingInvoice")) {
            reply = answer(impl.NewIncomingInvoice(CheckTerminalFile(textArg(args, 0, method), callerUid)));
        } else if (method == QLatin1String("FixRealPlacement")) {
            reply = answer(impl.FixRealPlacement(textArg(args, 0, method), textArg(args, 1, method)));
        } else if (method == QLatin1String("FixInternalMove")) {
            reply = answer(impl.FixInternalMove(textArg(args, 0, method)));
        } else if (method == QLatin1String("PrintInvoice")) {
            if (args.isEmpty() || !args[0].isDouble())
                throw mrl::Error(QStringLiteral("PrintInvoice: не передан номер документа"));
            impl.PrintDocument(args[0].toInt(), true);
            reply = answer(true);
        } else if (method == QLatin1String("GetState")) {
            reply = answer(0);
        } else {
            throw mrl::Error(QStringLiteral("Неизвестная операция: %1").arg(method));
        }
        record(QStringLiteral("выполнено"));
        return reply;
    } catch (const mrl::Error &e) {
        record(QStringLiteral("ошибка: ") + e.message());
        return failure(e.message());
    } catch (const std::exception &e) {
        record(QStringLiteral("ошибка: ") + QString::fromUtf8(e.what()));
        return failure(QString::fromUtf8(e.what()));
    }
}

TUnitechServ::TUnitechServ(std::unique_ptr<TAUnitechImpl> impl, std::function<void(const QString &)> log)
    : m_impl(std::move(impl)), m_log(std::move(log))
{
}

TUnitechServ::~TUnitechServ()
{
    Revoke();
}

bool TUnitechServ::Register()
{
    if (m_server)
        return true;
    m_server = new QLocalServer(this);
    // Only the user may connect: the socket file gets mode 0700.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    {
        // A live socket belongs to another copy of the program: leave it.
        QLocalSocket probe;
        probe.connectToServer(DataTerminalSocketPath());
        if (probe.waitForConnected(200)) {
            if (m_log)
                m_log(QStringLiteral("Объект терминалов сбора данных уже зарегистрирован другой копией программы"));
            delete m_server;
            m_server = nullptr;
            return false;
        }
    }
    QLocalServer::removeServer(DataTerminalSocketPath()); // a socket left by a crashed run
    if (!m_server->listen(DataTerminalSocketPath())) {
        if (m_log)
            m_log(QStringLiteral("Объект терминалов сбора данных не зарегистрирован: ") + m_server->errorString());
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &TUnitechServ::takeConnection);
    return true;
}

void TUnitechServ::Revoke()
{
    if (!m_server)
        return;
    for (QLocalSocket *socket : m_server->findChildren<QLocalSocket *>())
        socket->abort();
    m_server->close();
    delete m_server;
    m_server = nullptr;
}

QString TUnitechServ::ServerPath() const
{
    return m_server ? m_server->fullServerName() : QString();
}

void TUnitechServ::takeConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (callerOf(socket).uid != uint(::getuid())) {
            if (m_log)
                m_log(QStringLiteral("Отказано чужому процессу pid %1").arg(callerOf(socket).pid));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequests(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void TUnitechServ::readRequests(QLocalSocket *socket)
{
    const Caller caller = callerOf(socket);
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine(kMaxRequestLine);
        socket->write(HandleTerminalRequest(*m_impl, line.trimmed(), caller.uid, caller.pid, m_log));
    }
    if (socket->bytesAvailable() > kMaxRequestLine) {
        socket->write(failure(QStringLiteral("Слишком длинный запрос")));
        socket->disconnectFromServer();
    }
}

} // namespace tvrx
