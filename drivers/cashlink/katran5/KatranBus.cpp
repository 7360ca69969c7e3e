/*
 * Sends a call, given by its position number, to a server on the session bus and returns its JSON
 * array, or raises mrl::Error with a message naming the server. TKatranAutomation builds on this:
 * call notes the first answer, single insists on exactly one value, and the typed readers check
 * its kind before converting it. Money and quantities pass a further check of the number itself.
 * Nothing is retried.
 */
#include "drivers/cashlink/katran5/KatranBus.h"

#include "platform/base/Errors.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QJsonDocument>

#include <cmath>

namespace cashlink {

QJsonArray KatranBusCall(const TKatranBusServer &server, int position, const QJsonArray &arguments, int timeoutMs)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        throw mrl::Error(QStringLiteral("Сервер %1: нет связи с сеансовой шиной D-Bus (%2)")
                             .arg(server.title, bus.lastError().message()));
    QDBusMessage call = QDBusMessage::createMethodCall(server.service, server.path, server.interface,
                                                       QStringLiteral("Call"));
    // The arguments travel as one compact JSON string: position 14 with the argument 7 is sent as
    // 14 and "[7]", and a call without arguments sends "[]".
    call << position << QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact));
    // Blocks the calling thread, without running its event loop, until the reply or the timeout.
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        const QDBusError error(reply);
        // A missing reply gets its own message with the wait in seconds; dividing by 1000.0 keeps
        // fractions, so 1500 ms reads 1.5. The server may still have carried out the call.
        if (error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout ||
            error.type() == QDBusError::TimedOut)
            throw mrl::Error(QStringLiteral("Сервер %1 не ответил за %2 с на вызов %3")
                                 .arg(server.title)
                                 .arg(timeoutMs / 1000.0)
                                 .arg(position));
        throw mrl::Error(QStringLiteral("Сервер %1 (%2) не выполнил вызов %3: %4")
                             .arg(server.title, server.service)
                             .arg(position)
                             .arg(error.message()));
    }
    const QList<QVariant> values = reply.arguments();
    QJsonParseError parse{};
    // Anything but a single string gives a null document, as does malformed JSON, so all these
    // cases end in the one error below.
    const QJsonDocument answer = values.size() == 1 && values[0].typeId() == QMetaType::QString
                                     ? QJsonDocument::fromJson(values[0].toString().toUtf8(), &parse)
                                     : QJsonDocument();
    // An empty array passes, which calls without out values rely on.
    if (!answer.isArray())
        throw mrl::Error(QStringLiteral("Сервер %1 ответил на вызов %2 значением неверного типа")
                             .arg(server.title)
                             .arg(position));
    return answer.array();
}

QJsonArray TKatranAutomation::call(int position, const QJsonArray &arguments) const
{
    // If this raises, m_created stays false and a later successful call can still run the
    // callback.
    QJsonArray out = KatranBusCall(m_server, position, arguments);
    if (!m_created) {
        // Set before the callback, so a callback that itself calls the server does not start it
        // again.
        m_created = true;
        if (m_onCreated)
            m_onCreated();
    }
    return out;
}

void TKatranAutomation::wrongType(int position) const
{
    throw mrl::Error(
        QStringLiteral("Сервер %1 ответил на вызов %2 значением неверного типа").arg(m_server.title).arg(position));
}

QJsonValue TKatranAutomation::single(int position, const QJsonArray &arguments) const
{
    const QJsonArray out = call(position, arguments);
    // Both an empty answer and one with several values are refused.
    if (out.size() != 1)
        wrongType(position);
    return out[0];
}

bool TKatranAutomation::outBool(int position, const QJsonArray &arguments) const
{
    const QJsonValue v = single(position, arguments);
    // No conversion: a 1 or the string "true" raises too.
    if (!v.isBool())
        wrongType(position);
    return v.toBool();
}

double TKatranAutomation::outDouble(int position, const QJsonArray &arguments) const
{
    const QJsonValue v = single(position, arguments);
    if (!v.isDouble())
        wrongType(position);
    return v.toDouble();
}

int TKatranAutomation::outInt(int position, const QJsonArray &arguments) const
{
    const QJsonValue v = single(position, arguments);
    // JSON has one number type, so wholeness is tested by value: 12.0 passes as 12, while 12.5
    // raises.
    if (!v.isDouble() || v.toDouble() != std::floor(v.toDouble()))
        wrongType(position);
    return v.toInt();
}

// Returns the number held by the check's result; given serves only the message, shown with up to
// 15 significant digits.
double TKatranAutomation::checked(int position, const mrl::db::CheckedNumber &value, double given) const
{
    if (!value)
        throw mrl::Error(QStringLiteral("Сервер %1 ответил на вызов %2 значением «%3»: %4")
                             .arg(m_server.title)
                             .arg(position)
                             .arg(QString::number(given, 'g', 15), value.why()));
    return value.value;
}

std::int64_t TKatranAutomation::outCurrency(int position, mrl::db::Sign sign) const
{
    const double v = outDouble(position);
    // The check comes before scaling. 12.34 becomes 123400, and rounding rather than truncating
    // keeps a product just below a whole unit from losing one.
    return std::llround(checked(position, mrl::db::OutsideMoney(v, sign), v) * 10000.0);
}

double TKatranAutomation::outQuantity(int position, mrl::db::Sign sign) const
{
    const double v = outDouble(position);
    return checked(position, mrl::db::OutsideQuantity(v, sign), v);
}

QString TKatranAutomation::outText(int position) const
{
    const QJsonValue v = single(position, {});
    // An empty string is accepted, a JSON null is not.
    if (!v.isString())
        wrongType(position);
    return v.toString();
}

} // namespace cashlink
