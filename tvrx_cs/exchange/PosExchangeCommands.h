#pragma once
// The main menu's two items of the point-of-sale program: the catalogue to
// the registers and their sales in as invoices, each with a wait window
// ("Отмена") while a register holds its marker file.

#include "tvrx_cs/exchange/model/PosExchange.h"

#include <QString>

class QWidget;

namespace tvrx {

// A marker wait that shows the marker in a progress window with "Отмена"
// and pauses 200 ms a test; the window closes with the returned object.
TPosMarkerWait PosWaitWindow(QWidget *parent);

void SendGoodsToPosProgram(QWidget *parent = nullptr);
void ReceiveInvoicesFromPosProgram(QWidget *parent = nullptr);

// Registers "SendGoodsToPosProgram" and "ReceiveInvoicesFromPosProgram".
void RegisterPosExchangeCommands();

} // namespace tvrx
