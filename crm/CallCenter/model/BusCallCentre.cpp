/*
 * Talks to the call-centre program over D-Bus: commands become blocking method calls through
 * send(), and the program's signals come back through onSignal() to the handlers in m_events.
 * ConnectionExists() and CreateConnection() turn a failed call into false, while the other remote
 * calls raise mrl::Error. SetEvents() decides whether the signals are subscribed at all, and
 * FollowSession() names the session whose closing and calls are passed on.
 */
#include "crm/CallCenter/model/BusCallCentre.h"

#include "platform/base/Errors.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QObject>

namespace crm {

Q_LOGGING_CATEGORY(lcCallCentre, "marel.callcentre")

bool ParsePhoneCall(const QString &json, TPhoneCall &call, QString &why)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    // Broken JSON gives a null document, so this one test turns away both unreadable text and a
    // top-level array.
    if (!doc.isObject()) {
        why = QStringLiteral("не объект JSON");
        return false;
    }
    const QJsonObject o = doc.object();
    const QJsonValue address = o.value(QStringLiteral("requestAddress"));
    const QJsonValue type = o.value(QStringLiteral("call_type"));
    if (!address.isString()) {
        why = QStringLiteral("нет текста requestAddress");
        return false;
    }
    // toInt() gives 0 for a fraction or a number beyond int, so 2.5 is compared with 0 and
    // refused, while 3.0 equals 3 and passes.
    if (!type.isDouble() || type.toDouble() != double(type.toInt())) {
        why = QStringLiteral("нет целого call_type");
        return false;
    }
    // The caller's object is written only from here on, so a refused message leaves it as it was.
    call.requestAddress = address.toString();
    call.callType = type.toInt();
    // Optional, unlike the two fields above. Going through QVariant takes text or a number, so 42
    // becomes "42"; a missing callID becomes an empty string.
    call.callId = o.value(QStringLiteral("callID")).toVariant().toString();
    return true;
}

namespace {

class TBusCallCentre final : public QObject, public ICallCentre {
    Q_OBJECT

public:
    TBusCallCentre() : m_bus(QDBusConnection::sessionBus()) {}
    ~TBusCallCentre() override { SetEvents({}); }

