#pragma once
// What the fiscal-printer settings dialog shows and applies, without its
// widgets: the general settings and receipt texts of the current printer,
// and the page of the driver chosen in the list (section named after it).
//
//   TFiscalSetupState s = LoadFiscalSetup(fr, ini);   // fr may be null
//   ... the dialog edits s ...
//   ApplyFiscalSetup(fr, s, ini, inform);             // checks, then writes

#include <QString>
#include <QStringList>

#include <functional>

namespace mrl {
class IniFile;
}

namespace tvrx {

class TFiscalRegistr;

// The rates of "Скорость".
const QStringList &FiscalBaudRates();

// The hardware page of one driver, as it is loaded and saved.
struct TFiscalDriverPage {
    int portItem = 0;   // "COM1" is 0; -1 none chosen
    QString rate;       // the chosen rate's text; a stored rate not in the list is its own item
    bool traced = true;
    QString traceFile;
};
// Whether the dialog knows a page of this driver ("ISKRA.DLL", "FPRDRV.DLL").
bool HasFiscalDriverPage(const QString &driver);
bool FiscalDriverHasPort(const QString &driver); // ISKRA.DLL's port and rate
TFiscalDriverPage LoadFiscalDriverPage(const mrl::IniFile &ini, const QString &driver);

struct TFiscalSetupState {
    // "Действия": the radio items.
    int onAuth = 0;          // 1: the default password
    int cashier = 1;         // the cashier's source
    int onQuit = 0;
    int onCashierChange = 0;
    int onPrintAction = 0;   // 0: ask before printing
    // "Чек": the memos' lines.
    QStringList addBefore, invoice, artcAdd, addAfter;
    // "Аппаратура".
    QString driver;
    TFiscalDriverPage page;
    bool hardwareChanged = false;
};

// The printer's settings (none without a printer) and the page of its
// driver, or of Driver when there is no printer.
TFiscalSetupState LoadFiscalSetup(const TFiscalRegistr *fr, const mrl::IniFile &ini, const QString &driver = {});

// A memo's text as the printer keeps it: each line followed by "\r\n".
QString FiscalMemoText(const QStringList &lines);

// Apply: the general settings and texts on the printer (when there is
// one), then, when the hardware changed, Inform's notice and the driver's
// section with "dllname". Every check runs before the first write, so a
// refusal leaves every setting as it was. Clears the hardware mark.
void ApplyFiscalSetup(TFiscalRegistr *fr, TFiscalSetupState &state, mrl::IniFile &ini,
                      const std::function<void(const QString &)> &inform);

} // namespace tvrx
