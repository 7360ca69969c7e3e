#pragma once
// Small services of the windows: merging menu trees by caption, ordinal
// properties by name, button panels that narrow to their captions, the last
// mouse position, and the page switch of a notebook.

#include <QIcon>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStyle>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QObject;
class QStackedWidget;
class QWidget;

namespace mrl::ui {

// --- menus ----------------------------------------------------------------------
// A menu level is a QMenuBar or a QMenu; its items are its actions, and an
// item's children are the actions of its sub-menu.

// The first item of Parent whose caption equals Item's exactly (accelerator
// marks and letter case included); null when none.
QAction *FindMenuItemByCaption(const QWidget *parent, const QAction *item);
// Moves the items of Source into Target: an item whose caption Target has
// already merges its children into that item (at every level) and is
// dropped; any other item is appended to Target in its order.
void MergeMenuItems(QWidget *target, QWidget *source);
// MergeMenuItems into the menu bar of the application's main window, when
// it has one.
void MergeIntoMainMenu(QWidget *root);

// --- properties -----------------------------------------------------------------

// The ordinal value (integers, enumerations, flags, Booleans, characters,
// object references as numbers) of property Name of Object's class; false
// and -1 when the class has no such property or it is not ordinal.
bool GetOrdPropByName(const QObject *object, const char *name, qint64 &value);
// Sets it; true when the property exists (and is ordinal and writable).
bool SetOrdPropByName(QObject *object, const char *name, qint64 value);

// --- icons ----------------------------------------------------------------------

// The style's standard icon of Widget, made once per style: the style looks
// the icon up in the theme on every call, which a window building its tool
// buttons pays each time it opens.
QIcon StandardIcon(const QWidget *widget, QStyle::StandardPixmap which);

// --- labels ---------------------------------------------------------------------

// Label's text becomes selectable with the mouse (Qt::TextSelectableByMouse)
// when the pointer first comes over it or presses on it. Until then it is a
// plain label, laid out and drawn without the text document a selectable
// label keeps: the same size and pixels for texts without a tab, at a
// fraction of the cost, which a window showing many such labels at its
// first screen pays at each opening.
void SelectableWhenPointed(QLabel *label);
// Sets the text of such a label. A text with a tab makes it selectable at
// once: a selectable label sets tabs at its own stops.
void SetPointedLabelText(QLabel *label, const QString &text);

// --- button panels --------------------------------------------------------------

// The push buttons laid out in Panel may be narrowed to their captions when
// the panel is short of room: the style's least width of a button (80
// pixels in most styles) would push a row of a dozen short captions past a
// small window. Kept up as buttons are added and captions change.
void ButtonsNarrowToCaptions(QWidget *panel);

// --- closing ----------------------------------------------------------------------

// Closes Window's document-area frame when it sits in one (closing only the
// window inside would leave the frame hidden), otherwise Window itself.
void CloseOwnFrame(QWidget *window);
// The size a new window opens at: the usual 760 x 420 or, for one that
// needs more, what it needs as far as Room holds it.
QSize OpeningSize(const QSize &needed, const QSize &room);
// The room a new window of the program has: the document area of its main
// window, the main window when it has none, else the screen's.
QSize MainWindowRoom();
// Puts Window into Area in a frame that closes with it, at OpeningSize
// within the area and moved in where it would reach past its edge; the
// caller shows the window.
QMdiSubWindow *AddDocumentFrame(QMdiArea *area, QWidget *window);
// Moves Frame back into an area of size Room where it reaches past its right
// or bottom edge, its top left corner kept on the area when it is larger.
void MoveIntoArea(QWidget *frame, const QSize &room);

// --- mouse ----------------------------------------------------------------------

// The last mouse position in screen coordinates. The window system always
// knows it, so no hook has to remember it.
void GetLastMousePos(int &x, int &y);

// --- notebook pages ---------------------------------------------------------------

// Qt gives a widget a native window only when it needs one, so the controls
// of hidden pages hold nothing to release: taking and returning controls
// do nothing, and only the page switch remains.
class THandleSlimer {
public:
    void TakeControls(QWidget *) {}
    void ReturnControls(QWidget *) {}
    void Release() {}
    // Shows the page whose object name is PageName when it is not the
    // current one; nothing for a name that is no page.
    void SwitchPage(QStackedWidget *notebook, const QString &pageName);
};

} // namespace mrl::ui
