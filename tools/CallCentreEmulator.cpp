// marel_callcentre_emulator: a stand-in of the call-centre suite on the
// session bus for the tests and the demo (service "ru.marel.CallCentre",
// object "/CallCentre"; the interfaces are described in
// crm/CallCenter/model/BusCallCentre.h). MarelCRM calls the Suite
// interface; the Control interface injects phone sessions and calls and
// reads the campaigns back. It keeps nothing on disk and ends when its bus
// goes away.
//
//   marel_callcentre_emulator [--open-session]

#include "crm/CallCenter/model/BusCallCentre.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTimer>

#include <cstdio>

namespace {

// Keeps the state of a pretended call centre in one CallCentre object and offers it on the bus
// through two adaptors attached to that object. Control changes the state and emits the signals of
// Suite, so a client hears them on the interface it normally uses. A campaign is created, filled
// and then submitted, after which Suite refuses further changes to it. main attaches both
// adaptors, registers the object and then the service name, and runs until Quit is called or the
// bus connection is lost.
struct Campaign {
    QString id, name;
    QStringList elements, numbers;
    bool submitted = false;
};

class CallCentre : public QObject {
    Q_OBJECT

public:
    bool configured = true;
    bool entryMade = false;
    // Only counts up, so the identifier of a closed session is not given out again.
    int sessions = 0;
    // The session opened last, empty when there is none.
    QString session;
    QStringList defaults{QStringLiteral("Очередь исходящих"), QStringLiteral("1"), QStringLiteral("Оператор"),
                         QStringLiteral("2")};
    QList<Campaign> campaigns;

    // The pointer leads into the list and holds only until the list changes, so callers use it at
    // once. An unknown identifier gives null.
    Campaign *find(const QString &id)
    {
        for (Campaign &c : campaigns)
            if (c.id == id)
                return &c;
        return nullptr;
    }
};

// Public slots and signals make up the bus interface; the private helpers stay off it. The adaptor
// is a child of the CallCentre, which deletes it.
class Suite : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "ru.marel.CallCentre.Suite")

public:
    explicit Suite(CallCentre *cc) : QDBusAbstractAdaptor(cc), m_cc(cc) {}

public slots:
    bool ConnectionExists() { return m_cc->configured; }
    // Assigns and returns in one step: true needs both a configured connection and the expected
    // code, and a later failed call sets entryMade back to false.
    bool CreateConnection(int code) { return m_cc->entryMade = m_cc->configured && code == crm::kConnectionEntryCode; }
    void OpenConnection(const QDBusMessage &m)
    {
        if (!m_cc->configured)
            refuse(m, QStringLiteral("Соединение не настроено"));
    }
    QString AgentSession() { return m_cc->session; }
    QString CreateCampaign(const QString &name)
    {
        Campaign c;
        // Numbered from 1, so the first is "campaign1". Campaigns are not removed, so the size
        // plus one does not repeat an identifier.
        c.id = QStringLiteral("campaign%1").arg(m_cc->campaigns.size() + 1);
        c.name = name;
        m_cc->campaigns << c;
        return c.id;
    }
    QStringList CampaignDefaults() { return m_cc->defaults; }
    // The trailing QDBusMessage is filled in by Qt and is not an argument the client passes; it is
    // needed to answer with an error.
    void AddCampaignElement(const QString &id, const QString &element, const QDBusMessage &m)
    {
        if (Campaign *c = campaign(id, m))
            c->elements << element;
    }
    void AddCampaignNumber(const QString &id, const QString &number, const QDBusMessage &m)
    {
        if (Campaign *c = campaign(id, m))
            c->numbers << number;
    }
    void SubmitCampaign(const QString &id, const QDBusMessage &m)
    {
        if (Campaign *c = campaign(id, m))
            c->submitted = true;
    }

signals:
    void PhoneSessionOpened(const QString &session);
    void SessionClosed(const QString &session, int reason, const QString &description);
    void PhoneCallAdded(const QString &session, const QString &call);

