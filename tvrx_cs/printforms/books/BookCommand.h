#pragma once
// A command of a book's window: a refusal shows its message, a silent
// abort just ends it.
//
//   connect(button, &QPushButton::clicked, this, BookCommand(this, &TFrmGroup::NDelGroupClick));

#include <functional>

namespace tvrx {

void RunBookCommand(const std::function<void()> &run);

template <typename Owner>
std::function<void()> BookCommand(Owner *owner, void (Owner::*run)())
{
    return [owner, run] { RunBookCommand([owner, run] { (owner->*run)(); }); };
}

} // namespace tvrx
