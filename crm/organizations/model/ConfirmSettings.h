#pragma once
// The follow-up questions after a contract or a stage is saved ("Настройка
// запросов"): four switches of the user's section "Confirm", the
// organisation of a contract and the move of its control date.

#include "client/IniStorage.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QString>

namespace crm {

// 1 the control date after a contract, 2 after a stage, 3 the card after a
// contract, 4 after a stage.
struct TConfirmQuestion {
    int number;
    const char *key;
    const char *caption;
};
const QList<TConfirmQuestion> &ConfirmQuestions();
// The switch of a question; any other number is off.
bool IsConfirmOn(tvrx::TValueStore &store, int question);
void SetConfirmOn(tvrx::TValueStore &store, int question, bool on);

// The organisation of a contract (its CRM_DOGOVOR_LINKS row); empty when none.
QString ContractPartner(mrl::db::Database db, const QString &contractId);
// "Изменить КОНТРОЛЬНЫЙ СРОК в карточке организации на <date>?"
QString ControlDateQuestion(const QDateTime &date);
// The organisation's control date, saved as a correction of its card
// (MRL_PARTNER_SAVE: the server checks the login's right to correct it).
void SetPartnerControlDate(mrl::db::Database db, const QString &code, const QDateTime &date);

} // namespace crm
