#pragma once
// The evaluator functions about the goods document and the program's
// numbers: sums of the entry window's page (SUM_SCH, UCH_DOC, TRG_NACEN),
// rounding and formatting to the program's decimals, date arithmetic, the
// currency rate, the state-registered price, a counterparty's debt and the
// first chosen warehouse.
//
//   RegisterDocumentValueFunctions([] { return GetFreeDatabase(); });
//   SetEntryPageSource([] { return EntryValuePage(form.entry(), form.entry().currentPage()); });
//   {
//       TPrintPageScope job(EntryValuePage(entry, page), PageDocumentSums(engine.totals(page)));
//       ... the form's texts see that page and its sums ...
//   }
//
// The functions read the page at the moment of the call: the page of the
// print job running, else the entry window's current page, else none (the
// sums are 0 then).

#include "client/Evaluator.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

class TDocEntryModel;
class TDocLineEngine;
struct TDocTotals;

// The page the document functions read: its line table and its header
// account ("БухСчет").
struct TValuePage {
    mrl::data::DataSet *lines = nullptr; // null: no entry window
    QString account;
};

using TValuePageSource = std::function<TValuePage()>;
// The entry window hands in its current page while it is open (empty: none).
void SetEntryPageSource(TValuePageSource source);
// The print job's page when one runs, else the entry window's.
TValuePage CurrentValuePage();

TValuePage EntryValuePage(TDocEntryModel &entry, int page);
// SUM_PLAT, SUM_NAL, SUM_VLUT and PERCENT_PL of a page's totals.
mrl::eval::EvalDocumentSums PageDocumentSums(const TDocTotals &totals);
// The sums a print of Page of the entry reads: its lines summed at the
// page's tax rates, whatever page is in front.
mrl::eval::EvalDocumentSums EntryPageSums(const TDocEntryModel &entry, int page);

// For one print job: the document functions read Page and the document
// sums are Sums; on every way out the page before and the sums before come
// back (what the job's texts left in them goes with the job).
class TPrintPageScope {
public:
    TPrintPageScope(const TValuePage &page, const mrl::eval::EvalDocumentSums &sums);
    ~TPrintPageScope();
    TPrintPageScope(const TPrintPageScope &) = delete;
    TPrintPageScope &operator=(const TPrintPageScope &) = delete;

private:
    std::optional<TValuePage> m_page;
    mrl::eval::EvalDocumentSums m_sums;
};

// Prints Page of the entry window through the installed printing service
// as one job over that page (TPrintPageScope).
void PrintEntryPage(TDocEntryModel &entry, const TDocLineEngine &engine, int page, bool preview);

// SUM_SCH (Field SUM_PREDM) and UCH_DOC (SUM_UCHET): a number result, the
// field over the page's lines, with an account argument over the lines of
// that account. The current line of the table stays where it was.
void SumLinesByAccount(mrl::eval::TEvalArgs &args, const QString &field);

// The state-registered price of an article ("Цена гос.регистрации") and
// its date; none when the article has no such price.
struct TStatePrice {
    double price = 0;
    QDate date;
};
std::optional<TStatePrice> GetStatePriceReg(mrl::db::Database db, const QString &article);

// Registers the functions at their places; Database gives the connection
// of the calls that read the company (currency, price, debt).
void RegisterDocumentValueFunctions(std::function<mrl::db::Database()> database);

} // namespace tvrx
