#pragma once
// The template of outgoing invoices made of cash-register sales: the header
// of the outgoing-invoice page as it is now, kept in section "Katran" for
// every register, or "Katran:<code>" for one register with its variable
// and whether the invoice is marked as fully paid.
//
//   SaveCashImportTemplate(entry, {});                       // [Katran]
//   SaveCashImportTemplate(entry, {" 7 ", "", true});        // [Katran:7], ID_perem=0

#include <QString>

namespace tvrx {

class TDocEntryModel;

// The answer of "Установки для кассы" (AskKatranCashSettings).
struct TKatranCashSettings {
    QString code;     // the register code; empty: the template of all registers
    QString variable; // blank is kept as "0"
    bool markPaid = false;
};

QString CashTemplateSection(const QString &code);
// Writes the template; for a register the code is trimmed first. False,
// with nothing written, when a register's code is blank.
bool SaveCashImportTemplate(TDocEntryModel &entry, const TKatranCashSettings &settings, bool forRegister);

} // namespace tvrx
