#pragma once
// The cash-register commands of the main menu over the program's one
// fiscal-printer object (IFiscalRegistr, GetFiscalRegistr).

#include "tvrx_cs/ecr/model/FiscalRegistr.h"

#include <QString>

namespace tvrx {

class TForm512;

// Runs the fiscal command of item Name ("NFrInit" ... "NFrXreport"); false
// when Name is no such item.
bool RunFiscalCommand(const QString &name);

// The shift closing at exit (the close query ignores what it raises).
void CloseFiscalSessionAtExit(TForm512 &form);

} // namespace tvrx
