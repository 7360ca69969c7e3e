#pragma once
// stockmini's message boxes: questions and information under " Внимание!",
// errors under " Ошибка!".

#include <QString>

#include <functional>

namespace stockmini {

bool AskYesNo(const QString &text);
void Inform(const QString &text);
void InformPlain(const QString &text); // under "Внимание", as the save's outcome
void ShowFailure(const QString &text);

// F as a handler of a button or menu item: an error it raises is shown, a
// cancel ends it silently.
std::function<void()> Guarded(std::function<void()> f);

} // namespace stockmini
