#pragma once
// A window's tool bar look, chosen in its "Настройка" menu: "Только текст",
// "Только рисунок", "Текст и рисунок", kept in the window's section as a
// number (1, 2, 3; a stored number beyond them takes the first look, a look
// none of the items gives is written as 3).
//
//   AddToolbarLookItems(setupMenu, toolbar, store.ReadInteger("CheckMenuItem", 3));
//   store.WriteInteger("CheckMenuItem", ToolbarLookNumber(toolbar));

#include <QList>

class QAction;
class QMenu;
class QToolBar;

namespace tvrx {

// The three checkable items at the end of Menu, one of them marked; the
// tool bar takes the look of Stored at once and of each item chosen.
QList<QAction *> AddToolbarLookItems(QMenu *menu, QToolBar *toolbar, int stored);
// The number of the tool bar's look (3 for a look none of the items gives).
int ToolbarLookNumber(const QToolBar *toolbar);

} // namespace tvrx
