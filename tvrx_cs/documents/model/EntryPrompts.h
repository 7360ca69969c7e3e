#pragma once
// The questions and messages of document entry, asked without a widget:
// the entry window installs the handler that shows them (tests install one
// that answers from a script). Answers are the box results the entry
// routines compare with (6 Yes, 7 No, 2 Cancel).

#include <QList>
#include <QDate>
#include <QString>

#include <functional>

namespace tvrx {

enum class TPromptKind { Warning, Information, Error, Confirmation };
enum TPromptAnswer : int { AnswerOk = 1, AnswerCancel = 2, AnswerYes = 6, AnswerNo = 7, AnswerAll = 8 };

struct TPrompt {
    QString text;
    TPromptKind kind = TPromptKind::Warning;
    QList<int> buttons{AnswerOk};
};
using TPromptHandler = std::function<int(const TPrompt &)>;

// Installs the handler; returns the one it replaces. Without a handler
// every prompt answers with its first button.
TPromptHandler SetEntryPromptHandler(TPromptHandler handler);
int AskEntry(const TPrompt &prompt);
void WarnEntry(const QString &text);
void InformEntry(const QString &text);
void ErrorEntry(const QString &text);

// The payment question of a save: mode -1 for a bill ("Будете вводить
// платежный документ?"), else the page's payment setting. The program
// installs its own dialog; without one the question goes as a prompt.
using TPaymentQuestion = std::function<int(int mode)>;
TPaymentQuestion SetPaymentQuestionHandler(TPaymentQuestion handler);
int AskPaymentQuestion(int mode);

// A typed date checked against today: "Введена дата больше сегодняшней!"
// for a later one, "Введена дата на год меньше сегодняшней!" for one more
// than 365 days back. WithinMonth: a date at most 30 days from today passes.
void WarnDateRange(const QDate &date, bool withinMonthPasses = false);

} // namespace tvrx
