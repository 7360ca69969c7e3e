#pragma once
// The placement of a MarelOrder window in the user's forms.ini (section
// DESKTOP, under the window's class name, the record saved forms write):
// restored when the window first shows in its MDI sub-window (or alone),
// written as it closes. A record that cannot be read or written leaves
// the window as designed.
//
//   KeepFormPlacement(this);   // in the window's constructor

//
// A window's splits, in the same forms.ini under Section: the height of
// the first pane of Rows ("HSplit") and the width of the second pane of
// Columns ("VSplit"); restored once the window has its own size (first
// shown), stored as it goes. A size not stored keeps the design.

class QSplitter;
class QString;
class QWidget;

namespace orders {

void KeepFormPlacement(QWidget *window);

void RestoreSplitSizes(const QString &section, QSplitter *rows, QSplitter *columns);
void StoreSplitSizes(const QString &section, const QSplitter *rows, const QSplitter *columns);

} // namespace orders
