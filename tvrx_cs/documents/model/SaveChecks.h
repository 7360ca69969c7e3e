#pragma once
// What one save of an entry page asks and prepares before anything is
// written: the payment mark, the return and transfer questions, the archive
// copy of a corrected document and the line checks. A stop writes nothing.
//
//   const auto request = PrepareSave(entry, page, SaveTagOrdinary, hooks);
//   if (!request) return;                      // stopped, message shown
//   saver.Store(entry, page, *request);

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

class TDocEntryModel;
struct TPriceFloorState;

// The values one save collects while it checks.
struct TSaveRequest {
    int tag = 1;
    int saveMode = 0;        // 0 ordinary, 1 transfer, 2 archive document (INS_ARC_NAKL), 4 fill an outgoing invoice
    int paymentMark = 7;     // 6 paid, 7 unpaid, 1 partly
    bool enterPayment = false;
    bool offsetByGoods = false;
    int keepArchive = 0;     // @need_arc
    bool keepMark = false;   // @otmetka
    bool asReturn = false;
    int transferTarget = 0;  // @id_perem; -1 without accounting prices
    int consume = 0;         // @rash_perem
    bool fiscalReceiptPending = false;
    int returnInvoiceId = 0; // @zach_vzv
    QList<int> warehouses;   // distinct, at most 32, the first line's first
    int commonWarehouse = 0;
    int commonTaxRate = -1;
    double sum = 0, sumCurrency = 0, tax = 0, taxCurrency = 0, sumRetail = 0;
    bool resetTombeliPrices = false; // quantities rounded for the payer: its prices are reset after saving
    // A receipt into the free warehouse: its spread over the warehouses was
    // confirmed, and whether retail is replenished.
    bool distribute = false, replenish = false;
};

// The dialogs the checks need from the window.
struct TSaveCheckHooks {
    // The target warehouse of a transfer, 0 when none was chosen.
    std::function<int()> selectTransferWarehouse = [] { return 0; };
    // Accounting prices for all lines of the page ("Подставить учетные
    // цены?" is asked only when there is a routine to answer it).
    std::function<void(int page)> setAccountingPrices;
    // The price floors of the current line (SaveLineFloors.h); false stops.
    // The state lives for one save.
    std::function<bool(mrl::data::DataSet &lines, TPriceFloorState &state)> priceFloors;
    // The receipt's prices into the goods book (SavUcPrh).
    std::function<void(int page)> writePricesToGoodsBook;
    // Whether the payer of the page's counterparty is marked DOP3 = '1'
    // (Dop3Floor0), and the quantities of the page cut to one decimal.
    std::function<bool(int page)> payerRoundsQuantities;
    std::function<void(int page)> roundQuantities;
    // Lots of all lines picked or merged before saving (AutoSaveParty).
    std::function<void(int page)> pickAllLots;
    std::function<void(int page)> mergeAllLots;
    // The distribution table as the confirmation of a receipt's spread over
    // the warehouses (Inf2SclTov), asked for goods of the free warehouse.
    std::function<bool(bool &replenish)> confirmDistribution;
    std::function<int()> freeWarehouseId = [] { return -1; };
};

// Flags of the change notices of a saved document (kind bit by page, paid,
// return, accounted, cash, currency).
quint32 SaveNoticeFlags(int page, const TSaveRequest &request, bool accounted, bool cash, bool inRoubles);

std::optional<TSaveRequest> PrepareSave(TDocEntryModel &entry, int page, int tag, const TSaveCheckHooks &hooks);

} // namespace tvrx
