#pragma once
// What the procedure server and its clients say to each other, in CBOR
// bodies of framed streams (platform/net/Frames.h). Every frame is one map:
//
//   client: {"v": 1, "op": "hello", "database": ..., "login": ..., "password": ...}
//           {"op": "call", "calls": [{"name": ..., "params": {...}[, "stop": true]
//                                     [, "failure": text]}, ...]}
//   server: {"ok": true, "v": 1}  or  {"ok": true, "results": [...]}
//           {"ok": false, "error": {"type": ..., "message": ..., ...}}
//           {"closing": "..."}  before it ends an idle session
//
// The hello comes first and carries the protocol version; the calls of one
// "call" run in one transaction on the server. Values keep their Qt type
// (int, qlonglong, double, bool, text, bytes, date, time, date-time, and
// typed nulls), so a procedure reads what it would read in-process.

#include "platform/db/Procedure.h"

#include "platform/base/Errors.h"

#include <QByteArray>
#include <QCborMap>
#include <QCborValue>

#include <exception>

namespace mrl::db::wire {

constexpr int ProtocolVersion = 1;
// The largest request the server takes unless told otherwise, and the
// largest reply either side sends or takes.
constexpr quint32 DefaultMaxRequest = 16 * 1024 * 1024;
constexpr quint32 MaxReply = 256 * 1024 * 1024;

// A frame that does not read as the protocol says.
class WireError : public mrl::Error {
public:
    using mrl::Error::Error;
};

// "Неверный кадр протокола сервера процедур: " + What.
WireError badFrame(const QString &what);

// Raises InternalError for a value of a type the protocol does not carry.
QCborValue encodeValue(const QVariant &value);
// Raises WireError.
QVariant decodeValue(const QCborValue &value);

// ReadOnlyMs >= 0: the calls run read-only, statements stopped after that
// many milliseconds (0: no limit), and are rolled back.
QCborMap encodeCalls(const QList<ProcCall> &calls, int readOnlyMs = -1);
// The request's ReadOnlyMs, -1 when the calls may write.
int readOnlyLimitOf(const QCborMap &request);
QList<ProcCall> decodeCalls(const QCborMap &request);

QCborMap encodeResult(const ProcResult &result);
ProcResult decodeResult(const QCborValue &value);

// The error a call ended with, as the client raises it again: SqlError
// (its kind and user text), mrl::Error, InternalError or mrl::Abort.
QCborMap encodeError(const std::exception &e);
[[noreturn]] void raiseError(const QCborValue &error);
// {"ok": false, "error": ...} of a Russian text.
QByteArray errorReply(const QString &message);

// The map of one frame; WireError when it is no CBOR map or has bytes after it.
QCborMap parseFrame(const QByteArray &frame);

} // namespace mrl::db::wire
