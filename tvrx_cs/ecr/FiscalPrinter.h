#pragma once

namespace tvrx {

// The session's fiscal printer with its questions in message boxes, the
// cash question of the receipt, and the menu's test of the configured
// driver. Once per session, with the other registrations.
void RegisterFiscalPrinter();

} // namespace tvrx
