#pragma once
// Runs a command's work; a refusal (mrl::Error) is shown as an error box and
// the caller learns it by false, so the window stays as it was.
//
//   if (!tvrx::GuardedCall([&] { doc.PostLine(row); }))
//       return;

#include <functional>

namespace tvrx {

bool GuardedCall(const std::function<void()> &work);

} // namespace tvrx
