/*
 * Wraps the shared message dialog in fixed captions and button sets, and turns functions that may
 * throw into handlers for buttons and menu items. The message functions all go through box and
 * return once the dialog is closed.
 */
#include "stockmini/StockminiMessages.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

namespace stockmini {

namespace {

QMessageBox::StandardButton box(const QString &text, tvrx::TMsgKind kind, QMessageBox::StandardButtons buttons,
                                const QString &caption)
{
    tvrx::TMessageRequest r;
    r.text = text;
    r.kind = kind;
    r.buttons = buttons;
    r.caption = caption;
    return tvrx::MessageDlg(r);
}

} // namespace

bool AskYesNo(const QString &text)
{
    return box(text, tvrx::TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No, QStringLiteral(" Внимание!")) ==
           QMessageBox::Yes;
}

void Inform(const QString &text)
{
    box(text, tvrx::TMsgKind::Information, QMessageBox::Ok, QStringLiteral(" Внимание!"));
}

void InformPlain(const QString &text)
{
    box(text, tvrx::TMsgKind::Information, QMessageBox::Ok, QStringLiteral("Внимание"));
}

void ShowFailure(const QString &text)
{
    box(text, tvrx::TMsgKind::Error, QMessageBox::Ok, QStringLiteral(" Ошибка!"));
}

std::function<void()> Guarded(std::function<void()> f)
{
    // The function is moved into the handler, which owns it from then on. Only Abort and Error are
    // caught; other exceptions pass through to the caller.
    return [f = std::move(f)] {
        try {
            f();
        } catch (const mrl::Abort &) {
        } catch (const mrl::Error &e) {
            tvrx::ShowError(e.message());
        }
    };
}

} // namespace stockmini
