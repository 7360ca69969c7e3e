#pragma once
// The register software's automation server as a D-Bus service: one method
// Call(position, arguments) whose arguments and answer are JSON arrays, the
// answer holding the call's out values in order. The session bus starts
// the service on the first call (D-Bus activation). Every call waits at
// most CallTimeoutMs: a server that is absent, silent or answers the wrong
// type raises mrl::Error naming the server and the call.

#include <QJsonArray>
#include <QString>

namespace cashlink {

struct TKatranBusServer {
    QString title;     // for messages: "Катран 5"
    QString service;   // "ru.marel.Katran5"
    QString path;      // "/AutoManager"
    QString interface; // "ru.marel.Katran5.IManager"
};

constexpr int KatranBusCallTimeoutMs = 5000;

// The out values of member Position called with Arguments.
QJsonArray KatranBusCall(const TKatranBusServer &server, int position, const QJsonArray &arguments,
                         int timeoutMs = KatranBusCallTimeoutMs);

} // namespace cashlink
