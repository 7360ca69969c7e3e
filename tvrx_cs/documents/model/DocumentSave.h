#pragma once
// Saving the document of an entry page into the company database: the
// button's checks and save menu, the checks of the chosen mode, the lines
// staged through INS_TMP_MOV3, the document through INSERT_NAKL2 (or
// INS_ARC_NAKL), the answers of the save turned into questions and
// messages, then the notices, the follow-up writes and the window state.
//
//   EntryServices().saver = std::make_shared<TServerDocumentSaver>(db);
//
// Once the server answers 0 the page records the saved id and counts as
// saved, and the change notices go out, before any follow-up runs: a
// follow-up that fails is reported and leaves the page correcting the
// stored document, so pressing Save again never stores a second one.

#include "tvrx_cs/documents/model/EntryServices.h"
#include "tvrx_cs/documents/model/SaveChecks.h"
#include "tvrx_cs/documents/model/SaveMenu.h"

#include "client/ModuleServices.h"

#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "server/documents/SaveProcedures.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace mrl::data {
class DataSet;
}
namespace mrl::db {
struct ProcResult;
}

namespace tvrx {

struct TPageState;
struct TLinesSnapshot;

// The page's lines as the save stages them: prices with mark-up and the
// taxes per unit, issued assembly lines negative, the stock-test flags of
// the line and the page, the paid and kept-mark flags of the save.
QList<srv::TStagingLine> StagingLinesOf(mrl::data::DataSet &lines, int page, const TPageState &state,
                                        bool salesTaxOn, const TSaveRequest &request = {});

// The page's header as the save sends it (parameters named as the stored
// columns), before any check of the save has run.
mrl::db::Params DocumentHeaderParams(TDocEntryModel &entry, int page);

// The page's lines staged as a save stages them, for a calculation over
// them on the server; the staging number, 0 when staging was refused.
int StageLinesForDiscount(mrl::db::Database &db, TDocEntryModel &entry, int page);

// What the answer to the server depends on besides its result.
struct TSaveAnswerContext {
    int page = 0;
    double quantity = 0;      // of the refused line
    bool numberEmpty = false; // the number edit is empty
    // The Common keys as set; the functions of the same names are asked here.
    bool allowMinus = false;
    bool allowSchetMinus = false;
    int checkOstOnDate = 0;
    // The refused line was let through once in this save: the server holds
    // to its refusal, so only Cancel is left.
    bool lineLetThrough = false;
};

// What the window does with an answer of INSERT_NAKL2.
struct TSaveAnswer {
    enum Action {
        Stored,
        Stop,
        RetrySkippingNumberTest,
        RetryAsNew,
        RetryLineUntested, // "Yes": the refused line goes untested
        RetryPageUntested, // "All": the page's tests go off
        Reload,            // the document is loaded again, the edits dropped
    };
    Action action = Stop;
    int line = 0;              // the line number the cursor goes to (0: none)
    bool factTest = false;     // the shortage was of the fact balance: its test goes too
    bool focusNumber = false;  // the number edit takes the focus
};
// Asks the question or shows the message of the result's code.
TSaveAnswer AnswerSaveResult(const mrl::db::ProcResult &result, const TSaveAnswerContext &context);

// The buttons a stock shortage of Code offers: Yes, Cancel and All where
// the settings and rights let the line go below the balance, else Cancel.
QList<int> ShortageAnswerButtons(int code, const TSaveAnswerContext &context);

// The batch method of the batch settings as the server numbers it.
int BatchMethodCode(int method);

// Whether the lines of stored document DocId have places in the storage
// cells: rows of CellLogBook or TMP_Cells on their records. False without
// CellLogBook; mrl::Error when a table lacks the column read.
bool StorageCellsHeld(mrl::db::Database &db, int docId);

// What the save asks of the window.
struct TSaveWindowHooks {
    // The save menu dropped down: the chosen tag, 0 when none.
    std::function<int(const TSaveMenuState &menu)> chooseFromMenu = [](const TSaveMenuState &) {
        return int(SaveTagOrdinary);
    };
    std::function<int()> selectTransferWarehouse = [] { return 0; };
    // Accounting prices for all lines of the page; empty while the window has none to offer.
    std::function<void(int page)> setAccountingPrices;
    // The steps before the line checks that run window commands (prices
    // into the goods book, quantities cut for the payer, lots before saving).
    std::function<void(int page)> writePricesToGoodsBook, roundQuantities, pickAllLots, mergeAllLots;
    // The receipt's spread over the warehouses confirmed in the distribution table.
    std::function<bool(bool &replenish)> confirmDistribution;
    // The taxes dialog and the additional costs of the page; a batch
    // generated for the current line; the bill-reserve question "Внимание!".
    std::function<void(int page)> openTaxes, openAdditionalCosts;
    std::function<void(mrl::data::DataSet &lines)> generateLot;
    std::function<int()> askBillReserve;
    // Before the save menu: batches picked by warehouses for all goods
    // ("NPodbScl"), then the page printed with the report file File with
    // preview (PrnBeforeSave).
    std::function<void(int page)> pickBatchesByWarehouses;
    std::function<void(int page, const QString &file)> printBeforeSave;
    // A text on the status panel: green for a stored document, red for a cancelled save.
    std::function<void(const QString &text, bool stored)> statusNotice = [](const QString &, bool) {};
    // The number edit of the page takes the focus.
    std::function<void(int page)> focusNumber = [](int) {};
    // The page's document was loaded again (the window shows it anew).
    std::function<void(int page)> reloaded = [](int) {};
    // The window's new document after a receipt of the stored one.
    std::function<void(int page)> newDocument = [](int) {};
    // The stored page's quantities come off the assembly page's scan made
    // for its basis document (while its lines are still on the page).
    std::function<void(int page)> deductFromScan = [](int) {};
    // A stored page's CRM contract link written or removed (document Id).
    std::function<void(mrl::db::Database &db, int page, int id)> storeCrmLink = [](mrl::db::Database &, int, int) {};
    // A stored page's labels (the incoming invoice's, with "AutoPrint").
    std::function<void(int page)> printLabels = [](int) {};
    // A stored transfer's receipt (document Id) sent to the offline
    // registers: "Подгрузка в Катран".
    std::function<void(int id)> loadIntoRegisters = [](int) {};
    // This workstation's id in the reservation tables (SCL_NR, SCL_NS),
    // whose holds the save releases; 0: none.
    std::function<int(mrl::db::Database &db)> reservationUserId = [](mrl::db::Database &db) {
        return HasReservationService() ? ReservationService().ReservationUserId(db) : 0;
    };
};

inline constexpr const char *kSavedText = "Документ сохранен и зарегистрирован.";
inline constexpr const char *kSaveCancelledText = "Сохранение отменено";

class TServerDocumentSaver final : public IDocumentSaver {
public:
    explicit TServerDocumentSaver(mrl::db::Database db) : m_database([db] { return db; }) {}
    // The connection asked for at each save (the entry window's).
    explicit TServerDocumentSaver(std::function<mrl::db::Database()> database) : m_database(std::move(database)) {}

