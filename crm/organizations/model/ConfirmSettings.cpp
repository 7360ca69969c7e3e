/*
 * Keeps the yes/no switches for follow-up questions in a user's value store and supplies what the
 * control date question needs. A switch is found by its number in one static table, which gives
 * the key used for both reading and writing. The other functions find a contract's organisation,
 * word the question and send the new date to the server procedure.
 */
#include "crm/organizations/model/ConfirmSettings.h"

#include "platform/db/Procedure.h"

#include <QVariant>

namespace crm {

namespace {

const QString kSection = QStringLiteral("Confirm");

// The pointer leads into the static table, so it stays valid; an unknown number gives null, which
// makes reading answer false and writing do nothing.
const TConfirmQuestion *questionOf(int number)
{
    for (const TConfirmQuestion &q : ConfirmQuestions())
        if (q.number == number)
            return &q;
    return nullptr;
}

} // namespace

const QList<TConfirmQuestion> &ConfirmQuestions()
{
    static const QList<TConfirmQuestion> questions = {
        {1, "kssd", "Изменять контрольный срок организации при сохранении договора"},
        {2, "ksss", "Изменять контрольный срок организации при сохранении этапа"},
        {3, "coss", "Изменять параметры карточки организации при сохранении договора"},
        {4, "cosss", "Изменять параметры карточки организации при сохранении этапа"},
    };
    return questions;
}

bool IsConfirmOn(tvrx::TValueStore &store, int question)
{
    const TConfirmQuestion *q = questionOf(question);
    return q && tvrx::TIniStorage(store, kSection).ReadBool(QLatin1String(q->key), false);
}

void SetConfirmOn(tvrx::TValueStore &store, int question, bool on)
{
    if (const TConfirmQuestion *q = questionOf(question))
        tvrx::TIniStorage(store, kSection).WriteBool(QLatin1String(q->key), on);
}

QString ContractPartner(mrl::db::Database db, const QString &contractId)
{
    bool ok = false;
    const int id = contractId.toInt(&ok);
    // Text that is not an integer ends here without a query.
    if (!ok)
        return {};
    return db.scalar(QStringLiteral("SELECT DL_PL_N_USER FROM CRM_DOGOVOR_LINKS WHERE DL_DG_ID = :id"), {{"id", id}}).toString();
}

QString ControlDateQuestion(const QDateTime &date)
{
    // Midnight counts as "no time": 05.03.2024 00:00 gives "05.03.2024", while 09:30 gives
    // "05.03.2024 9:30:00".
    const QString text = date.time() == QTime(0, 0) ? date.toString(QStringLiteral("dd.MM.yyyy"))
                                                    : date.toString(QStringLiteral("dd.MM.yyyy H:mm:ss"));
    return QStringLiteral("Изменить КОНТРОЛЬНЫЙ СРОК в карточке организации на ") + text + u'?';
}

void SetPartnerControlDate(mrl::db::Database db, const QString &code, const QDateTime &date)
{
    // The same code goes in as old and new, so the call asks for no renaming.
    mrl::db::callProcedure(db, QStringLiteral("MRL_PARTNER_SAVE"),
                           {{"@OLD_N_USER", code}, {"@N_USER", code}, {"@KNTRS_USER", date}, {"@CRM_AUDIT", true}});
}

} // namespace crm
