#pragma once
// The button panels of the journal, the document register, document entry,
// the payment register and payment entry, shown and hidden by the main menu's
// "Функциональные клавиши на панели" (NFKEYVISIBLE) and "Клавиши только на
// активной панели" (N32). The windows are found by class name and their
// panels by name (Panelbut, PanelBut), so they need not know of this.

class QAction;

namespace tvrx {

class TForm512;

// The clicks of the two items; Qt has toggled the item's mark already.
void FunctionKeysClick(TForm512 &form, QAction *item);
void ActivePanelOnlyClick(TForm512 &form, QAction *item);

// From now on an activated register shows its panel as NFKEYVISIBLE says,
// and the one left hides its panel while N32 is checked.
void InstallFunctionKeyPanels(TForm512 &form);

} // namespace tvrx
