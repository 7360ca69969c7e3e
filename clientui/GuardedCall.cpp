/*
 * Runs the work and catches mrl::Error only; an exception of another type reaches the caller.
 */
#include "clientui/GuardedCall.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

namespace tvrx {

bool GuardedCall(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
    return false;
}

} // namespace tvrx
