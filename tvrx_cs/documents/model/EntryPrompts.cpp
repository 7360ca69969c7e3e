/*
 * Routes the questions and messages of document entry to a handler installed at run time.
 * Warnings, information and errors all pass through AskEntry, so one handler sees them all;
 * without it the first button is the answer, or OK if there are no buttons. Each setter returns
 * the previous handler so that the caller can put it back.
 */
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include <cstdlib>

#include <utility>

namespace tvrx {

namespace {

TPromptHandler &promptHandler()
{
    // Created on first use, so a handler can be installed even during static initialisation.
    static TPromptHandler handler;
    return handler;
}

TPaymentQuestion &paymentQuestion()
{
    static TPaymentQuestion handler;
    return handler;
}

} // namespace

TPaymentQuestion SetPaymentQuestionHandler(TPaymentQuestion handler)
{
    return std::exchange(paymentQuestion(), std::move(handler));
}

int AskPaymentQuestion(int mode)
{
    if (paymentQuestion())
        return paymentQuestion()(mode);
    return AskEntry({mode == -1 ? QStringLiteral("Будете вводить платежный документ?") : QStringLiteral("Будете вводить оплату?"),
                     TPromptKind::Confirmation, {AnswerYes, AnswerNo, AnswerCancel}});
}

TPromptHandler SetEntryPromptHandler(TPromptHandler handler)
{
    return std::exchange(promptHandler(), std::move(handler));
}

int AskEntry(const TPrompt &prompt)
{
    if (promptHandler())
        return promptHandler()(prompt);
    return prompt.buttons.isEmpty() ? int(AnswerOk) : prompt.buttons.first();
}

void WarnEntry(const QString &text)
{
    AskEntry({text, TPromptKind::Warning, {AnswerOk}});
}

void InformEntry(const QString &text)
{
    AskEntry({text, TPromptKind::Information, {AnswerOk}});
}

void ErrorEntry(const QString &text)
{
    AskEntry({text, TPromptKind::Error, {AnswerOk}});
}

void WarnDateRange(const QDate &date, bool withinMonthPasses)
{
    if (!date.isValid())
        return;
    // Positive for a future date. With withinMonthPasses, 30 days ahead is silent and 31 warns; in
    // the past, 365 days is silent and 366 warns.
    const qint64 days = QDate::currentDate().daysTo(date);
    if (withinMonthPasses && std::abs(days) <= 30)
        return;
    if (days > 0)
        WarnEntry(QStringLiteral("Введена дата больше сегодняшней!"));
    else if (days < -365)
        WarnEntry(QStringLiteral("Введена дата на год меньше сегодняшней!"));
}

} // namespace tvrx
