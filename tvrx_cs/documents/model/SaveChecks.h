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
    // An outgoing invoice made from a bill names the bill as the document it
    // replaces (@corr_unicum) with keepArchive 3 or 4; 0 for none.
    int billReplaced = 0;
    // The receipt's retail prices go into the goods book after saving (FRoznNacen).
    bool retailPricesToBook = false;
    // "Сохранить как учитываемый с учетом свободного остатка": the stored
    // unaccounted bill is then taken into the accounting as far as the free
    // stock covers it, the bill as it was kept in the archive with
    // KeepSourceInArchive ("То же с архивацией исходного документа").
    bool reserveFreeStock = false;
    bool reserveKeepsSource = false;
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
    // The corrected document's lines have places in the storage cells
    // (CellLogBook, TMP_Cells); raises mrl::Error when they cannot be read.
    std::function<bool(int docId)> storageCellsHeld;
    // The taxes dialog and the additional costs of the page opened for the user.
    std::function<void(int page)> openTaxes, openAdditionalCosts;
    // Whether the goods book (SCL_ARTC) has a column of that name.
    std::function<bool(const QString &column)> goodsBookHasColumn;
    // A batch generated for the current line (a receipt with a customs number).
    std::function<void(mrl::data::DataSet &lines)> generateLot;
    // "Внимание!" of an invoice made from a bill (OK, Yes, No or Cancel);
    // empty: asked as a plain question.
    std::function<int()> askBillReserve;
    // "Сохранение отменено" where the window shows it.
    std::function<void()> saveCancelled;
    // Whether the server has a site's procedure: a question whose only
    // effect is such a procedure is asked only then.
    std::function<bool(const QString &name)> siteProcedureInstalled;
};

inline constexpr const char *kStorageCellsText =
    "Имеется распределение по местам хранения.\r\n"
    " Коррекция документа возможна только из программы \"МАРЕЛ Тармисо\".\r\n"
    " Вы можете лишь откорректировать заголовок из Реестра.";

// Whether the tax-accounting condition Regime fits the document: 1-99
// receipt, 100-1000 disposal (an outgoing invoice that is not a return, or
// a return of another page).
bool TaxRegimeFitsDocument(int regime, int page, bool asReturn);

// The answer of the bill-reserve question as the save takes it: 3 or 4 the
// keep-archive value of the invoice, 0 the bill keeps its reserve, -1 stop.
int BillReserveChoice(int answer);

// Flags of the change notices of a saved document (kind bit by page, paid,
// return, accounted, cash, currency).
quint32 SaveNoticeFlags(int page, const TSaveRequest &request, bool accounted, bool cash, bool inRoubles);

std::optional<TSaveRequest> PrepareSave(TDocEntryModel &entry, int page, int tag, const TSaveCheckHooks &hooks);

} // namespace tvrx
