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

#include "platform/db/Database.h"
#include "server/documents/SaveProcedures.h"

#include <QList>
#include <QString>

#include <functional>

namespace mrl::data {
class DataSet;
}
namespace mrl::db {
struct ProcResult;
}

namespace tvrx {

struct TPageState;

// The page's lines as the save stages them: prices with mark-up and the
// taxes per unit, issued assembly lines negative, the stock-test flags of
// the line and the page.
QList<srv::TStagingLine> StagingLinesOf(mrl::data::DataSet &lines, int page, const TPageState &state,
                                        bool salesTaxOn);

// What the window does with an answer of INSERT_NAKL2.
struct TSaveAnswer {
    enum Action { Stored, Stop, RetrySkippingNumberTest, RetryAsNew, RetryWithoutTests };
    Action action = Stop;
    int line = 0; // the line number the cursor goes to (0: none)
};
// Asks the question or shows the message of Code (Quantity: of the refused line).
TSaveAnswer AnswerSaveResult(const mrl::db::ProcResult &result, double quantity);

// What the save asks of the window.
struct TSaveWindowHooks {
    // The save menu dropped down: the chosen tag, 0 when none.
    std::function<int(const TSaveMenuState &menu)> chooseFromMenu = [](const TSaveMenuState &) {
        return int(SaveTagOrdinary);
    };
    std::function<int()> selectTransferWarehouse = [] { return 0; };
    // A text on the status panel: green for a stored document, red for a cancelled save.
    std::function<void(const QString &text, bool stored)> statusNotice = [](const QString &, bool) {};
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
    // The staging and the save procedure with its questions and retries;
    // the stored id, or 0 when the save stopped.
    int store(TDocEntryModel &entry, int page, const TSaveRequest &request, mrl::db::Database &db);
    void afterStored(TDocEntryModel &entry, int page, const TSaveRequest &request, int id, mrl::db::Database &db);

    std::function<mrl::db::Database()> m_database;
};

} // namespace tvrx
