#pragma once
// The messages a server sends beside a statement's result (PostgreSQL's
// NOTICE, WARNING, INFO from RAISE or from the server itself), handed to the
// caller while a statement runs:
//
//   ServerMessages hear(db, [&](const ServerMessage &m) { lines << m.text; });
//   db.execScript(text);
//
// Without such a receiver they are dropped. SQLite sends none.

#include "platform/db/Database.h"

#include <QString>

#include <functional>

namespace mrl::db {

struct ServerMessage {
    QString severity; // as the server names it: "NOTICE", "WARNING" ...
    QString sqlState; // five characters, "00000" for a plain notice
    QString text;
};

// Receives the messages of Db's connection for the object's life.
class ServerMessages {
public:
    using Receiver = std::function<void(const ServerMessage &)>;
    ServerMessages(Database db, Receiver receiver);
    ~ServerMessages();
    ServerMessages(const ServerMessages &) = delete;
    ServerMessages &operator=(const ServerMessages &) = delete;

    const Receiver &receiver() const { return m_receiver; }

private:
    Database m_db;
    Receiver m_receiver;
    void *m_conn = nullptr;
    void *m_previous = nullptr;
};

} // namespace mrl::db
