#pragma once
// Outbound campaigns: the numbers of chosen organisations handed to the
// call-centre suite as one campaign.
//
//   TGroupCall call(suite, QDateTime::currentDateTime());
//   call.AddNumber("84951234567");
//   call.Submit();

#include "crm/CallCenter/model/CallCentre.h"

#include <QDateTime>
#include <QList>

namespace crm {

class TGroupCall {
public:
    // Connects and creates the campaign "Массовый обзвон созданный " + Now
    // (short date, long time) with the manager's even elements; mrl::Error
    // on failure.
    TGroupCall(ICallCentre &suite, const QDateTime &now);
    void AddNumber(const QString &number);
    void Submit();
    const QString &Name() const { return m_name; }

private:
    ICallCentre &m_suite;
    QString m_name, m_campaign;
};

// The number an organisation is called on: Tel1, else Tel2, else none.
QString CampaignNumber(const QString &tel1, const QString &tel2);

struct TCampaignRow {
    QString code, tel1, tel2;
};

// "Позвонить всем", "Позвонить выбранным": every row with a number goes
// into one campaign, the codes of the others are collected. Progress is
// told (done, total) before each row and after the submit; when it answers
// false the campaign is not submitted and Cancelled is set. No campaign
// is made when no row has a number.
struct TCampaignRun {
    QStringList withoutNumber;
    int numbers = 0;
    bool submitted = false;
    bool cancelled = false;
};
TCampaignRun CallAll(ICallCentre &suite, const QList<TCampaignRow> &rows, const QDateTime &now,
                     const std::function<bool(int done, int total)> &progress = {});

// The message after a campaign: "Заявка на обзвон сформирована и
// отправлена в CallCenter", with the codes that had no number.
QString CampaignSentText(const QStringList &withoutNumber);
// "Позвонить текущей" on a row without a number.
QString NoNumberText(const QString &code);

} // namespace crm
