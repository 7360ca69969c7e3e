#pragma once
// The warnings of a refused function and of a window that may not be closed.


namespace tvrx {

void ShowAccessDenied();
void ShowCannotCloseWindow();

} // namespace tvrx
