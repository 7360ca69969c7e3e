#pragma once
// The payment register's commands: the grid's popup menu "PopupMenu1", the
// correction menu "PopupMenuCorr" of the button "Корр" and the
// contract-number filter "NDog" of the settings menu, enabled by the
// login's rights. The payments themselves change through the register's
// command model; the procedures check the rights again.

#include "tvrx_cs/shell/model/MainMenuDefinition.h"

#include <QString>
#include <QStringList>

#include <span>

class QBoxLayout;

namespace tvrx {

class TForm101;

// The two menus as designed.
std::span<const TMenuItemDef> PaymentRegisterMenuDefinition();

// The header lines of the printed register: the global filter's caption,
// then the totals, the taxes and the currency line while they are shown.
struct TPaymentPrintHeader {
    QString mainCaption;
    QString totals, taxes; // empty: not shown
    bool currencyShown = false;
    QString currencyCode, currencyText;
};
QStringList PaymentRegisterPrintLines(const TPaymentPrintHeader &header);
TPaymentPrintHeader PaymentRegisterPrintHeaderOf(const TForm101 &form);

// Builds the menus on Form, puts the button "Корр" into Buttons and wires
// every item.
void InstallPaymentRegisterCommands(TForm101 &form, QBoxLayout *buttons);

} // namespace tvrx
