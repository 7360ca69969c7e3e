/*
 * Sends corrections of a saved document to the server and turns its answers into row texts or an
 * outcome. CorrectDopFarm makes one call and reads back the dates it changed. SaveDocHeader builds
 * its parameters with CorrHeadParams, runs them through the caller's function and may ask the user
 * and call again. Both raise the same error when the procedure answers that the document is
 * missing.
 */
#include "tvrx_cs/registers/model/HeaderCorrection.h"

#include "platform/base/Errors.h"

#include <QDateTime>

namespace tvrx {

namespace {

// The return value by which both correction procedures report a missing document.
constexpr int kCorrDocMissing = 7;
// Added to the accounted flag 0 or 1, so 2 and 3 ask first while 0 and 1 save directly.
constexpr int kAskFirst = 2;

[[noreturn]] void docNotFound()
{
    throw mrl::Error(QStringLiteral("Документ не найден"));
}

// Only the first ten characters count, so "05.03.2024 14:20" is a date and "31.02.2024" is not.
bool isDateText(const QString &text)
{
    return QDate::fromString(text.left(10), QStringLiteral("dd.MM.yyyy")).isValid();
}

} // namespace

QString StoredDateText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    // Date-times and texts are brought to one form before parsing. The cut at 19 characters drops
    // fractions of a second, and a text with a date alone fails the first parse and is taken as
    // midnight. So "2024-03-05T14:20:00.123" gives "05.03.2024 14:20:00", and "2024-03-05" gives
    // "05.03.2024".
    QString text = v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODate) : v.toString();
    text.replace(QLatin1Char('T'), QLatin1Char(' '));
    QDateTime at = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!at.isValid())
        at = QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    if (!at.isValid())
        return {};
    return at.time() == QTime(0, 0) ? at.date().toString(QStringLiteral("dd.MM.yyyy"))
                                    : at.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

TDopFarmRow CorrectDopFarm(mrl::db::Database db, const TDopFarmCorrection &c)
{
    const TDocAdditionalInfo &i = c.info;
    const std::array<QString, 3> typed{i.OTDELDATE, i.VOZVRDATE, i.SCLADDATE};
    // One bit for each date: 1 for OTDELDATE, 2 for VOZVRDATE, 4 for SCLADDATE. Changing the first
    // and the third in packing mode sends 5. An unchanged or emptied date sets no bit. The arrays
    // typed, shown and columns must keep this same order.
    int serverTime = 0;
    for (int k = 0; k < 3; ++k)
        if (c.packing && typed[k] != c.shown[k] && isDateText(typed[k]))
            serverTime |= 1 << k;
    // The server reads the texts: what is no date is stored as NULL.
    const mrl::db::ProcResult r = mrl::db::callProcedure(
        db, QStringLiteral("I_CORR_DOP_FARM"),
        {{"unicum_num", c.docId}, {"is_arhiv", c.archive}, {"otgrdate", i.OTGRDATE}, {"town_otpr", i.TOWN_OTPR},
         {"station_otpr", i.STATION_OTPR}, {"n_zd_nakl", i.N_ZD_NAKL}, {"sch_date", i.SCH_DATE},
         {"opltdate", i.OPLTDATE}, {"name_tvr", i.NAME_TVR}, {"otdeldate", typed[0]}, {"vozvrdate", typed[1]},
         {"scladdate", typed[2]}, {"numschetpl", c.invoiceNo}, {"server_time", serverTime}});
    if (r.returnValue == kCorrDocMissing)
        docNotFound();
    const char *const columns[] = {"OTDELDATE", "VOZVRDATE", "SCLADDATE"};
    TDopFarmRow row;
    // Changed dates are read back from the answer because the stored value can differ from the
    // typed one. A date stored as NULL gives an empty text, which stays distinct from the "-" of
    // an unchanged one.
    for (int k = 0; k < 3; ++k)
        row[k] = typed[k] == c.shown[k] ? QStringLiteral("-") : StoredDateText(r.resultSet().value(0, QLatin1String(columns[k])));
    return row;
}

mrl::db::Params CorrHeadParams(const TCorrHeadValues &v, int stndUchet)
{
    // A text that is no date is sent as a null that still has the date type, so the parameter's
    // type does not depend on what was typed.
    const QDate control = QDate::fromString(v.controlDate.trimmed(), QStringLiteral("dd.MM.yyyy"));
    mrl::db::Params p{{"unicum_num", v.docId},
            {"is_arc", v.archive},
            {"my_organiz", v.myOrg},
            {"cherz_kogo", v.throughWhom},
            {"osnovanie", v.ground},
            {"l_cp1_plat", v.source},
            {"l_cp2_plat", v.info},
            {"numschetpl", v.invoiceNo},
            {"buhschetpl", v.account},
            {"contr_por", v.contract},
            {"vid_doc", v.operation},
            {"contrldate", control.isValid() ? QVariant(control) : QVariant(QMetaType(QMetaType::QDate))},
            {"not_nal", v.cash},
            {"valutroubl", v.roubles},
            {"stnd_uchet", stndUchet}};
    SetPendingCrmLinkParams(v.crmLink, false, false, p);
    return p;
}

TCorrHeadOutcome SaveDocHeader(const TCorrHeadCall &call, const TCorrHeadValues &v, bool askFirst,
                               bool overCreditDenied, const TCorrHeadPrompts &prompts)
{
    // An accounted live bill with askFirst starts at 3 and goes on with 1 once the credit warning
    // is confirmed. Archived documents and other kinds start at 0 or 1 and are never asked about.
    int stnd = v.accounted ? 1 : 0;
    if (askFirst && v.bill && !v.archive)
        stnd += kAskFirst;
    // The ask answers once; after a confirmed credit warning the plain call saves or refuses.
    for (;;) {
        const mrl::db::ProcResult r = call(CorrHeadParams(v, stnd));
        if (r.returnValue == kCorrDocMissing)
            docNotFound();
        // The answer row matters only while asking; an ask that returns no row, or a row with an
        // empty text, has nothing to put to the user and ends as Saved.
        if (stnd < kAskFirst || r.resultSets.empty() || r.resultSet().rowCount() == 0)
            return TCorrHeadOutcome::Saved;
        const QString text = r.resultSet().value(0, QStringLiteral("ANSWER_TEXT")).toString();
        const int code = r.resultSet().value(0, QStringLiteral("ANSWER_CODE")).toInt();
        if (text.isEmpty())
            return TCorrHeadOutcome::Saved;
        if (code == 3) {
            const QString message = QStringLiteral("Превышение кредита на ") + text + QStringLiteral("руб. Продолжить?");
            // The warning is shown even when going over the credit is denied, but then its answer
            // cannot lead to a save. A missing prompt counts as a Cancel.
            if (!prompts.credit || !prompts.credit(message, !overCreditDenied) || overCreditDenied)
                return TCorrHeadOutcome::NotSaved;
            stnd -= kAskFirst;
            continue;
        }
        // Code 1 is the free stock; every code other than 1 and 3 is reported as a price mismatch.
        // Neither answer to this question saves the header.
        const QString message = (code == 1 ? QStringLiteral("Превышение свободного остатка")
                                           : QStringLiteral("Несоответствие цен контракту"))
                                + QStringLiteral(" (арт. ") + text + QStringLiteral("). Загрузить для коррекции?");
        return prompts.loadForCorrection && prompts.loadForCorrection(message) ? TCorrHeadOutcome::LoadForCorrection
                                                                               : TCorrHeadOutcome::NotSaved;
    }
}

} // namespace tvrx
