/*
 * Keeps mrl::Abort and mrl::Error from leaving a slot into Qt's event loop; unrelated exception
 * types still pass through.
 */
#include "tvrx_cs/printforms/books/BookCommand.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

namespace tvrx {

void RunBookCommand(const std::function<void()> &run)
{
    try {
        run();
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

} // namespace tvrx