private:
    // Gives null for an unknown or already submitted campaign, with the error already sent, so
    // callers just skip their change.
    Campaign *campaign(const QString &id, const QDBusMessage &m)
    {
        Campaign *c = m_cc->find(id);
        if (!c || c->submitted) {
            refuse(m, c ? QStringLiteral("Кампания %1 уже передана").arg(id) : QStringLiteral("Нет кампании %1").arg(id));
            return nullptr;
        }
        return c;
    }
    static void refuse(const QDBusMessage &m, const QString &text)
    {
        // Tells Qt that the slot answers for itself; otherwise the normal empty reply would follow
        // the error.
        m.setDelayedReply(true);
        QDBusConnection::sessionBus().send(m.createErrorReply(QStringLiteral("ru.marel.CallCentre.Error"), text));
    }
    CallCentre *m_cc;
};

class Control : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "ru.marel.CallCentre.Control")

public:
    Control(CallCentre *cc, Suite *suite) : QDBusAbstractAdaptor(cc), m_cc(cc), m_suite(suite) {}

public slots:
    void SetConfigured(bool on) { m_cc->configured = on; }
    void SetDefaults(const QStringList &defaults) { m_cc->defaults = defaults; }
    QString OpenSession()
    {
        // The state is set before the signal goes out, so a listener that asks for AgentSession in
        // response gets the new session.
        m_cc->session = QStringLiteral("session%1").arg(++m_cc->sessions);
        emit m_suite->PhoneSessionOpened(m_cc->session);
        return m_cc->session;
    }
    void CloseSession(const QString &session)
    {
        // Closing some other session leaves the current one open, but the signal is sent either
        // way.
        if (session == m_cc->session)
            m_cc->session.clear();
        emit m_suite->SessionClosed(session, 0, QStringLiteral("closed by the operator"));
    }
    // The call goes out as given, a broken one included.
    void AddCall(const QString &session, const QString &call) { emit m_suite->PhoneCallAdded(session, call); }
    // The identifier is left out. A new campaign "A" reads
    // [{"elements":[],"name":"A","numbers":[],"submitted":false}].
    QString Campaigns()
    {
        QJsonArray all;
        for (const Campaign &c : m_cc->campaigns)
            all.append(QJsonObject{{QStringLiteral("name"), c.name},
                                   {QStringLiteral("elements"), QJsonArray::fromStringList(c.elements)},
                                   {QStringLiteral("numbers"), QJsonArray::fromStringList(c.numbers)},
                                   {QStringLiteral("submitted"), c.submitted}});
        return QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Compact));
    }
    // Deferred to the event loop, so the reply to this call can leave before the program ends.
    void Quit() { QTimer::singleShot(0, qApp, &QCoreApplication::quit); }

private:
    CallCentre *m_cc;
    Suite *m_suite;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "marel_callcentre_emulator: no session bus\n");
        return 1;
    }
    CallCentre cc;
    // Both adaptors have to exist before the object is registered, and they belong to cc, so
    // nothing here deletes them.
    auto *suite = new Suite(&cc);
    new Control(&cc, suite);
    // The object comes before the name: a client that waits for the service to appear then finds
    // the object in place.
    if (!bus.registerObject(QString::fromLatin1(crm::kCallCentrePath), &cc)
        || !bus.registerService(QString::fromLatin1(crm::kCallCentreService))) {
        std::fprintf(stderr, "marel_callcentre_emulator: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    // Sets the state without emitting PhoneSessionOpened, so a client learns of this session by
    // asking AgentSession.
    if (app.arguments().contains(QStringLiteral("--open-session")))
        QTimer::singleShot(0, &cc, [&] { cc.session = QStringLiteral("session%1").arg(++cc.sessions); });
    QTimer watch;
    // Looks at the connection every two seconds, so the process does not outlive its bus for long.
    QObject::connect(&watch, &QTimer::timeout, &app, [&] {
        if (!QDBusConnection::sessionBus().isConnected())
            app.quit();
    });
    watch.start(2000);
    return app.exec();
}

#include "CallCentreEmulator.moc"
