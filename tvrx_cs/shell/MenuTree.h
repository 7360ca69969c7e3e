#pragma once
// The main window's menus built from their table, and the lookups by
// component name that the start-up, the rights and the menu set-up use.
//
// Qt reports a hidden QAction as disabled: read the enabled state of an item
// only while it is visible.

#include "tvrx_cs/shell/model/MainMenuDefinition.h"

#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <span>

class QAction;
class QWidget;

namespace tvrx {

class TMenuTree {
public:
    // Builds Definition: top-level items into Bar, popup menus as menus
    // owned by PopupOwner. Items get their name as object name; a submenu's
    // menu and its item share the name. A row whose parent is unknown or
    // comes later, or is no submenu, raises mrl::InternalError.
    void Build(QMenuBar *bar, QWidget *popupOwner,
               std::span<const TMenuItemDef> definition = MainMenuDefinition());

    QMenuBar *bar() const { return m_bar; }

    // The item of that name (letters in any case) in the main menu or a
    // popup menu, including items added at run time; null when none.
    QAction *item(const QString &name) const;
    // The menu of a submenu item, or a popup menu, of that name; null when
    // none.
    QMenu *menu(const QString &name) const;

    // The top-level items of the main menu, in order.
    QList<QAction *> topLevelItems() const;

    // Clears List and adds the name of every item of the main menu whose
    // Visible is false, depth first in item order; the items of a hidden
    // submenu are visited too.
    void CollectHidden(QStringList &list) const;

private:
    QPointer<QMenuBar> m_bar;
    QList<QPointer<QMenu>> m_popups;
};

// Enables Item when one of Items is checked; otherwise leaves it as it is.
// Null entries are skipped.
void EnableIfAnyChecked(QAction *item, std::initializer_list<QAction *> items);

} // namespace tvrx
