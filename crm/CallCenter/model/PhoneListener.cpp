/*
 * Keeps one agent phone session followed and passes the digits of incoming callers on through the
 * event loop.
 */
#include "crm/CallCenter/model/PhoneListener.h"

#include <QPointer>
#include <QTimer>

namespace crm {

TPhoneLissener::TPhoneLissener(std::unique_ptr<ICallCentre> suite, QObject *parent) : QObject(parent), m_suite(std::move(suite))
{
    ConnectToCallCenterServer(*m_suite);
    TCallCentreEvents events;
    events.sessionOpened = [this](const QString &session) { attachPhoneSession(session); };
    events.sessionClosed = [this](const QString &, int, const QString &) { attachPhoneSession({}); };
    events.callAdded = [this](const QString &, const TPhoneCall &call) {
        if (call.callType != 0)
            return;
        const QString digits = DigitsOnly(call.requestAddress);
        // The listener is the timer's context, so a pending call is dropped if the listener is
        // destroyed first.
        QTimer::singleShot(0, this, [this, digits] {
            if (OnIncomingCall)
                OnIncomingCall(digits);
        });
    };
    // Handlers are set before a session is followed, so no event finds them missing.
    m_suite->SetEvents(std::move(events));
    attachPhoneSession(m_suite->AgentPhoneSession());
}

TPhoneLissener::~TPhoneLissener()
{
    // The handlers capture this, so they are removed while m_suite still exists.
    m_suite->SetEvents({});
}

void TPhoneLissener::attachPhoneSession(const QString &session)
{
    m_session = session;
    m_suite->FollowSession(session);
}

} // namespace crm
