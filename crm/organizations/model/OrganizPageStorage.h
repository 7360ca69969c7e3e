#pragma once
// The organisations window's own pages as the user keeps them: captions and
// their one-letter codes in parallel, read from the place "SavePages" of
// the value store's section "TfOrganiz" names (0 the file CRM/CConfig.ini
// of the client folder, 1 variraze.ini there, 2 the database's CRM_CONFIG;
// another number reads nothing). Read afresh by each user of it.

#include "crm/shell/model/CrmFilterText.h"

#include "client/FilterVars.h"
#include "client/IniStorage.h"
#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace crm {

class TCrmSession;

struct TOrganizPageStorage {
    QStringList Labels;
    QStringList Codes; // one character each, the i-th of the i-th caption
    QStringList StandardLabels; // captions of the standard tabs by index (variraze.ini only)

    // A missing file, section or table reads as no pages.
    static TOrganizPageStorage Create(int kind, const QString &clientDir, mrl::db::Database db);
    // The trimmed caption of standard tab Index, else Default.
    QString GetStandardLabel(int index, const QString &def) const;
    // The pages as the filter descriptions name them.
    QList<TOrgTab> Tabs() const;
};

// The user's storage place ("SavePages", default 0).
int OrganizPagesKind(tvrx::TValueStore &store);

// The organisations window's filters in words: its caption after the title
// and the line above its export.
QString DescribeOrganizFilters(TCrmSession &session, const tvrx::TVarList &filters);

} // namespace crm
