#pragma once
// Call tracking: while a listener lives, every incoming call added to the
// agent's phone session hands the caller's digits to OnIncomingCall. The
// handler runs from the event loop after the suite's event has been
// taken, never inside it, so a card or a question it opens does not hold
// the suite up. Only one session is followed at a time: a session opened
// later replaces it, a closed one leaves the listener waiting for the next.

#include "crm/CallCenter/model/CallCentre.h"

#include <QObject>

namespace crm {

class TPhoneLissener : public QObject {
    Q_OBJECT

public:
    // Connects and subscribes; mrl::Error on any failure ("Соединение не
    // настроено", a suite that does not answer).
    explicit TPhoneLissener(std::unique_ptr<ICallCentre> suite, QObject *parent = nullptr);
    ~TPhoneLissener() override;

    std::function<void(const QString &number)> OnIncomingCall;
    // The session followed; empty while none.
    const QString &Session() const { return m_session; }

private:
    void attachPhoneSession(const QString &session);

    std::unique_ptr<ICallCentre> m_suite;
    QString m_session;
};

} // namespace crm
