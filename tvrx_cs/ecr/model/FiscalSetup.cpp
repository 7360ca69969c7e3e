/*
 * Turns the fiscal printer's settings and its driver's ini section into one state that a dialog
 * can edit, and writes that state back. Loading copies the printer's settings when there is a
 * printer, then reads the page of its driver. Applying checks the rate first, stores the general
 * part on the printer and, only if the hardware mark is set, writes the ini. Receipt texts are
 * lists of lines in the state and "\r\n" text on the printer.
 */
#include "tvrx_cs/ecr/model/FiscalSetup.h"

#include "tvrx_cs/ecr/model/FiscalRegistr.h"

#include "platform/base/Errors.h"
#include "platform/base/IniFile.h"

namespace tvrx {

namespace {

const QString kIskra = QStringLiteral("ISKRA.DLL");
const QString kEmulator = QStringLiteral("FPRDRV.DLL");

// The reverse of FiscalMemoText: "A\r\nB\r\n" splits into "A", "B" and an empty piece, which is
// dropped. Just one piece goes, so a blank line at the end of the memo survives; an empty text
// gives no lines.
QStringList fiscalMemoLines(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = t.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

const QStringList &FiscalBaudRates()
{
    static const QStringList rates{"300", "600", "1200", "2400", "4800", "9600", "19200"};
    return rates;
}

bool HasFiscalDriverPage(const QString &driver)
{
    // Compared with regard to case, so the name must be spelled as in the two constants.
    return driver == kIskra || driver == kEmulator;
}

bool FiscalDriverHasPort(const QString &driver)
{
    return driver == kIskra;
}

TFiscalDriverPage LoadFiscalDriverPage(const mrl::IniFile &ini, const QString &driver)
{
    TFiscalDriverPage p;
    if (!HasFiscalDriverPage(driver))
        return p;
    if (FiscalDriverHasPort(driver)) {
        const int port = ini.readInteger(driver, QStringLiteral("COMPORT"), 1);
        // COM3 becomes item 2. A stored port outside 1 to 4 becomes -1, which ApplyFiscalSetup
        // writes as 0 and which loads as -1 again.
        p.portItem = port >= 1 && port <= 4 ? port - 1 : -1;
        p.rate = ini.readString(driver, QStringLiteral("BAUDRATE"), QStringLiteral("9600")).trimmed();
    }
    p.traced = ini.readBool(driver, QStringLiteral("TRACED"), true);
    p.traceFile = ini.readString(driver, QStringLiteral("TRACEFILE"), QStringLiteral("c:\\iskra.log"));
    return p;
}

TFiscalSetupState LoadFiscalSetup(const TFiscalRegistr *fr, const mrl::IniFile &ini, const QString &driver)
{
    TFiscalSetupState s;
    if (fr) {
        const TFiscalSettings &f = fr->Settings();
        s.onAuth = f.fixedPwd ? 1 : 0;
        s.cashier = f.cashierFrom;
        s.onQuit = f.quitAction;
        s.onCashierChange = f.cashierChangeAction;
        // Reversed on purpose: item 0 is the asking one, so promptOnPrint true gives 0, and
        // applying turns 0 back into true.
        s.onPrintAction = f.receipt.promptOnPrint ? 0 : 1;
        s.addBefore = fiscalMemoLines(f.receipt.addBefore);
        s.invoice = fiscalMemoLines(f.receipt.invoice);
        s.artcAdd = fiscalMemoLines(f.receipt.artcAdd);
        s.addAfter = fiscalMemoLines(f.receipt.addAfter);
        s.driver = fr->DriverName();
    } else {
        s.driver = driver;
    }
    s.page = LoadFiscalDriverPage(ini, s.driver);
    // Filling a known driver's page counts as a change of the hardware.
    s.hardwareChanged = HasFiscalDriverPage(s.driver);
    return s;
}

QString FiscalMemoText(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

void ApplyFiscalSetup(TFiscalRegistr *fr, TFiscalSetupState &s, mrl::IniFile &ini,
                      const std::function<void(const QString &)> &inform)
{
    // The checks first: nothing is written when one refuses.
    int rate = 0;
    // A driver without a port keeps an empty rate in its page, so only a driver with one has its
    // rate parsed.
    if (s.hardwareChanged && FiscalDriverHasPort(s.driver)) {
        bool ok = false;
        rate = s.page.rate.trimmed().toInt(&ok);
        if (!ok)
            throw mrl::Error(QStringLiteral("Скорость \"%1\" не является числом").arg(s.page.rate));
    }
    if (fr) {
        // A new cashier source without a name refuses first, storing nothing.
        fr->SaveSettings(s.onAuth == 1, s.onPrintAction == 0, s.onQuit, s.cashier, s.onCashierChange);
        fr->SaveCheckTexts(FiscalMemoText(s.addBefore), FiscalMemoText(s.invoice), FiscalMemoText(s.artcAdd),
                           FiscalMemoText(s.addAfter));
    }
    if (!s.hardwareChanged)
        return;
    if (inform)
        inform(QStringLiteral("Изменения настройки связанные с аппаратурой будут применены при следующем запуске "
                              "программы Марел Tavrix"));
    // This driver's page loads no port or rate, so fixed values are written.
    if (s.driver == kEmulator) {
        ini.writeInteger(s.driver, QStringLiteral("COMPORT"), 1);
        ini.writeInteger(s.driver, QStringLiteral("BAUDRATE"), 9600);
    } else if (s.driver == kIskra) {
        ini.writeInteger(s.driver, QStringLiteral("COMPORT"), s.page.portItem + 1);
        ini.writeInteger(s.driver, QStringLiteral("BAUDRATE"), rate);
    }
    if (HasFiscalDriverPage(s.driver)) {
        ini.writeBool(s.driver, QStringLiteral("TRACED"), s.page.traced);
        ini.writeString(s.driver, QStringLiteral("TRACEFILE"), s.page.traceFile);
    }
    // Written for an unknown driver too, though that one gets no section of its own.
    ini.writeString(QStringLiteral("FISCAL"), QStringLiteral("dllname"), s.driver);
    // Reached only after the last write; if something raises earlier, the mark stays and the next
    // Apply writes the hardware part again.
    s.hardwareChanged = false;
}

} // namespace tvrx
