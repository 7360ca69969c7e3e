/*
 * Applies the user's rights to a menu by enabling everything and then disabling what the user's
 * roles deny. ApplyMenuRights reads the denied names role by role, finds each item by name and
 * hands it to SetMenuTreeEnabled, which covers its sub-items too. A guard puts back the state of
 * N66 and the cursor when the work ends, by whichever way out.
 */
#include "tvrx_cs/shell/MenuRights.h"

#include "clientui/Routines.h"

#include "platform/db/Logins.h"
#include "platform/db/Procedure.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace tvrx {

namespace {

using mrl::db::LoginCatalogue;

const QString DateFilterReset = QStringLiteral("N66");

// Depth first, in menu order: the item of that component name, any case.
QAction *findItem(const QList<QAction *> &actions, const QString &name)
{
    for (QAction *a : actions) {
        if (a->isSeparator())
            continue;
        if (a->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return a;
        if (QMenu *sub = a->menu())
            if (QAction *found = findItem(sub->actions(), name))
                return found;
    }
    return nullptr;
}

// The cursor and the state of N66 come back whatever happens.
struct MenuRightsGuard {
    QAction *n66 = nullptr;
    bool n66Enabled = false;
    ~MenuRightsGuard()
    {
        // The enabling pass may have switched N66 on although it was off before, and then it goes
        // off again. If a role denied it, it is left disabled whatever its earlier state.
        if (n66 && n66->isEnabled())
            n66->setEnabled(n66Enabled);
        SetScreenCursorMode(1);
    }
};

} // namespace

void TRightsModel::ApplyMenuRights(QMenuBar *menu, const QStringList &hiddenItems, bool hideDenied) const
{
    if (!menu)
        return;
    MenuRightsGuard guard;
    guard.n66 = findItem(menu->actions(), DateFilterReset);
    // A hidden item reads as disabled: its own state is only known while visible.
    guard.n66Enabled = guard.n66 && guard.n66->isVisible() && guard.n66->isEnabled();
    if (guard.n66 && !guard.n66->isVisible())
        guard.n66 = nullptr;
    // Lifts the denials of an earlier user, so the result depends only on the current roles.
    for (QAction *item : menu->actions())
        SetMenuTreeEnabled(item, true, hideDenied, hiddenItems);
    if (IsOwnerOrSuperuser())
        return;
    const QStringList roles = GetUserRoles(LoginCatalogue(m_db).currentUser());
    if (roles.isEmpty())
        return;
    SetScreenCursorMode(0);
    // Denials add up: an item named by any one role is disabled.
    for (const QString &role : roles) {
        const mrl::db::ProcResult r = mrl::db::callProcedure(m_db, QStringLiteral("B_SEC_GROUP"), {{"GROUP", role.trimmed()}});
        if (r.returnValue != 0 || r.resultSets.empty())
            continue;
        const mrl::db::ResultTable &rows = r.resultSet();
        for (int i = 0; i < rows.rowCount(); ++i)
            if (QAction *item = findItem(menu->actions(), rows.value(i, QStringLiteral("item")).toString().trimmed()))
                SetMenuTreeEnabled(item, false, hideDenied, hiddenItems);
    }
}

void SetMenuTreeEnabled(QAction *item, bool enabled, bool hideDenied, const QStringList &hiddenItems)
{
    if (!item || item->isSeparator())
        return;
    item->setEnabled(enabled);
    // Items that were already hidden for another reason are left out, since enabling would
    // otherwise show them.
    if (hideDenied && !hiddenItems.contains(item->objectName(), Qt::CaseInsensitive))
        item->setVisible(enabled);
    if (QMenu *sub = item->menu())
        for (QAction *child : sub->actions())
            SetMenuTreeEnabled(child, enabled, hideDenied, hiddenItems);
}

} // namespace tvrx
