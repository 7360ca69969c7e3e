/*
 * Turns a server name with its database and login into connection settings, and those settings
 * back into text. A name with the sqlite prefix gives a file path, another name a PostgreSQL host
 * and port, and a malformed one raises an error before a connection is tried. The result is a
 * plain value: the remaining methods read it or return a changed copy.
 */
#include "platform/db/ConnectionParams.h"

#include "platform/base/Errors.h"

#include <QDir>
#include <QFileInfo>

namespace mrl::db {

namespace {

const QLatin1String SqlitePrefix("sqlite:");

} // namespace

QString engineName(Engine engine)
{
    return engine == Engine::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
}

ConnectionParams ConnectionParams::fromServerName(const QString &server, const QString &database,
                                                  const QString &user, const QString &password,
                                                  const QString &baseFolder)
{
    ConnectionParams p;
    p.user = user;
    p.password = password;
    const QString name = server.trimmed();
    if (name.isEmpty())
        throw Error(QStringLiteral("Не задано имя сервера базы данных"));

    // Tested before the host is parsed: "sqlite:a.db" would otherwise read as the host "sqlite"
    // with the bad port "a.db".
    if (name.startsWith(SqlitePrefix, Qt::CaseInsensitive)) {
        QString path = name.mid(SqlitePrefix.size()).trimmed();
        path.replace(u'\\', u'/');
        if (path.isEmpty())
            throw Error(QStringLiteral("В имени сервера «%1» не указан файл базы данных").arg(server));
        // With the base folder C:\app, the path data\m.db becomes C:/app/data/m.db. With no base
        // folder a relative path stays relative.
        if (QDir::isRelativePath(path) && !baseFolder.isEmpty()) {
            QString base = baseFolder;
            base.replace(u'\\', u'/');
            path = QDir(base).filePath(path);
        }
        p.engine = Engine::SQLite;
        p.path = QDir::cleanPath(path);
        p.database = database;
        return p;
    }

    p.engine = Engine::PostgreSQL;
    p.database = database.trimmed();
    QString host = name;
    // "host:port"; a bracketed IPv6 address keeps its colons.
    qsizetype colon = -1;
    if (host.startsWith(u'[')) {
        const qsizetype close = host.indexOf(u']');
        if (close < 0)
            throw Error(QStringLiteral("Неверное имя сервера базы данных «%1»").arg(server));
        // The search starts at the bracket, so the address's own colons do not count: "[::1]:5433"
        // gives host ::1 and port 5433, and "[::1]" keeps the default port.
        colon = host.indexOf(u':', close);
        const QString inner = host.mid(1, close - 1);
        if (colon > 0) {
            bool ok = false;
            p.port = host.mid(colon + 1).toInt(&ok);
            if (!ok || p.port <= 0 || p.port > 65535)
                throw Error(QStringLiteral("Неверный порт в имени сервера «%1»").arg(server));
        }
        host = inner;
    } else if ((colon = host.lastIndexOf(u':')) >= 0 && host.indexOf(u':') == colon) {
        // Reached only when the name has exactly one colon: "db:5433" is split here, while a bare
        // "::1" is taken whole as the host.
        bool ok = false;
        p.port = host.mid(colon + 1).toInt(&ok);
        if (!ok || p.port <= 0 || p.port > 65535)
            throw Error(QStringLiteral("Неверный порт в имени сервера «%1»").arg(server));
        host = host.left(colon);
    }
    host = host.trimmed();
    if (host.isEmpty() || host.contains(u' ') || host.contains(u'/') || host.contains(u'\\'))
        throw Error(QStringLiteral("Неверное имя сервера базы данных «%1»").arg(server));
    p.host = host;
    return p;
}

QString ConnectionParams::serverName() const
{
    if (engine == Engine::SQLite)
        return SqlitePrefix + path;
    // The brackets let fromServerName tell the address's colons from the one before the port.
    const QString h = host.contains(u':') ? u'[' + host + u']' : host;
    return port == DefaultPostgresPort ? h : h + u':' + QString::number(port);
}

QString ConnectionParams::databaseName() const
{
    return engine == Engine::SQLite ? QFileInfo(path).fileName() : database;
}

ConnectionParams ConnectionParams::withDatabase(const QString &name) const
{
    // Login, timeouts and the other settings travel with the copy. On SQLite only the path
    // changes: /data/a.db with the name b.db gives /data/b.db.
    ConnectionParams p = *this;
    if (engine == Engine::SQLite)
        p.path = QFileInfo(path).absoluteDir().filePath(name);
    else
        p.database = name;
    return p;
}

QString ConnectionParams::describe() const
{
    if (engine == Engine::SQLite)
        return QStringLiteral("SQLite %1%2").arg(path, user.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(user));
    return QStringLiteral("PostgreSQL %1@%2/%3").arg(user, serverName(), database);
}

} // namespace mrl::db
