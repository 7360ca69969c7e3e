/*
 * Puts a notice receiver on the libpq connection under a Qt database and passes each message to
 * the caller's function. The constructor installs it and keeps the previous one, which the
 * destructor puts back.
 */
#include "platform/db/ServerMessages.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

namespace mrl::db {

namespace {

void receiveServerMessage(void *arg, const PGresult *result)
{
    // The pointer is the ServerMessages object given at registration, so that object must stay at
    // its address while registered.
    const auto *self = static_cast<const ServerMessages *>(arg);
    const auto field = [result](int code) { return QString::fromUtf8(PQresultErrorField(result, code)); };
    ServerMessage m;
    m.severity = field(PG_DIAG_SEVERITY_NONLOCALIZED);
    // A server that does not send the nonlocalized severity leaves it empty; the localized one is
    // used then.
    if (m.severity.isEmpty())
        m.severity = field(PG_DIAG_SEVERITY);
    m.sqlState = field(PG_DIAG_SQLSTATE);
    m.text = field(PG_DIAG_MESSAGE_PRIMARY);
    self->receiver()(m);
}

} // namespace

ServerMessages::ServerMessages(Database db, Receiver receiver) : m_db(std::move(db)), m_receiver(std::move(receiver))
{
    if (m_db.engine() != Engine::PostgreSQL)
        return;
    const QVariant handle = m_db.qtDatabase().driver()->handle();
    // The handle is cast to a raw pointer below, so its type name must match first.
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return;
    auto *conn = *static_cast<PGconn *const *>(handle.constData());
    m_conn = conn;
    m_previous = reinterpret_cast<void *>(PQsetNoticeReceiver(conn, receiveServerMessage, this));
}

ServerMessages::~ServerMessages()
{
    // The connection may have gone meanwhile: only a live one is touched.
    // The engine's receiver is libpq's default, which takes no argument.
    if (!m_conn || m_db.isNull() || !m_db.isOpen())
        return;
    const QVariant handle = m_db.qtDatabase().driver()->handle();
    // A reopened connection has another PGconn, which never had this receiver.
    if (handle.isValid() && *static_cast<PGconn *const *>(handle.constData()) == m_conn)
        PQsetNoticeReceiver(static_cast<PGconn *>(m_conn), reinterpret_cast<PQnoticeReceiver>(m_previous), nullptr);
}

} // namespace mrl::db
