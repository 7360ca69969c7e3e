/*
 * Turns the flat table of menu rows into Qt menus and finds items in them by name. Build goes
 * through the rows once, so a submenu has to stand above its children; it records the bar and the
 * popups, and the lookups search from these two starting points. Nothing is cached: each lookup
 * walks the live actions, so items added or removed later are taken into account.
 */
#include "tvrx_cs/shell/MenuTree.h"

#include "platform/base/Errors.h"

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace tvrx {

namespace {

bool sameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// Depth first: an item is compared before its submenu is entered, so of two items with the same
// name the one met first in menu order wins.
QAction *findIn(const QList<QAction *> &actions, const QString &name)
{
    for (QAction *action : actions) {
        if (sameName(action->objectName(), name))
            return action;
        if (QMenu *sub = QMenu::menuInAction(action))
            if (QAction *found = findIn(sub->actions(), name))
                return found;
    }
    return nullptr;
}

void collectHidden(const QList<QAction *> &actions, QStringList &list)
{
    for (QAction *action : actions) {
        if (!action->isVisible())
            list << action->objectName();
        if (QMenu *sub = QMenu::menuInAction(action))
            collectHidden(sub->actions(), list);
    }
}

void applyProperties(QAction *action, const TMenuItemDef &def)
{
    action->setObjectName(QString::fromUtf8(def.name));
    action->setData(def.tag);
    // Portable text keeps the table's key names, such as Ctrl, independent of the interface
    // language.
    if (*def.shortcut)
        action->setShortcut(QKeySequence(QString::fromUtf8(def.shortcut), QKeySequence::PortableText));
    // Checkable has to be set first, since only a checkable action can be checked; a row with
    // checked but not checkable gets no mark.
    action->setCheckable(def.checkable);
    action->setChecked(def.checkable && def.checked);
    action->setEnabled(def.enabled);
    action->setVisible(def.visible);
    if (*def.hint)
        action->setStatusTip(QString::fromUtf8(def.hint));
    // Qt has no group index of its own; the menu set-up reads it from here.
    if (def.group != 0)
        action->setProperty("groupIndex", def.group);
}

} // namespace

void TMenuTree::Build(QMenuBar *bar, QWidget *popupOwner, std::span<const TMenuItemDef> definition)
{
    m_bar = bar;
    // Only the list is emptied; the popups themselves belong to the popupOwner they were created
    // with.
    m_popups.clear();

    // Menus by name of the rows built so far.
    QHash<QString, QMenu *> menus;
    for (const TMenuItemDef &def : definition) {
        const QString name = QString::fromUtf8(def.name);
        // Upper case here and in the parent lookup below makes a parent name match in any letter
        // case, as in item().
        const QString key = name.toUpper();
        const QString caption = QString::fromUtf8(def.caption);

        if (def.kind == TMenuKind::Popup) {
            auto *popup = new QMenu(popupOwner);
            popup->setObjectName(name);
            m_popups << popup;
            menus.insert(key, popup);
            // A popup has no item of its own, so the row's tag, shortcut and flags are not
            // applied.
            continue;
        }

        QMenu *parentMenu = nullptr;
        if (*def.parent) {
            parentMenu = menus.value(QString::fromUtf8(def.parent).toUpper());
            if (!parentMenu)
                throw mrl::InternalError(QStringLiteral("Пункт меню %1: нет подменю %2 выше него")
                                             .arg(name, QString::fromUtf8(def.parent)));
        }

        QAction *action = nullptr;
        if (def.kind == TMenuKind::Submenu) {
            QMenu *sub = parentMenu ? parentMenu->addMenu(caption) : bar->addMenu(caption);
            sub->setObjectName(name);
            menus.insert(key, sub);
            action = sub->menuAction();
        } else if (caption == QLatin1String("-")) {
            action = parentMenu ? parentMenu->addSeparator() : bar->addSeparator();
        } else {
            action = parentMenu ? parentMenu->addAction(caption) : bar->addAction(caption);
        }
        applyProperties(action, def);
    }
}

QAction *TMenuTree::item(const QString &name) const
{
    if (m_bar)
        if (QAction *found = findIn(m_bar->actions(), name))
            return found;
    for (const QPointer<QMenu> &popup : m_popups)
        if (popup)
            if (QAction *found = findIn(popup->actions(), name))
                return found;
    return nullptr;
}

QMenu *TMenuTree::menu(const QString &name) const
{
    // Popups are compared by their own name first, because item() sees only their contents.
    for (const QPointer<QMenu> &popup : m_popups)
        if (popup && sameName(popup->objectName(), name))
            return popup;
    QAction *action = item(name);
    return action ? QMenu::menuInAction(action) : nullptr;
}

QList<QAction *> TMenuTree::topLevelItems() const
{
    return m_bar ? m_bar->actions() : QList<QAction *>();
}

void TMenuTree::CollectHidden(QStringList &list) const
{
    // Cleared here because the recursive helper only appends.
    list.clear();
    collectHidden(topLevelItems(), list);
}

void EnableIfAnyChecked(QAction *item, std::initializer_list<QAction *> items)
{
    if (!item)
        return;
    for (QAction *other : items) {
        if (other && other->isChecked()) {
            item->setEnabled(true);
            return;
        }
    }
}

} // namespace tvrx
