#pragma once
// Goods documents and payments exchanged with other programs as dBASE
// tables in a folder: incoming and outgoing invoices line by line
// (pri_nakl.dbf, ras_nakl.dbf), cash and bank payments taken in
// (plat_doc.dbf), payment orders for a client-bank program (nsb.dbf) and
// its orders taken in (export.dbf). Each run returns the lines of its
// protocol.
//
// An export is written beside its file and renamed over it; the file it
// replaces is kept as ".bak". An import writes nothing unless the whole
// table passes, in one transaction.

#include "tvrx_cs/registers/model/JournalFilter.h"
#include "tvrx_cs/registers/model/PaymentRegisterFilter.h"

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace tvrx {

enum class TDbfExchangeKind { IncomingInvoices, OutgoingInvoices, Payments, BankExport, BankImport };

struct TDbfExchangeKindInfo {
    TDbfExchangeKind kind;
    const char *tab;  // the page's tab caption
    const char *file; // base name of the table and of its ".exp"
    bool exports;
};
const QList<TDbfExchangeKindInfo> &DbfExchangeKinds();
const TDbfExchangeKindInfo &DbfExchangeKindInfo(TDbfExchangeKind kind);

// Which documents or payments an export takes: those of the warehouses
// (all when empty) dated From to To (either may be null), and of the
// movement journal's filter (invoice lines) or the payment register's
// (payments) when given.
struct TDbfExportFilter {
    QList<int> warehouses;
    QDate from, to;
    std::optional<TJournalFilterInputs> journal;
    std::optional<TPaymentFilterInputs> payments;
};

struct TDbfRunResult {
    QStringList protocol;
    bool done = false; // false: refused (faults, structure), nothing written
    QList<int> payments; // ids written by an import
};

// "  прих"/"расх" counts as the export's protocol says; one record per line.
TDbfRunResult ExportInvoiceLines(mrl::db::Database db, TDbfExchangeKind kind, const QString &folder,
                                 const TDbfExportFilter &filter);
// Bank payments whose both sides' bank code, account and correspondent
// account are filled.
TDbfRunResult ExportBankPayments(mrl::db::Database db, const QString &folder, const TDbfExportFilter &filter);
// plat_doc.dbf: the checking pass lists every fault of every row and then
// nothing is written; else all rows in one transaction (a row stored before
// is counted as skipped). Warehouse: the payments' (null: none).
TDbfRunResult ImportPaymentDocs(mrl::db::Database db, const QString &folder, const QVariant &warehouse);
// export.dbf of the client-bank program, through the client-bank import.
TDbfRunResult ImportBankOrders(mrl::db::Database db, const QString &folder, const QVariant &warehouse,
                               const QString &logPath);

// "FLD11" of pri_nakl: the tax group of a rate ("Без НДС", "НДС 10%" ...);
// SalesTax for ras_nakl's "+НСП" forms.
QString DbfTaxGroup(double rate, bool outgoing, bool salesTax);
// FLD8 of ras_nakl: "Розничный" for a code of 39 followed by three characters.
QString DbfTariff(const QString &orgCode);

} // namespace tvrx
