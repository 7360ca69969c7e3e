/*
 * Shows message boxes, input boxes and modal dialogs, or hands them to an installed function that
 * answers instead. The message calls end in runBox(), the input calls in InputSecret() and the
 * dialogs in ExecModal(); each looks at its own replacement first and opens a Qt window if there
 * is none. The replacements are process-wide and are exchanged by the three setters.
 */
#include "clientui/MessageDlg.h"
#include "clientui/MsgDialog.h"
#include "clientui/InputSecret.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QInputDialog>
#include <QScreen>

#include <algorithm>

namespace tvrx {

namespace {
// Returned by reference so that the setter can exchange it in place. Being a local static, it is
// built on first use and is ready even for a caller that runs during static initialisation.
TMessageResponder &messageResponder()
{
    static TMessageResponder responder;
    return responder;
}
TInputResponder &inputResponder()
{
    static TInputResponder responder;
    return responder;
}
TModalRunner &modalRunner()
{
    static TModalRunner runner;
    return runner;
}

QString captionOf(TMsgKind kind)
{
    switch (kind) {
    case TMsgKind::Warning: return QStringLiteral("Предупреждение");
    case TMsgKind::Error: return QStringLiteral("Ошибка");
    case TMsgKind::Confirmation: return QStringLiteral("Подтверждение");
    // Information leaves the switch and shares the final return with any value outside the
    // enumeration.
    case TMsgKind::Information: break;
    }
    return QStringLiteral("Информация");
}

QMessageBox::Icon iconOf(TMsgKind kind)
{
    switch (kind) {
    case TMsgKind::Warning: return QMessageBox::Warning;
    case TMsgKind::Error: return QMessageBox::Critical;
    case TMsgKind::Confirmation: return QMessageBox::Question;
    case TMsgKind::Information: break;
    }
    return QMessageBox::Information;
}
} // namespace

TMessageResponder SetMessageResponder(TMessageResponder responder)
{
    // The caller gets the previous responder and can put it back when done, so replacements can be
    // nested.
    return std::exchange(messageResponder(), std::move(responder));
}

TInputResponder SetInputResponder(TInputResponder responder)
{
    return std::exchange(inputResponder(), std::move(responder));
}

TModalRunner SetModalRunner(TModalRunner runner)
{
    return std::exchange(modalRunner(), std::move(runner));
}

QMessageBox::StandardButton DefaultMessageButton(QMessageBox::StandardButtons buttons)
{
    // Enter answers the plain consent, never "for all" that turns a test off.
    for (const QMessageBox::StandardButton b : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::Retry})
        if (buttons & b)
            return b;
    return QMessageBox::NoButton;
}

QMessageBox::StandardButton MessageDlg(const QString &text, TMsgKind kind, QMessageBox::StandardButtons buttons,
                                       int helpContext)
{
    // The values follow the order of the struct's fields. Default button and caption stay unset,
    // so runBox() chooses them.
    return MessageDlg(TMessageRequest{text, kind, buttons, helpContext});
}

namespace {

QMessageBox::StandardButton runBox(const TMessageRequest &request, bool nearMouse)
{
    // The responder sees the request as the caller made it: an empty caption or an unset default
    // button is not filled in beforehand, and the placing at the mouse does not apply.
    if (messageResponder())
        return messageResponder()(request);
    QMessageBox box(iconOf(request.kind), request.caption.isEmpty() ? captionOf(request.kind) : request.caption,
                    request.text, request.buttons, QApplication::activeWindow());
    box.setDefaultButton(request.defaultButton != QMessageBox::NoButton ? request.defaultButton
                                                                       : DefaultMessageButton(request.buttons));
    // Placed once text, buttons and default are set, because the placing measures the box.
    if (nearMouse)
        PlaceNearMouse(box);
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

QMessageBox::StandardButton MessageDlg(const TMessageRequest &request)
{
    return runBox(request, false);
}

QRect PlaceNearPoint(const QSize &size, const QPoint &point, const QRect &workArea)
{
    // For a 400 by 200 window at point (1900, 1000) in a 1920 by 1040 area the centred corner is
    // (1700, 900); the right and bottom limits move it to (1520, 840).
    QRect r(QPoint(point.x() - size.width() / 2, point.y() - size.height() / 2), size);
    r.moveRight(std::min(r.right(), workArea.right()));
    r.moveBottom(std::min(r.bottom(), workArea.bottom()));
    // Left and top are limited last, so they win when the window is larger than the area and its
    // far side sticks out instead.
    r.moveLeft(std::max(r.left(), workArea.left()));
    r.moveTop(std::max(r.top(), workArea.top()));
    return r;
}

void PlaceNearMouse(QWidget &window)
{
    const QPoint pointer = QCursor::pos();
    const QScreen *screen = QGuiApplication::screenAt(pointer);
    // screenAt() gives null when the pointer lies on no screen; the primary screen then serves,
    // and without one the window stays where it is.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Sized to its contents first, since the centring uses the size.
    window.adjustSize();
    window.move(PlaceNearPoint(window.frameGeometry().size(), pointer, screen->availableGeometry()).topLeft());
}

QMessageBox::StandardButton ShowMsgDialog(const QString &text, TMsgKind kind, QMessageBox::StandardButtons buttons)
{
    return runBox(TMessageRequest{text, kind, buttons, 0}, true);
}

void ShowInfo(const QString &text)
{
    MessageDlg(text, TMsgKind::Information, QMessageBox::Ok);
}

void ShowError(const QString &text)
{
    MessageDlg(text, TMsgKind::Error, QMessageBox::Ok);
}

bool InputQuery(const QString &caption, const QString &prompt, QString &value)
{
    return InputSecret(caption, prompt, value, false);
}

bool InputSecret(const QString &caption, const QString &prompt, QString &value, bool secret)
{
    // The responder works directly on the caller's value and is not told whether the input is
    // secret.
    if (inputResponder())
        return inputResponder()(caption, prompt, value);
    bool ok = false;
    const QString answer =
        QInputDialog::getText(QApplication::activeWindow(), caption, prompt,
                              secret ? QLineEdit::Password : QLineEdit::Normal, value, &ok);
    // A cancelled box leaves the caller's value as it was.
    if (ok)
        value = answer;
    return ok;
}

int ExecModal(QDialog &dialog)
{
    // The runner gets the dialog built but not shown, and its result is returned as if it were the
    // dialog's own code.
    if (modalRunner())
        return modalRunner()(dialog);
    return dialog.exec();
}

} // namespace tvrx
