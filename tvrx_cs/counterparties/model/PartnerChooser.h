#pragma once
// The counterparty chooser context, one per run: the open register, who
// opened it for choosing, whether a choice was made, and what the register
// remembers between its openings. Callers clear the choice flag, set their
// caller code, open the register and read the chosen row on their next
// activation, or leave a handback that the choice calls at once.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace tvrx {

enum class TPartnerCaller {
    None = 0,            // main menu
    FilterDialog = 1,    // the counterparty filter dialog
    ContractChooser = 11, // 11 and 12: the contract-information chooser
    ContractChooser2 = 12,
    DocumentEntry = 201,
    PaymentEntry = 203,
    RetailArticles = 999,
};

// Whether "Выход" brings the caller forward and keeps the register open
// (else the register closes).
bool PartnerCallerKeepsRegisterOpen(int callerCode);

struct TPartnerChooserContext {
    QPointer<QObject> currentRegister;
    int callerCode = 0;
    // The window that waits for the choice; brought forward once it is made.
    QPointer<QObject> callerWindow;
    bool chosen = false;
    int chosenFor = 0; // the caller code the choice was made for
    bool payerChosen = false; // the payer panel had the focus last
    QString rememberedCode;
    int rememberedSortItem = 0;
    int rememberedTab = 0;
    // The rows at the moment of choosing, column name to value.
    QVariantMap chosenRow;
    QVariantMap chosenPayerRow;
    // Called once when the choice is made, the rows above filled; dropped
    // when the register leaves its choosing mode.
    std::function<void()> handback;
};

// The context of the current session (client/ClientSession.h).
TPartnerChooserContext &PartnerChooserContext();

} // namespace tvrx
