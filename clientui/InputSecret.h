#pragma once
// The input box of InputQuery with its text echoed as dots, for a password;
// answered by the same responder in tests.

#include <QString>

namespace tvrx {

bool InputSecret(const QString &caption, const QString &prompt, QString &value, bool secret = true);

} // namespace tvrx
