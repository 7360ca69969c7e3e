#pragma once
// The registry of the supplier invoices that the supplier-orders program
// records (parcels, their invoices and delivered products): the list under
// the window's and the main filter's conditions, the goods of an invoice
// with what is already received, the receipts made from it, closing and
// reopening, and the products prepared for a receipt. No widgets.

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace tvrx {

struct TOtborValues;

// The window's "По состоянию" choice.
enum TInvoiceStateChoice { InvStateAll, InvStateInWork, InvStateClosed, InvStateLoaded };

// The registry's conditions. Every value is bound; the patterns keep the
// user's own wildcards (% and _).
struct TInvoiceRegistryFilter {
    QList<int> warehouses; // empty: every warehouse
    // The main filter's organisation item (N38) and organisation groups.
    bool org = false;
    bool orgGroups = false;
    const TOtborValues *values = nullptr;
    bool docDates = false; // dispatch date within the document dates
    QDate docFrom, docTo;
    bool shipDates = false; // planned arrival within the shipment dates
    QDate shipFrom, shipTo;
    TInvoiceStateChoice state = InvStateAll;
    bool arrival = false; // the transport's arrival
    QDate arrivalFrom, arrivalTo;
    QString invoicePattern;   // sde_unic LIKE; empty: off
    QString transportPattern; // srt_unic LIKE; empty: off
};

struct TInvoiceQuery {
    QString sql;
    QVariantMap params;
};

// The invoice list, one row per invoice with its rest to receive and sums.
TInvoiceQuery BuildInvoiceListQuery(const mrl::db::Dialect &dialect, const TInvoiceRegistryFilter &filter);
// The caption with the window's own conditions: "Реестр инвойсов (В работе,№ посылки 12%)".
QString InvoiceRegistryCaption(const QString &base, const TInvoiceRegistryFilter &filter);

// 0 "В работе", 1 "Загружен", 2 "ЗАКРЫТ".
struct TInvoiceState {
    int id = 0;
    QString text;
};
TInvoiceState InvoiceStateOf(bool closed, double rest);

// The list, the goods of one invoice (by request, by order "2А", without an
// order "2Б"), its receipts and one receipt's lines as in-memory data sets
// with the calculated columns filled.
struct TInvoiceDecimals {
    int sum = 2;
    int currency = 2;
};
void LoadInvoiceList(mrl::db::Database db, const TInvoiceRegistryFilter &filter, mrl::data::DataSet &out);
void LoadInvoiceGoods(mrl::db::Database db, int parcel, int invoice, const TInvoiceDecimals &decimals,
                      mrl::data::DataSet &out);
void LoadInvoiceDocuments(mrl::db::Database db, int parcel, int invoice, mrl::data::DataSet &out);
void LoadInvoiceDocLines(mrl::db::Database db, int docId, mrl::data::DataSet &out);

// Closes or reopens the invoice (scm_set_invoice_complited).
void SetInvoiceClosed(mrl::db::Database db, int parcel, int invoice, bool closed);

// Before a load: the goods rows with something left to receive whose
// product the warehouse's catalogue lacks go through crmPRODtoARTC. The
// first error text the procedure answers, empty when all went in.
QString PrepareInvoiceProducts(mrl::db::Database db, mrl::data::DataSet &goods, int warehouse);
// True when a goods row has something left to receive.
bool InvoiceHasRest(mrl::data::DataSet &goods);

} // namespace tvrx
