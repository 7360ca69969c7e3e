#pragma once
// The program's fiscal printer: the operations every caller uses, the one
// object of the session, and TFiscalRegistr, the printer behind a driver
// library with the 17-function interface (FiscalDriverAbi.h).
//
//   IFiscalRegistr *fr = GetFiscalRegistr();   // created on first use
//   const int number = fr->BeginCheck(0, 0, options.addBefore, options.invoice);
//
// Every operation raises mrl::Error with a "ФР: " message and the driver's
// own error text in brackets when the driver reports a failure.

#include "tvrx_cs/ecr/model/FiscalDriverAbi.h"

#include "platform/base/RegularFile.h"

#include <QString>

#include <functional>
#include <memory>

class QFile;
class QLibrary;

namespace mrl {
class IniFile;
}

namespace tvrx {

// What a receipt reads of the printer's settings (section FISCAL).
struct TFiscalReceiptOptions {
    bool promptOnPrint = true;
    QString addBefore = QStringLiteral("a"); // CheckAddBeforeText
    QString invoice = QStringLiteral("b");   // CheckInvoiceText
    QString artcAdd = QStringLiteral("c");   // CheckArtcAddText
    QString addAfter = QStringLiteral("d");  // CheckAddAfterText
};

class IFiscalRegistr {
public:
    virtual ~IFiscalRegistr();
    // True once a shift is open (the initialised flag).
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

    // Place 0 receipt, 1 inserted document; docType 0 sale, 1 refund.
    // Returns the number of the receipt opened.
    virtual int BeginCheck(int place, int docType, const QString &additionalText, const QString &invoiceText) = 0;
    // Tax sums of the reduced (10 %) and the standard band.
    virtual void AddGoodToCheck(const QString &section, const QString &article, const QString &name,
                                const QString &unit, double price, double quantity, double nds10,
                                double ndsStandard, double salesTax, const QString &addText) = 0;
    // Closes the receipt and opens the cash drawer.
    virtual void CloseCheck(int payType, const QString &addText, double cash) = 0;
    virtual const TFiscalReceiptOptions &ReceiptOptions() const = 0;
    // Where the cashier's name comes from: 0 the payment signatures, 1 the
    // login's user name (nothing to change then).
    virtual int CashierFrom() const { return 1; }
    // A new cashier for an open shift: asks, closes the shift and offers a
    // new one for NewName; false when the user keeps the old name.
    virtual bool ChangeCashier(const QString &oldName, const QString &newName);
};

// The printer of the configured driver; null when none can be made (the
// commands then end silently). Without a source there is none.
using TFiscalSource = std::function<IFiscalRegistr *()>;
void SetFiscalRegistrSource(TFiscalSource source);
IFiscalRegistr *GetFiscalRegistr();

// Section FISCAL and the section named after the driver library.
struct TFiscalSettings {
    QString dllName = QStringLiteral("ISKRA.DLL");
    bool fixedPwd = false;
    int quitAction = 0;
    int cashierFrom = 1;
    int cashierChangeAction = 0; // 1: no warning before the shift closes
    QString defaultPwd;          // clear text in the file; never traced or shown
    TFiscalReceiptOptions receipt;
    int comPort = 1;
    int baudRate = 9600;
    // The program's own trace of the driver calls (on unless the settings
    // say otherwise) and its file, a path of this machine.
    bool traced = false;
    QString traceFile;
    // The workstation settings the dialog's changes are written to; empty:
    // they are kept for the run only.
    QString iniPath;
};
// A TRACEFILE written for Windows ("c:\iskra.log") names that file in the
// client folder.
TFiscalSettings ReadFiscalSettings(const mrl::IniFile &workstationIni);

// The cashier's name for a source (0 the payment signatures' "famKass" of
// the own firm, else the plain key; 1 the login's user name); raises the
// message that no shift can start when it is empty.
QString FiscalCashierName(int source, const mrl::IniFile &workstationIni, const QString &firmCode,
                          const QString &userName);
[[noreturn]] void RaiseNoFiscalCashier();

// The shared library of a driver name from the settings: a bare Windows
// name ("FPRDRV.DLL") is libfprdrv.so of the program's folder, a bare .so
// name a file of that folder. A name holding a path is refused (empty).
QString FiscalLibraryPath(const QString &dllName);

// A loaded driver library with its 17 entry points resolved; raises
// "Невозможно загрузить драйвер ФР %s" or the missing entry point's message.
class TFiscalDriverLibrary {
public:
    TFiscalDriverLibrary(const QString &dllName, const QString &path);
    ~TFiscalDriverLibrary();
    const TFiscalDriverApi &Api() const { return m_api; }
    // Whether the library at Path loads and exports InitKKM.
    static bool Probe(const QString &path);

private:
    void resolveAll(const QString &dllName);

