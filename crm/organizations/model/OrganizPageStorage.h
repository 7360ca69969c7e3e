#pragma once
// The organisations window's own pages as the user keeps them: captions and
// their one-letter codes in parallel, read from the place "SavePages" of
// the value store's section "TfOrganiz" names (0 the file CRM/CConfig.ini
// of the client folder, 1 variraze.ini there, 2 the database's CRM_CONFIG;
// another number reads nothing). Read afresh by each user of it; the
// tab-page dialog writes it back.

#include "crm/organizations/model/OrganizRegister.h"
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

    // Why the page Name with Code cannot take Index of the list (-1: added
    // at its end) in the place Kind; empty when it can. Codes of the
    // standard tabs and of the other pages are taken; a name that would
    // split the stored list there is refused.
    QString ValidatePage(int kind, int index, const QString &name, const QString &code) const;
    // Stores the pages in the place Kind as Create reads them back (another
    // kind, or kind 1 without a client folder, stores nothing). Kind 0
    // replaces the file's section, kind 1 leaves "standartPages" as it
    // is, kind 2 writes both rows in one transaction; a database error
    // propagates and leaves the rows as they were.
    void Save(int kind, const QString &clientDir, mrl::db::Database db) const;
};

// The demo company's own page, "Лиды" with the code "Л".
TOrganizPageStorage DemoOrganizPages();

// The organisations window's tabs: the standard ones (captions from the
// storage where it gives them) followed by the user's own pages.
QList<TOrganizTab> OrganizWindowTabs(const TOrganizPageStorage &pages);

// The user's storage place ("SavePages", default 0).
int OrganizPagesKind(tvrx::TValueStore &store);

// The organisations window's filters in words: its caption after the title
// and the line above its export.
QString DescribeOrganizFilters(TCrmSession &session, const tvrx::TVarList &filters);

} // namespace crm
