#pragma once
// The commands of the payment register that change payments: the check
// mark of one payment or of the current tab's selection, correction and
// deletion, and the contract-number filter's text. The window calls them
// with its current row and its dialogs.

#include "tvrx_cs/registers/model/RegisterDeletion.h"

#include "platform/db/Database.h"

#include <QString>

#include <functional>
#include <optional>

namespace tvrx {

using TPaymentRights = std::function<bool(const QString &)>;

// Which mark items the login may use.
struct TPaymentMarkItems {
    bool mark = false;   // N23, N18, N27
    bool unmark = false; // N28
};
TPaymentMarkItems PaymentMarkItemsEnabled(const TPaymentRights &allowed);

// Switches OTMETKA of payment Plt from Marked; answers the new mark. A
// payment deleted meanwhile raises RecordGoneText.
bool TogglePaymentMark(mrl::db::Database db, int plt, bool marked);

// Marks (Value) or unmarks every payment of the current tab's selection
// (KeySelect gives their UNICUM_PLT) after the question; only OK goes on.
// Answers whether it marked (the window then reopens).
bool MarkAllPayments(mrl::db::Database db, const QString &keySelect, const mrl::db::Params &params, bool value,
                     const std::function<TDeleteAnswer(const QString &)> &confirm);

// A marked payment needs CORR_OTMPLATDOC: the refusal text, or nothing.
std::optional<QString> PaymentCorrectionRefusal(bool marked, const TPaymentRights &allowed);

// Without DElPlatWithNakl a payment that pays goods documents is not
// deleted: the refusal naming the first of them, or nothing.
std::optional<QString> PaymentDeletionRefusal(mrl::db::Database db, int plt, const TPaymentRights &allowed);

// The delete command: the refusal above (warned), else the deletion with
// its questions.
TDeleteOutcome DeletePaymentFromRegister(mrl::db::Database db, int plt, const TPaymentRights &allowed,
                                         const TDeleteSettings &settings, const TDeletedRecord &record,
                                         const TDeleteDialogs &dialogs);

// The contract filter's text "12/А": number and additional number. A
// number that is no number gives Error its message and nothing.
struct TContractNumber {
    int number = 0;
    QString additional;
};
std::optional<TContractNumber> ParseContractNumber(const QString &text, QString *error = nullptr);

} // namespace tvrx
