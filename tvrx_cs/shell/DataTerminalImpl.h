#pragma once
// What the data-terminal operations do in this program: a new incoming
// invoice filled from a file of scanned lines, and the printing of a goods
// document.

#include "tvrx_cs/shell/model/DataTerminal.h"

namespace tvrx {

class TIUnitechImpl : public TAUnitechImpl {
public:
    bool NewIncomingInvoice(const QString &filePath) override;
    bool FixRealPlacement(const QString &filePath, const QString &invoiceNumber) override;
    bool FixInternalMove(const QString &documentNumber) override;
    void PrintDocument(int unicumNum, bool isInvoice) override;
};

// The object the start-up registers; its calls go to "dataterminal.log" of
// the client folder (the Windows folder before login).
std::unique_ptr<IDataTerminalAutomation> NewDataTerminalObject();

} // namespace tvrx