    bool ConnectionExists() override
    {
        // A bus without the stand-in is a workstation without a suite.
        const QDBusMessage r = send(QStringLiteral("ConnectionExists"), {}, false);
        // An empty reply is no error: value(0) then gives an invalid QVariant, which reads as
        // false.
        return r.type() == QDBusMessage::ReplyMessage && r.arguments().value(0).toBool();
    }
    bool CreateConnection(int code) override
    {
        const QDBusMessage r = send(QStringLiteral("CreateConnection"), {code}, false);
        return r.type() == QDBusMessage::ReplyMessage && r.arguments().value(0).toBool();
    }
    void OpenConnection() override { send(QStringLiteral("OpenConnection"), {}); }
    QString AgentPhoneSession() override { return send(QStringLiteral("AgentSession"), {}).arguments().value(0).toString(); }
    void SetEvents(TCallCentreEvents events) override
    {
        const QString service = QString::fromLatin1(kCallCentreService), path = QString::fromLatin1(kCallCentrePath),
                      iface = QString::fromLatin1(kCallCentreSuite);
        // The bus is touched only when the handlers go from none to some or back. Replacing a set
        // that has callAdded with one that has only sessionClosed leaves had and has both true, so
        // the subscriptions stay and onSignal() simply finds the new handlers in m_events.
        const bool had = bool(m_events.sessionOpened) || bool(m_events.sessionClosed) || bool(m_events.callAdded);
        m_events = std::move(events);
        const bool has = bool(m_events.sessionOpened) || bool(m_events.sessionClosed) || bool(m_events.callAdded);
        if (had == has)
            return;
        for (const char *signal : {"PhoneSessionOpened", "SessionClosed", "PhoneCallAdded"}) {
            // The slot takes the whole QDBusMessage, so it can serve signals with different
            // arguments; checking them is left to onSignal().
            if (has)
                m_bus.connect(service, path, iface, QString::fromLatin1(signal), this, SLOT(onSignal(QDBusMessage)));
            else
                m_bus.disconnect(service, path, iface, QString::fromLatin1(signal), this, SLOT(onSignal(QDBusMessage)));
        }
    }
    void FollowSession(const QString &session) override { m_session = session; }
    QString CreateCampaign(const QString &name) override
    {
        return send(QStringLiteral("CreateCampaign"), {name}).arguments().value(0).toString();
    }
    QStringList CampaignDefaults() override
    {
        return send(QStringLiteral("CampaignDefaults"), {}).arguments().value(0).toStringList();
    }
    void AddCampaignElement(const QString &campaign, const QString &element) override
    {
        send(QStringLiteral("AddCampaignElement"), {campaign, element});
    }
    void AddCampaignNumber(const QString &campaign, const QString &number) override
    {
        send(QStringLiteral("AddCampaignNumber"), {campaign, number});
    }
    void SubmitCampaign(const QString &campaign) override { send(QStringLiteral("SubmitCampaign"), {campaign}); }

private slots:
    // Arguments are checked by count and type before use, and a malformed message is logged and
    // dropped. An opened session is reported whatever its id, since the receiver may not follow
    // one yet; closings and calls of other sessions are ignored without a log entry.
    void onSignal(const QDBusMessage &m)
    {
        const QVariantList a = m.arguments();
        const auto drop = [&](const QString &why) {
            qCWarning(lcCallCentre).noquote() << QStringLiteral("Сообщение колл-центра %1 отброшено: %2").arg(m.member(), why);
        };
        const auto text = [&](int i) { return i < a.size() && a[i].typeId() == QMetaType::QString; };
        if (!text(0))
            return drop(QStringLiteral("нет сеанса"));
        const QString session = a[0].toString();
        if (m.member() == QLatin1String("PhoneSessionOpened")) {
            if (m_events.sessionOpened)
                m_events.sessionOpened(session);
        } else if (m.member() == QLatin1String("SessionClosed")) {
            if (a.size() < 3 || a[1].typeId() != QMetaType::Int || !text(2))
                return drop(QStringLiteral("нет причины закрытия"));
            if (session == m_session && m_events.sessionClosed)
                m_events.sessionClosed(session, a[1].toInt(), a[2].toString());
        } else if (m.member() == QLatin1String("PhoneCallAdded")) {
            TPhoneCall call;
            QString why;
            if (!text(1))
                return drop(QStringLiteral("нет звонка"));
            // Parsed before the session is compared, so a malformed call is logged even when it
            // belongs to another session.
            if (!ParsePhoneCall(a[1].toString(), call, why))
                return drop(why);
            if (session == m_session && m_events.callAdded)
                m_events.callAdded(session, call);
        }
    }

private:
    QDBusMessage send(const QString &method, const QVariantList &args, bool raise = true)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kCallCentreService), QString::fromLatin1(kCallCentrePath),
                                                           QString::fromLatin1(kCallCentreSuite), method);
        call.setArguments(args);
        // QDBus::Block runs no event loop while waiting, so the calling thread stands still for up
        // to 5000 ms. A timeout comes back as an error message, which the type test below catches
        // like any other failure.
        const QDBusMessage r = m_bus.call(call, QDBus::Block, 5000);
        if (raise && r.type() != QDBusMessage::ReplyMessage)
            throw mrl::Error(QStringLiteral("Ошибка связи с программой колл-центра: %1").arg(r.errorMessage()));
        return r;
    }

    QDBusConnection m_bus;
    TCallCentreEvents m_events;
    QString m_session;
};

} // namespace

std::unique_ptr<ICallCentre> MakeBusCallCentre()
{
    return std::make_unique<TBusCallCentre>();
}

} // namespace crm

#include "BusCallCentre.moc"
