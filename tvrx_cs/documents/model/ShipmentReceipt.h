#pragma once
// A receipt filled from an invoice of a supplier-order shipment (the invoice
// registry's data sets), and the link of the saved receipt's lines to the
// products, requests and orders they came from.

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <array>

namespace tvrx {

// The source of one receipt line: the delivered product, the request and
// the order item, the article and its three texts, and the lot note.
struct TLinfSCMFields {
    QString sdp_sde_id, sdp_pr_id, sdp_swb_id, soi_bof_id, soi_suo_id, soi_pr_id;
    QString deliveryDate, article, dop1, dop2, dop3, note;
};

// The field's text, empty when null; empty also for a field the data set lacks.
QString FieldTextOrEmpty(const mrl::data::DataSet &rows, const QString &field);

// The lot note of a product row: "request#organisation/order-date" for a
// request, "/order-date" for an order without one, else "Без заявки".
QString ShipmentBatchNote(const mrl::data::DataSet &products);

// One receipt line to add from the current product row.
struct TShipmentLine {
    QString article;
    double quantity = 0;
    double price = 0, priceCurrency = 0;
    TLinfSCMFields link;
};

// The invoice and its products as the receipt takes them.
struct TShipmentReceipt {
    int warehouse = 0;
    QString currency;
    QString orgCode, orgName;
    QString basis; // "Посылка №.. / Инвойс №.." and the distinct orders
    int taxRegime = 0;
    int parcel = 0;
    QVariant contractNumber, contractExtra, contractStage;
    QList<TShipmentLine> lines; // the rows with something still to receive
};

// Reads the current invoice row and walks the product rows from the first.
// A closed invoice data set gives warehouse 0 ("Нет склада" for the caller).
TShipmentReceipt ReadShipmentReceipt(const mrl::data::DataSet &invoice, mrl::data::DataSet &products);

inline const QString ShipmentLinkFailureText =
    QStringLiteral("Сбой при связывании с SCM. Нажмите ОК и сообщите системному администратору");

// The call of I_LINK_SCM_TOMOVE that links the receipt DocId (a number, or
// an earlier call's output in the save's batch) to its sources, as below;
// its failure fails the batch with ShipmentLinkFailureText.
mrl::db::ProcCall ShipmentLinkCall(const QVariant &docId, const QList<TLinfSCMFields> &links,
                                   const mrl::data::DataSet *lines);

// The link rows of the saved receipt (I_LINK_SCM_TOMOVE), in the caller's
// transaction when one is open (the save's), so that both stand or fall
// together. With the page's Lines each line goes by its number to the first
// source of its article and note (PPRIM), whatever its lot keeps; without
// them the lots' notes decide. On failure "Сбой при связывании с SCM.
// Нажмите ОК и сообщите системному администратору" is shown and the error
// passes on.
int LinkReceiptToShipment(mrl::db::Database db, int docId, const QList<TLinfSCMFields> &links,
                          const mrl::data::DataSet *lines = nullptr);

// The reservation by invoice after the save's commit, unless the warehouse
// is one of LinkSCMwoSch (comma-separated ids); with LinkSCMSchAdd "1" the
// call gets add = 1. Runs only when the database has I_ReserveByInvoice_SCM;
// its answer's texts are shown (first column a warning, second information).
void ReserveByShipmentInvoice(mrl::db::Database db, int docId, int warehouse, const QString &linkWithoutSclad,
                              const QString &linkAdd);

class TDocEntryModel;
class TLineEntry;

// LoadReceiptFromShipment on the receipt page (current): the header from
// the invoice (the supplier's name in "От кого", its code as the page's
// organisation), one line per product found in the warehouse's catalogue
// with the quantity still to receive, the invoice's prices and the lot
// note, and the sources kept for the save. False after "Нет склада".
bool FillReceiptFromShipment(TDocEntryModel &entry, TLineEntry &lines, const TShipmentReceipt &receipt);

// After the save of a receipt from a shipment: the reservation by invoice
// for the warehouse of the current line, with the cached LinkSCM keys.
void ReserveShipmentAfterSave(TDocEntryModel &entry, int page, int docId, mrl::db::Database db);

} // namespace tvrx
