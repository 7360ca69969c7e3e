#pragma once
// The organisations a mass call goes to, chosen by debt, by the age of
// their last history contact and by planned contacts (any of the ticked
// conditions), and the notes of contacts with their correction.

#include "client/CrmRights.h"

#include "platform/db/Database.h"

#include <QDateTime>
#include <QList>
#include <QVariant>

namespace crm {

struct TCampaignOptions {
    bool debt = false;
    QString minDebt; // digits; an empty text adds nothing
    bool noContact = false;
    QString days;    // digits; as above
    bool planned = false;
    bool plannedToday = true; // "на сегодня", else "вообще"
};

struct TCampaignOrganization {
    QString code, name, tel1, tel2;
    QVariant debt;             // with the debt condition
    QVariant lastDate, inDays; // with the contact condition
    QVariant firstPlanned;     // with the planned condition
};

// "Не указаны параметры выбора организаций." when nothing is ticked
// (mrl::Error). Every organisation when no ticked box has its number.
// Now: the server's clock.
QList<TCampaignOrganization> ReadCampaignOrganizations(mrl::db::Database db, const TCampaignOptions &options,
                                                      const QDateTime &now);

struct TContactNote {
    QString note;
    int count = 0;
};
// The distinct non-empty notes of the contacts dated From to To, both
// included, with how many contacts have each.
QList<TContactNote> ReadContactNotes(mrl::db::Database db, const QDateTime &from, const QDateTime &to);
// Replaces Old of the one contact of the period that has it by New,
// stamped with the user and Now, after the check every contact edit asks
// (another user's contact needs item 7). Nothing when the note is not
// exactly one contact's (false); mrl::Error for a refusal.
bool SaveContactNote(mrl::db::Database db, const tvrx::TSecurityRights &rights, const QString &oldNote, const QString &newNote,
                     const QDateTime &from, const QDateTime &to, const QDateTime &now);

} // namespace crm
