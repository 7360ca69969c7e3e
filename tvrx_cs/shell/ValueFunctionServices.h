#pragma once
// The evaluator functions that read the main window's state and the
// price-list filter, the document sums of every evaluation and the
// price-list print of the price-list dialog; installed once at start.

namespace tvrx {

void InstallValueFunctionServices();

} // namespace tvrx
