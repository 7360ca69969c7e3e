#pragma once
// The customer-relations programs' message box: MessageDlg's box shown at
// the mouse pointer, where the user's attention is. A responder installed
// for MessageDlg answers it the same way.

#include "clientui/MessageDlg.h"

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace tvrx {

// A window of Size centred on Point, moved inside WorkArea (its top left
// corner kept inside when it is larger).
QRect PlaceNearPoint(const QSize &size, const QPoint &point, const QRect &workArea);
// Moves Window so, at the mouse pointer on the pointer's screen.
void PlaceNearMouse(QWidget &window);

QMessageBox::StandardButton ShowMsgDialog(const QString &text, TMsgKind kind, QMessageBox::StandardButtons buttons);

} // namespace tvrx
