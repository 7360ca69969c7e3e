#pragma once
// The register software's automation server as a D-Bus service: one method
// Call(position, arguments) whose arguments and answer are JSON arrays, the
// answer holding the call's out values in order. The session bus starts
// the service on the first call (D-Bus activation). Every call waits at
// most CallTimeoutMs: a server that is absent, silent or answers the wrong
// type raises mrl::Error naming the server and the call.

#include "platform/db/Money.h"

#include <QJsonArray>
#include <QString>

#include <cstdint>
#include <functional>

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

// One server's calls with their single out value checked by type: a value
// of another type raises mrl::Error naming the server and the member.
class TKatranAutomation {
public:
    explicit TKatranAutomation(TKatranBusServer server) : m_server(std::move(server)) {}
    // Created runs once, when a call first gets the server's answer: the
    // bus has then started the server for this object.
    void SetOnCreated(std::function<void()> created) { m_onCreated = std::move(created); }
    QJsonArray call(int position, const QJsonArray &arguments = {}) const;
    bool outBool(int position, const QJsonArray &arguments = {}) const;
    double outDouble(int position, const QJsonArray &arguments = {}) const;
    int outInt(int position, const QJsonArray &arguments = {}) const;
    // A Double member as money with the signs it allows: × 10 000, rounded;
    // a value that is no sum raises mrl::Error naming server, member and why.
    std::int64_t outCurrency(int position, mrl::db::Sign sign) const;
    // A Double member as a quantity with the signs it allows, checked alike.
    double outQuantity(int position, mrl::db::Sign sign) const;
    QString outText(int position) const;

private:
    [[noreturn]] void wrongType(int position) const;
    double checked(int position, const mrl::db::CheckedNumber &value, double given) const;
    QJsonValue single(int position, const QJsonArray &arguments) const;
    TKatranBusServer m_server;
    std::function<void()> m_onCreated;
    mutable bool m_created = false;
};

} // namespace cashlink
