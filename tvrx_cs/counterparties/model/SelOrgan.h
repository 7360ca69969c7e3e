#pragma once
// The counterparty filter dialog without its window: what the dialog shows
// at its first activation, the snapshot that tells "nothing changed", how
// "Отобрать" writes the global filter's values, the name lookup and the
// earlier choices of the run.

#include <QString>
#include <QStringList>

#include "platform/db/Database.h"

namespace tvrx {

struct TOtborValues;

// Items of "Отбор по имени организации".
enum TSelOrganNameMode { SelOrgShortOnly = 0, SelOrgShortOrFull = 1, SelOrgShortAndFull = 2, SelOrgFullOnly = 3 };

constexpr int SelOrganEntryWidth = 10;

// What the dialog's controls hold.
struct TSelOrganForm {
    QString entry;       // short name, padded to SelOrganEntryWidth
    QString name;        // the name box
    bool exact = false;  // "полное " chosen, else "частичное"
    bool prefix = false; // "начало" chosen, else "фрагмент"
    int nameMode = SelOrgShortOnly;
    bool partialVisible() const { return !exact; }
};

// Taken at the end of the first activation.
struct TSelOrganSnapshot {
    TSelOrganForm form;
    QString nameAtShowing;
};

// A code cut or padded with blanks to the entry's width (letters upper case).
QString SelOrganEntryText(const QString &code);

// The preset code of the mode (after removing leading blanks); empty when none.
QString SelOrganPresetCode(const TOtborValues &values, bool myOrgMode);

// The options shown at the first activation (counterparty mode only; the
// own-firm mode keeps the defaults). SlCompleteOrg replaces Name unless
// the short name alone is compared.
void SelOrganPresetOptions(const TOtborValues &values, bool myOrgMode, TSelOrganForm &form);

// "Отобрать": false when the dialog closes without change (blank short name,
// or nothing changed while the filter of the mode is on). Else the values
// of the mode are written, a counterparty code joins Earlier when absent,
// and the caller checks the mode's item and refreshes.
bool ApplySelOrgan(const TSelOrganForm &form, const TSelOrganSnapshot &snapshot, bool myOrgMode, bool filterChecked,
                   TOtborValues &values, QStringList &earlier);

// The name of the counterparty whose code is Entry (trailing blanks do not
// count); empty when there is none.
QString LookupPartnerName(mrl::db::Database db, const QString &entry);

// The earlier choices of the current session, in the order of their first
// application.
QStringList &SelOrganEarlierChoices();

} // namespace tvrx
