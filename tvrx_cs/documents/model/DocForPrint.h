#pragma once
// A saved goods document loaded for printing without opening it in entry:
// the header and requisites from I_ZAGRUZ_NAKL / I_ZAGRUZ_ADDN (the archive
// ones for modes 1 and 11) onto the print object, the lines from
// I_ZAGR_MOVE2NAKL (I_ZAGR_ARCM2NAKL) both into the forms' line set and into
// the module's line table free.db with the prices and taxes entry shows.
//
//   auto module = CreateReePrnModule(db, unicum); // entry's fill reads it now
//   auto printable = NewPrintableDocument();
//   if (LoadDocForPrint(*module, 0, *printable)) ... print ...
//   FreeReePrnModule(std::move(module));            // the sums come back
//
// The module keeps the document sums (SUM_PLAT, SUM_VLUT, SUM_NAL,
// PERCENT_PL) as they were when it was made and puts them back when it goes,
// on every way out: an open entry page keeps its own.

#include "tvrx_cs/printforms/model/PrintableDocument.h"

#include "client/Evaluator.h"
#include "platform/db/Database.h"

#include <QVariant>

#include <functional>
#include <memory>

namespace mrl::data {
class DataSet;
class MemoryProvider;
} // namespace mrl::data

namespace tvrx {

class TDataModuleReePrn {
public:
    TDataModuleReePrn(mrl::db::Database db, int unicum);
    ~TDataModuleReePrn();
    TDataModuleReePrn(const TDataModuleReePrn &) = delete;
    TDataModuleReePrn &operator=(const TDataModuleReePrn &) = delete;

    mrl::db::Database Db;
    int UnicumNum = 0;
    int KindIndex = -1; // 0 outgoing invoice, 1 bill, 2 incoming invoice, 3 assembly
    int PathNumber = 0; // the report path: 2, 3, 1, 4 for those kinds
    bool IsBill = false;
    bool StndUchet = false;
    QString KindDigit() const { return KindIndex < 0 ? QString() : QString::number(KindIndex); }

    // free.db: emptied and refilled by every load, on its first row after it.
    mrl::data::DataSet &FreeDb() { return *m_freeDb; }
    const mrl::data::MemoryProvider &FreeDbRows() const { return *m_rows; }
    void ResetFreeDb(std::shared_ptr<mrl::data::MemoryProvider> rows);

private:
    mrl::eval::EvalDocumentSums m_savedSums;
    std::shared_ptr<mrl::data::MemoryProvider> m_rows;
    std::unique_ptr<mrl::data::DataSet> m_freeDb;
};

// Modes: 0 live invoice, 1 archived invoice, 10 live tax invoice, 11
// archived tax invoice; others load nothing. False when a header or
// requisites procedure answers other than 0 (the object keeps what was
// filled). A failure while reading the lines says "Сбой при загрузке
// товарных позиций!" and goes on to the caller.
bool LoadDocForPrint(TDataModuleReePrn &module, int mode, PrintableDocument &object);

// The print object's header from a document's header and requisites values
// by their stored column names: the saved document's, or the entry page's as
// it saves them. One map for the register and the page, so that a page
// printed unsaved prints what the saved document prints. HaveRequisites:
// the values hold the document's requisites (phones, names, a bill's
// payment document). TaxInvoice: the number and date of the tax invoice.
void FillPrintDocHeader(mrl::db::Database db, TNacladnay &document, const TPrintHeaderValues &values,
                        bool haveRequisites, bool taxInvoice);
// The note with its first "<<КОНТ_СРОК>>", in any letter case, replaced by Term.
QString WithControlTerm(const QString &note, const QString &term);
struct TPrintTaxTotals {
    double tax1 = 0, tax2 = 0, tax1Val = 0, tax2Val = 0;
};
// The line count in words, the tax names with their totals, every text cut
// to its slot: what follows the lines on both roads.
void FinishPrintDocHeader(TNacladnay &document, int lineCount, const TPrintTaxTotals &taxes);

// The active module is the one entry's print fill reads while it is set.
std::unique_ptr<TDataModuleReePrn> CreateReePrnModule(mrl::db::Database db, int unicum);
void FreeReePrnModule(std::unique_ptr<TDataModuleReePrn> module);
TDataModuleReePrn *ActiveReePrnModule();

// What one row of the lines procedure needs from its document.
struct TFreeDbLineContext {
    int kindIndex = 0;
    bool roubleDocument = true;
    bool salesTaxOn = false;
    int tradeVatMode = -1; // NDS_TORGN of the header, -1 when none
    double rate1 = 0, rate2 = 0;
    int rubDigits = 2, valDigits = 2;
};
using TLineColumn = std::function<QVariant(const char *column)>;
// Appends row Number of free.db from one row of the lines procedure.
void AppendFreeDbLine(mrl::data::MemoryProvider &freeDb, const TFreeDbLineContext &context, const TLineColumn &col,
                      int number);

// The packing factor of FASOVKA: 0 counts as 1, -x as 1/x.
double PackingFactor(double fasovka);

} // namespace tvrx
