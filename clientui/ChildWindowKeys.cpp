/*
 * Settles, key press by key press, whether the main menu or the MDI sub-window holding the focus
 * answers a shortcut. YieldMenuKeys turns the press into a key sequence, gathers the menu items
 * that carry it, climbs from the focus widget to its sub-window and asks WindowAnswersKey about
 * it. The result is kept nowhere but in the shortcut context of those items, so it stands until a
 * later call finds the same items again.
 */
#include "clientui/ChildWindowKeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

namespace mrl::ui {

namespace {

// Null is never inside. isAncestorOf is false for the widget itself and across top-level windows,
// so a dialog opened from the sub-window does not count as part of it.
bool within(const QWidget &outer, const QWidget *w)
{
    return w && (w == &outer || outer.isAncestorOf(w));
}

// Qt's own rule for a key of a widget in a sub-window that holds the focus.
bool widgetInScope(const QMdiSubWindow &window, const QWidget *w, Qt::ShortcutContext context)
{
    if (!within(window, w) || !w->isVisible() || !w->isEnabled())
        return false;
    const QWidget *focus = QApplication::focusWidget();
    switch (context) {
    case Qt::WidgetShortcut:
        return w == focus;
    case Qt::WidgetWithChildrenShortcut:
        return within(*w, focus);
    // Window and application contexts need no further test here, as WindowAnswersKey has already
    // found the focus inside the window.
    default:
        return true;
    }
}

bool actionInScope(const QMdiSubWindow &window, const QAction *action, Qt::ShortcutContext context, int depth = 0)
{
    // Menus can be nested into a loop; nine levels, depth 0 to 8, are followed and then the search
    // gives up.
    if (depth > 8)
        return false;
    for (const QObject *object : action->associatedObjects()) {
        if (const auto *menu = qobject_cast<const QMenu *>(object)) {
            // An item of a menu answers through the menu's own place.
            if (actionInScope(window, menu->menuAction(), context, depth + 1))
                return true;
        } else if (widgetInScope(window, qobject_cast<const QWidget *>(object), context)) {
            return true;
        }
    }
    return false;
}

void menuItems(const QList<QAction *> &actions, const QKeySequence &key, QList<QAction *> &out)
{
    for (QAction *action : actions) {
        // An entry that opens a submenu is searched through; its own shortcuts are not looked at.
        if (QMenu *sub = action->menu())
            menuItems(sub->actions(), key, out);
        else if (action->shortcuts().contains(key))
            out << action;
    }
}

} // namespace

bool WindowAnswersKey(const QMdiSubWindow &window, const QKeySequence &key)
{
    // Without the test for an empty key, each button that has no shortcut would match it below.
    if (key.isEmpty() || !within(window, QApplication::focusWidget()))
        return false;
    QList<QAction *> actions = window.findChildren<QAction *>();
    actions += window.actions();
    for (const QAction *a : std::as_const(actions))
        if (a->isEnabled() && a->isVisible() && a->shortcuts().contains(key) &&
            actionInScope(window, a, a->shortcutContext()))
            return true;
    for (const QAbstractButton *b : window.findChildren<QAbstractButton *>())
        if (b->shortcut() == key && widgetInScope(window, b, Qt::WindowShortcut))
            return true;
    for (const QShortcut *s : window.findChildren<QShortcut *>())
        if (s->isEnabled() && s->keys().contains(key) && widgetInScope(window, qobject_cast<QWidget *>(s->parent()), s->context()))
            return true;
    return false;
}

void YieldMenuKeys(QMenuBar &menu, const QMdiArea &area, const QKeyEvent &press)
{
    const int code = press.key();
    if (code == 0 || code == Qt::Key_unknown || code == Qt::Key_Shift || code == Qt::Key_Control || code == Qt::Key_Alt ||
        code == Qt::Key_Meta)
        return;
    // The keypad flag is dropped so that Ctrl with the keypad's plus equals a menu's Ctrl++.
    const QKeySequence key(QKeyCombination(press.modifiers() & ~Qt::KeypadModifier, Qt::Key(code)));
    QList<QAction *> items;
    menuItems(menu.actions(), key, items);
    if (items.isEmpty())
        return;
    const QMdiSubWindow *window = nullptr;
    // A sub-window of some other MDI area is passed over and the climb goes on.
    for (QWidget *w = QApplication::focusWidget(); w && !window; w = w->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w); sub && sub->mdiArea() == &area)
            window = sub;
    // An item in a widget's scope stays silent: only the menu bar, which
    // never holds the focus, would let it answer.
    const Qt::ShortcutContext context =
        window && WindowAnswersKey(*window, key) ? Qt::WidgetShortcut : Qt::WindowShortcut;
    for (QAction *item : std::as_const(items))
        item->setShortcutContext(context);
}

} // namespace mrl::ui
