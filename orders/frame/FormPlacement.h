#pragma once
// The placement of a MarelOrder window in the user's forms.ini (section
// DESKTOP, under the window's class name, the record saved forms write):
// restored when the window first shows in its MDI sub-window (or alone),
// written as it closes. A record that cannot be read or written leaves
// the window as designed.
//
//   KeepFormPlacement(this);   // in the window's constructor

class QWidget;

namespace orders {

void KeepFormPlacement(QWidget *window);

} // namespace orders
