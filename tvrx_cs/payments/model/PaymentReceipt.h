#pragma once

namespace tvrx {

class TPaymentPage;

// The fiscal receipt (Receipt true) or inserted document of a cash page: a
// cash payment is a refund; its lines with their departments, or, without
// lines, the payment's sum with the page's two tax rates. False when not
// printed (the reason shown) or the page is a bank page.
bool PrintPaymentReceipt(TPaymentPage &page, bool receipt);

} // namespace tvrx
