#pragma once
// Registers the settlement and debt report windows with the main window's factory.

namespace tvrx {

void RegisterSettlementDebtWindows();

} // namespace tvrx
