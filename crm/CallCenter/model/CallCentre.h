#pragma once
// The outside call-centre suite as MarelCRM uses it: the configured
// connection, the operator's agent with its current phone session and the
// events of that session, and outbound campaigns. Two backends: one for a
// workstation without a suite ("Соединение не настроено") and one that
// reaches the suite's stand-in on the session bus (BusCallCentre.h).
//
//   auto cc = MakeCallCentre();
//   ConnectToCallCenterServer(*cc); // raises "Соединение не настроено"
//
// Events come from the event loop of the thread that made the backend,
// never from inside a call of ours.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace crm {

// A call the suite added to a phone session; the other arguments of the
// suite's event are not used.
struct TPhoneCall {
    QString callId;
    QString requestAddress; // the caller's number as the suite writes it
    int callType = 0;       // 0 incoming
};

struct TCallCentreEvents {
    std::function<void(const QString &session)> sessionOpened;
    std::function<void(const QString &session, int reason, const QString &description)> sessionClosed;
    std::function<void(const QString &session, const TPhoneCall &call)> callAdded;
};

class ICallCentre {
public:
    virtual ~ICallCentre() = default;

    // The connection entry under the suite's key.
    virtual bool ConnectionExists() = 0;
    virtual bool CreateConnection(int code) = 0;
    virtual void OpenConnection() = 0;

    // The agent's current phone session; empty when none is open. Events
    // go to Events from now on; FollowSession chooses the one session
    // whose calls and closing are reported (empty: none).
    virtual QString AgentPhoneSession() = 0;
    virtual void SetEvents(TCallCentreEvents events) = 0;
    virtual void FollowSession(const QString &session) = 0;

    // Outbound campaigns: the campaign's id for the others.
    virtual QString CreateCampaign(const QString &name) = 0;
    // The manager's list whose even elements go into every new campaign.
    virtual QStringList CampaignDefaults() = 0;
    virtual void AddCampaignElement(const QString &campaign, const QString &element) = 0;
    virtual void AddCampaignNumber(const QString &campaign, const QString &number) = 0;
    virtual void SubmitCampaign(const QString &campaign) = 0;
};

// "Соединение не настроено", the suite's failures: mrl::Error.
inline constexpr const char *kNotConfigured = "Соединение не настроено";

// The number the suite is given when it makes the connection entry.
inline constexpr int kConnectionEntryCode = 12330;

// The connection step: the entry asked for, made when missing, asked
// again, then opened; mrl::Error "Соединение не настроено" when it stays
// missing.
void ConnectToCallCenterServer(ICallCentre &cc);

// The characters '0'-'9' of Text, in order.
QString DigitsOnly(const QString &text);

// A workstation without a suite.
std::unique_ptr<ICallCentre> MakeNotConfiguredCallCentre();
// The suite's stand-in on the session bus when there is a session bus,
// else the backend without a suite.
std::unique_ptr<ICallCentre> MakeCallCentre();

} // namespace crm
