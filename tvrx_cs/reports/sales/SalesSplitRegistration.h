#pragma once
// Registers the sales split windows (by suppliers, by payment and shipment,
// daily sales, client rating) with the main window's factory.

namespace tvrx {

void RegisterSalesSplitWindows();

} // namespace tvrx
