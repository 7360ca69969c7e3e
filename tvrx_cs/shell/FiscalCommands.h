#pragma once
// The cash-register commands of the main menu over the program's one
// fiscal-printer object, which the cash-register subsystem supplies.

#include <QString>

#include <functional>

namespace tvrx {

class TForm512;

// What the commands need of the fiscal printer.
class IFiscalRegistr {
public:
    virtual ~IFiscalRegistr();
    virtual bool ShiftOpen() = 0;
    // At exit: 0 ask, 1 close the shift, 2 keep it open.
    virtual int QuitAction() = 0;
    virtual void OpenNewShift() = 0;
    virtual void ContinueShift() = 0;
    virtual void CloseShift() = 0; // with the Z-report
    virtual void XReport() = 0;
    virtual void CancelCheck() = 0;
    virtual void OpenMoneyBox() = 0;
    virtual void PutMoney(double amount) = 0;
    virtual void GetMoney(double amount) = 0;
    virtual double GetMoneyInBox() = 0;
};

// The printer of the configured driver; null when none can be made (the
// commands then end silently). The default source has none.
using TFiscalSource = std::function<IFiscalRegistr *()>;
void SetFiscalRegistrSource(TFiscalSource source);
IFiscalRegistr *GetFiscalRegistr();

// Runs the fiscal command of item Name ("NFrInit" ... "NFrXreport"); false
// when Name is no such item.
bool RunFiscalCommand(const QString &name);

// The shift closing at exit (the close query ignores what it raises).
void CloseFiscalSessionAtExit(TForm512 &form);

} // namespace tvrx
