#pragma once
// Registers the liquid assets, payment mini-report, supplier debt, payment
// terms and payment schedule windows with the main window's factory.

namespace tvrx {

void RegisterPaymentReportWindows();

} // namespace tvrx
