#pragma once
// Where a connection goes: the embedded engine (one SQLite file) or a
// PostgreSQL server. The login builds these from the server name, database,
// login and password of marel.ini; the pool copies them into its clones.

#include <QString>

namespace mrl::db {

enum class Engine { SQLite, PostgreSQL };

// "SQLite" or "PostgreSQL" (also usable as a test name).
QString engineName(Engine engine);

struct ConnectionParams {
    static constexpr int DefaultPostgresPort = 5432;

    Engine engine = Engine::SQLite;
    QString path;     // SQLite: the database file
    QString host;     // PostgreSQL
    int port = DefaultPostgresPort;
    QString database; // PostgreSQL: the database on the server
    QString user;
    QString password;
    // PostgreSQL: the procedure server that runs the stored procedures of
    // this database (ProcedureClient.h: "unix:" + socket path, "tls:" +
    // host:port); empty: they run in this process on the connection itself.
    QString procedureServer;
    // Seconds the connect waits: for the PostgreSQL server to answer, for a
    // SQLite file another connection holds locked; 0: the engine's own wait
    // (10 s; SQLite's busy wait).
    int connectTimeout = 0;
    // PostgreSQL, a "tls:" procedure server: the SHA-256 of the certificate
    // it must show (hex, colons and case aside).
    QString procedureServerFingerprint;
    // SQLite: create the file when it does not exist; otherwise opening a
    // missing file fails.
    bool createIfMissing = false;
    // SQLite: the file must hold this table, or the connection is refused
    // before anything is written to it (empty: any database file).
    QString requiredTable;

    // Parses the server name of marel.ini: "sqlite:" + path opens the file
    // (a relative path is taken inside BaseFolder, "\\" read as "/"); anything
    // else names a PostgreSQL server as "host" or "host:port". Raises
    // mrl::Error for an empty or malformed name.
    static ConnectionParams fromServerName(const QString &server, const QString &database,
                                           const QString &user, const QString &password,
                                           const QString &baseFolder = QString());

    // The server name as marel.ini writes it ("sqlite:/path" or "host[:port]").
    QString serverName() const;

    // The database's name among those of its server: the file's name on
    // SQLite, where a file is a database and its folder the server.
    QString databaseName() const;
    // The database Name (as databaseName() gives it) on the same server
    // with the same login: a file in the same folder on SQLite.
    ConnectionParams withDatabase(const QString &name) const;

    // For messages and logs; never contains the password.
    QString describe() const;

    bool operator==(const ConnectionParams &) const = default;
};

} // namespace mrl::db
