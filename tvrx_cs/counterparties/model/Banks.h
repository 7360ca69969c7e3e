#pragma once
// Banks: there is no table of them; a bank is the set BIK, name, town and
// correspondent account gathered from the counterparties, their payer rows
// and the bank parts of goods documents and payments.

#include <QString>
#include <QStringList>

namespace mrl::db {
class Dialect;
}

namespace tvrx {

// Empty, or COD_B_USER, BANK_USER, TOWNB_USER, SCT_2_USER in this order.
using TBankValue = QStringList;

// Sources of the chooser (key NDoc of section bank_recv).
enum class TBankSource { Partners = 1, PartnersAndDocuments = 2, Documents = 3 };
TBankSource BankSourceOf(int ndoc);

// The distinct banks of Source. SortColumn (1-4) orders by that column,
// descending when asked; 0 keeps the source's own order.
QString BankChooserSql(TBankSource source, int sortColumn = 0, bool descending = false);

// Goods documents and payments whose payer's or recipient's bank is the
// one bound as :bik, :bank, :town and :corr (a missing value matches an
// empty one). Columns: KIND, NK_PL, UNIC, TIP_DOC, N_PLAT_POR, DATE_P_POR,
// SUM_POR, ID_SCLAD and the two banks.
QString BankDocumentsSql(const mrl::db::Dialect &dialect);

// Captions of the chooser's and of the documents window's columns.
const QStringList &BankChooserCaptions();
const QStringList &BankDocumentsCaptions();

} // namespace tvrx