    TSaveWindowHooks hooks;

    // "Сохрн": the button's checks, then the default mode or the menu.
    bool SaveDocument(TDocEntryModel &entry, int page) override;
    // A save menu item: its mode's checks, the save, what follows it.
    bool SaveDocum(TDocEntryModel &entry, int page, int tag);

private:
    // Calls a save adds after its document's (the index of its save call
    // given) and, once stored, their results.
    struct TBatchTail {
        std::function<void(QList<mrl::db::ProcCall> &calls, int saveCall)> add;
        std::vector<mrl::db::ProcResult> results;
    };
    // The documents of one save: Show(k) puts document K on the page (its
    // lines, header and request), nullptr after the last; Abandoned, set by
    // it, stops the save. SharedNumber: the documents after the first take
    // its number when none is typed.
    struct TSaveWalk {
        std::function<const TSaveRequest *(int part)> show;
        bool abandoned = false;
        bool sharedNumber = false;
    };
    struct TStoredPart {
        int id = 0;
        QString number;
        int rowVersion = 0;
    };
    // The staging and the save procedure with its questions and retries;
    // the stored id, or 0 when the save stopped.
    int store(TDocEntryModel &entry, int page, const TSaveRequest &request, mrl::db::Database &db,
              TBatchTail *tail = nullptr);
    // Every document of Walk staged and saved in one batch (with their line
    // points when WithPoints), the answers asked and the batch run again
    // until all are stored (in their order) or the save stops (empty).
    QList<TStoredPart> storeTogether(TDocEntryModel &entry, int page, mrl::db::Database &db, TSaveWalk &walk,
                                     bool withPoints, TBatchTail *tail = nullptr);
    void afterStored(TDocEntryModel &entry, int page, const TSaveRequest &request, int id, mrl::db::Database &db);
    // A bill by free stock: the unaccounted excess, then the accounted rest,
    // in one batch; Before puts the lines back when it fails.
    bool saveByFreeStock(TDocEntryModel &entry, int page, int tag, const TSaveRequest &request, mrl::db::Database &db,
                         const TSaveCheckHooks &checkHooks, const TLinesSnapshot &before);
    // i_multi2mono's answer R after the save: the id, or -1 when the document became several.
    int splitOnServer(TDocEntryModel &entry, int page, int id, const mrl::db::ProcResult &r);
    // A part of a split saved on its own: its receipt, then on to the next part.
    void partSaved(TDocEntryModel &entry, int page, const TSaveRequest &request, const QString &message);
    // Every part of a split document, in one batch; false when none was stored.
    bool saveParts(TDocEntryModel &entry, int page, const TSaveRequest &request, mrl::db::Database &db, int key);

    std::function<mrl::db::Database()> m_database;
};

} // namespace tvrx
