#pragma once
// stockmini's message boxes: questions and information under " Внимание!",
// errors under " Ошибка!".

#include <QString>

namespace stockmini {

bool AskYesNo(const QString &text);
void Inform(const QString &text);
void InformPlain(const QString &text); // under "Внимание", as the save's outcome
void ShowFailure(const QString &text);

} // namespace stockmini
