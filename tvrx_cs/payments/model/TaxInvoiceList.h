#pragma once
// "Все счета-фактуры": the tax invoices of outgoing invoices, bills and
// received payments in one list, sorted by their leading number, with the
// gaps of the numbering marked.
//
//   TTaxInvoiceFilter f;
//   f.warehouseIds = {"1", "2"};
//   QList<TTaxInvoiceRow> rows = LoadTaxInvoices(db, f);
//   int next = NextNumberFromList(rows); // the last number + 1, or 0

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mrl::db {
class Dialect;
}

namespace tvrx {

// Kinds of a row (K_DOC).
enum TTaxInvoiceKind : int { TaxInvoiceBill = -1, TaxInvoiceOutgoing = 0, TaxInvoicePayment = 1 };

struct TTaxInvoiceRow {
    int nn = 0;          // the leading number of Number
    QString number;      // NUMSCHETPL
    QDate invoiceDate;   // SCH_DATE
    QString basis;       // OSNOVANIE
    QVariant docNumber;  // N_PLAT_POR of a goods document; null for a payment
    QString extraNumber; // DOPN_SCHET
    double sum = 0;
    QString payNumber;   // N_PLAT: the payment's number, the document's basis number
    QDate payDate;       // DATE_PL
    bool cash = false;   // NOT_NAL as shown ("Нал" when true)
    QString organisation;
    QString warehouseName;
    bool gap = false;    // BAD, "Дырка"
    int kind = TaxInvoiceOutgoing;
    QString inn, kpp;
    int key = 0;         // UNICUM_NUM or UNICUM_PLT
};

struct TTaxInvoiceFilter {
    // The warehouses listed; empty: all of them (the condition dropped).
    QStringList warehouseIds;
    // Documents without a warehouse are listed by their lines: with
    // AnyLine when some line lies in a listed warehouse, else when all do.
    bool documentsWithoutWarehouse = false;
    bool anyLine = false;
    // Payment tax invoices share the documents' numbering (SFReeePlat):
    // payments without a date are listed too, and a payment repeating the
    // previous number is no gap.
    bool paymentsShareNumbering = false;
    bool onlyPayments = false;
    // Numbering per own organisation: its name for documents, its code for payments.
    QString ownOrgName, ownOrgCode;
    // A period over the tax-invoice date (ByInvoiceDate) or the operation date.
    std::optional<std::pair<QDate, QDate>> period;
    bool byInvoiceDate = false;
};

// The one query of the list with its bound values (what LoadTaxInvoices runs).
QString TaxInvoiceListSql(const mrl::db::Dialect &dialect, const TTaxInvoiceFilter &filter, mrl::db::Params &params);

// Runs the query, sorts the rows by (NN, NUMSCHETPL, SCH_DATE) and marks them.
QList<TTaxInvoiceRow> LoadTaxInvoices(mrl::db::Database db, const TTaxInvoiceFilter &filter);

// Sorts and marks rows collected in any order: dates of the year 1899 and
// earlier (a zero date) read as none; a row is a gap when its number is
// not the previous row's + 1 (the first compared with 1).
void SortAndMarkTaxInvoices(QList<TTaxInvoiceRow> &rows, bool paymentsShareNumbering);

// The leading whole number of a tax-invoice number ("12-а" -> 12, "" -> 0).
int LeadingNumberOf(const QString &number);

// "Выбор номера (макс.+1)": the last row's number + 1, 0 when the list is
// empty or the last number has no leading digits.
int NextNumberFromList(const QList<TTaxInvoiceRow> &rows);

// "Расх.накл.", "Платеж", "Счет".
QString TaxInvoiceKindText(int kind);

// The numbering method of I_NSF_GET_NEW (asked without taking a number).
int TaxInvoiceNumberingMethod(mrl::db::Database db, int warehouse);
// The own organisation's code in the partner register by its name, then
// by its payer code; the name itself when it is in neither.
QString OwnOrganisationCode(mrl::db::Database db, const QString &name);

} // namespace tvrx