    std::unique_ptr<QLibrary> m_library;
    TFiscalDriverApi m_api;
};

// What the printer asks or tells the user.
struct TFiscalPrompts {
    // The access password; false when the box is abandoned.
    std::function<bool(const QString &caption, const QString &prompt, QString &text)> input;
    std::function<void(const QString &text)> inform;
    // A question: Yes and Cancel, or Yes and No; true for Yes. Without it
    // every question is answered Yes.
    std::function<bool(const QString &text, bool withCancel)> ask;
    // The busy cursor around a driver call (true on, false off).
    std::function<void(bool on)> busy;
};

class TFiscalRegistr : public IFiscalRegistr {
public:
    // Raises when the cashier is empty. Library keeps the driver loaded for
    // the object's life (null for a table of entry points of the caller).
    TFiscalRegistr(const TFiscalDriverApi &api, TFiscalSettings settings, QString cashier,
                   TFiscalPrompts prompts = {}, std::shared_ptr<TFiscalDriverLibrary> library = {});
    ~TFiscalRegistr() override;

    bool ShiftOpen() override { return m_shiftOpen; }
    int QuitAction() override { return m_settings.quitAction; }
    void OpenNewShift() override;
    void ContinueShift() override;
    void CloseShift() override;
    void XReport() override;
    void CancelCheck() override;
    void OpenMoneyBox() override;
    void PutMoney(double amount) override;
    void GetMoney(double amount) override;
    double GetMoneyInBox() override;
    int BeginCheck(int place, int docType, const QString &additionalText, const QString &invoiceText) override;
    void AddGoodToCheck(const QString &section, const QString &article, const QString &name, const QString &unit,
                        double price, double quantity, double nds10, double ndsStandard, double salesTax,
                        const QString &addText) override;
    void CloseCheck(int payType, const QString &addText, double cash) override;
    const TFiscalReceiptOptions &ReceiptOptions() const override { return m_settings.receipt; }
    int CashierFrom() const override { return m_settings.cashierFrom; }
    bool ChangeCashier(const QString &oldName, const QString &newName) override;
    const QString &CashierName() const { return m_cashier; }
    const QString &DriverName() const { return m_settings.dllName; }
    const TFiscalSettings &Settings() const { return m_settings; }

    bool CheckOpen() const { return m_checkOpen; }

    // Where a new cashier source takes its name from; without it every
    // source gives the present cashier.
    void SetCashierSource(std::function<QString(int source)> cashierOf) { m_cashierOf = std::move(cashierOf); }
    // The dialog's general settings: a new cashier source changes the
    // cashier first (and only when that is accepted takes effect); then all
    // is kept and written to section FISCAL.
    void SaveSettings(bool fixedPwd, bool promptOnPrint, int quitAction, int cashierFrom, int cashierChangeAction);
    void SaveCheckTexts(const QString &addBefore, const QString &invoice, const QString &artcAdd,
                        const QString &addAfter);

private:
    int GetSPND();
    [[noreturn]] void raiseDriverError(const QString &message, int code);
    void check(int code, const QString &message);
    // One line of the trace; raises when the file cannot be written, so the
    // driver is never called untraced (a line before a call is on disk first).
    void trace(const QString &line, bool beforeCall = true, bool checkName = true);
    // "Calling ..." before the call, "Result: ..." after it.
    int traced(const QString &callText, const std::function<int()> &call, bool inReceipt = false);
    void writeFiscal(const std::function<void(mrl::IniFile &)> &write) const;

    TFiscalDriverApi m_api;
    TFiscalSettings m_settings;
    QString m_cashier;
    TFiscalPrompts m_prompts;
    std::shared_ptr<TFiscalDriverLibrary> m_library;
    std::function<QString(int)> m_cashierOf;
    std::unique_ptr<QFile> m_trace;
    mrl::TOpenFileId m_traceId;
    bool m_shiftOpen = false;
    bool m_shiftStarted = false;
    bool m_checkOpen = false;
};

// The session's printer for the driver named in the workstation's settings
// (FiscalRegistry.h), made on the first GetFiscalRegistr; a failure to load
// raises and is tried again at the next use.
void InstallFiscalRegistr(TFiscalPrompts prompts);

} // namespace tvrx
