#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace tvrx {

// The text to show for an exception; none for the silent cancel.
std::optional<QString> exceptionText(const std::exception_ptr &error);

} // namespace tvrx
