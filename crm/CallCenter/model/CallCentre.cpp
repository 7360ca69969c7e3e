/*
 * Chooses the call-centre backend and opens its connection, with a fallback that reports "not
 * configured" where no session bus is connected.
 */
#include "crm/CallCenter/model/CallCentre.h"

#include "crm/CallCenter/model/BusCallCentre.h"

#include "platform/base/Errors.h"

#include <QDBusConnection>

namespace crm {

void ConnectToCallCenterServer(ICallCentre &cc)
{
    // The comma operator drops the result of CreateConnection(); only the second
    // ConnectionExists() decides whether the error is raised.
    if (!cc.ConnectionExists() && !(cc.CreateConnection(kConnectionEntryCode), cc.ConnectionExists()))
        throw mrl::Error(QString::fromUtf8(kNotConfigured));
    cc.OpenConnection();
}

QString DigitsOnly(const QString &text)
{
    QString digits;
    // Only ASCII digits are kept, so digits of other scripts drop out along with punctuation:
    // "12-34 #5" gives "12345".
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    return digits;
}

namespace {

class TNotConfiguredCallCentre final : public ICallCentre {
public:
    bool ConnectionExists() override { return false; }
    bool CreateConnection(int) override { return false; }
    void OpenConnection() override { refuse(); }
    QString AgentPhoneSession() override { refuse(); }
    void SetEvents(TCallCentreEvents) override {}
    void FollowSession(const QString &) override {}
    QString CreateCampaign(const QString &) override { refuse(); }
    QStringList CampaignDefaults() override { refuse(); }
    void AddCampaignElement(const QString &, const QString &) override { refuse(); }
    void AddCampaignNumber(const QString &, const QString &) override { refuse(); }
    void SubmitCampaign(const QString &) override { refuse(); }

private:
    // [[noreturn]] lets the overrides that return a value end without a return statement.
    [[noreturn]] static void refuse() { throw mrl::Error(QString::fromUtf8(kNotConfigured)); }
};

} // namespace

std::unique_ptr<ICallCentre> MakeNotConfiguredCallCentre()
{
    return std::make_unique<TNotConfiguredCallCentre>();
}

std::unique_ptr<ICallCentre> MakeCallCentre()
{
    // Only the bus is tested here; whether the call-centre program answers on it shows later, in
    // ConnectionExists().
    if (!QDBusConnection::sessionBus().isConnected())
        return MakeNotConfiguredCallCentre();
    return MakeBusCallCentre();
}

} // namespace crm
