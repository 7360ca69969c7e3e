/*
 * Hands the phone numbers of organisations to the call-centre suite as one campaign. A TGroupCall
 * creates its campaign when constructed, then takes numbers, then is submitted, in that order.
 * CallAll drives it over a list of rows, and the text functions word the result for the user. The
 * suite is held by reference and must outlive the TGroupCall.
 */
#include "crm/CallCenter/model/GroupCall.h"

#include <QLocale>

namespace crm {

TGroupCall::TGroupCall(ICallCentre &suite, const QDateTime &now) : m_suite(suite)
{
    // Comes first because it throws when there is no connection, before any campaign exists.
    ConnectToCallCenterServer(m_suite);
    const QLocale locale;
    m_name = QStringLiteral("Массовый обзвон созданный ") + locale.toString(now.date(), QLocale::ShortFormat) + u' '
             + locale.toString(now.time(), QLocale::LongFormat);
    m_campaign = m_suite.CreateCampaign(m_name);
    // The elements of the list's pairs: each even index with a partner.
    const QStringList defaults = m_suite.CampaignDefaults();
    // Five elements give indexes 0 and 2; index 4 has no partner and is left out.
    for (int i = 0; i + 1 < defaults.size(); i += 2)
        m_suite.AddCampaignElement(m_campaign, defaults[i]);
}

void TGroupCall::AddNumber(const QString &number)
{
    m_suite.AddCampaignNumber(m_campaign, number);
}

void TGroupCall::Submit()
{
    m_suite.SubmitCampaign(m_campaign);
}

QString CampaignNumber(const QString &tel1, const QString &tel2)
{
    // A number of blanks only counts as missing, so " " with "123" gives "123".
    if (!tel1.trimmed().isEmpty())
        return tel1.trimmed();
    return tel2.trimmed();
}

TCampaignRun CallAll(ICallCentre &suite, const QList<TCampaignRow> &rows, const QDateTime &now,
                     const std::function<bool(int, int)> &progress)
{
    TCampaignRun run;
    const int total = int(rows.size());
    const auto tell = [&](int done) {
        // Without a progress function the run cannot be cancelled.
        if (progress && !progress(done, total))
            run.cancelled = true;
        return !run.cancelled;
    };
    std::unique_ptr<TGroupCall> call;
    for (int i = 0; i < total; ++i) {
        if (!tell(i))
            return run;
        const QString number = CampaignNumber(rows[i].tel1, rows[i].tel2);
        if (number.isEmpty()) {
            run.withoutNumber << rows[i].code;
            continue;
        }
        // Constructing the object already creates a campaign in the suite, so this waits for the
        // first usable number.
        if (!call)
            call = std::make_unique<TGroupCall>(suite, now);
        call->AddNumber(number);
        ++run.numbers;
    }
    // Asked once more before Submit, so a cancel after the last row still leaves the campaign
    // unsubmitted.
    if (!tell(total))
        return run;
    if (call) {
        call->Submit();
        run.submitted = true;
    }
    return run;
}

QString CampaignSentText(const QStringList &withoutNumber)
{
    QString text = QStringLiteral("Заявка на обзвон сформирована и отправлена в CallCenter");
    if (withoutNumber.isEmpty())
        return text;
    text += QStringLiteral("\nОрганизации:");
    // Each code goes on its own line between the heading and the reason.
    for (const QString &code : withoutNumber)
        text += u'\n' + code;
    return text + QStringLiteral("\nЗвонок не возможен\nПричина: отсутствие номера телефона");
}

QString NoNumberText(const QString &code)
{
    return QStringLiteral("Организация: %1\nЗвонок не возможен\nПричина: отсутствие номера телефона").arg(code);
}

} // namespace crm
