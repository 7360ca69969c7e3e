#pragma once
// Keys shared by a main menu and the MDI window being worked in. As in the
// MDI frames the users know, the window's own command under a key wins while
// the focus is in that window, and the menu's item answers the key
// everywhere else. Qt alone would find two equal keys in scope ambiguous and
// run neither.

#include <QKeySequence>

class QKeyEvent;
class QMdiArea;
class QMdiSubWindow;
class QMenuBar;

namespace mrl::ui {

// Whether a command of Window (an action, a button or a shortcut of its
// own) answers Key with the focus where it is now.
bool WindowAnswersKey(const QMdiSubWindow &window, const QKeySequence &key);

// Called with every key pressed, before its shortcut is looked for: the
// items of Menu under that key step back while the window of Area that holds
// the focus answers it, and answer it again once it does not.
void YieldMenuKeys(QMenuBar &menu, const QMdiArea &area, const QKeyEvent &press);

} // namespace mrl::ui
