/*
 * Tells by caller code whether the register stays open, and hands out the one chooser context that
 * the current client session holds.
 */
#include "tvrx_cs/counterparties/model/PartnerChooser.h"

#include "client/ClientSession.h"

namespace tvrx {

bool PartnerCallerKeepsRegisterOpen(int callerCode)
{
    switch (callerCode) {
    case 1:
    case 11:
    case 12:
    case 201:
    case 203:
        return true;
    default:
        return false;
    }
}

TPartnerChooserContext &PartnerChooserContext()
{
    return TClientSession::Current().Part<TPartnerChooserContext>();
}

} // namespace tvrx
