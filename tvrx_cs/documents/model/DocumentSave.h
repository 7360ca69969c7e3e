#pragma once
// Saving the document of an entry page into the company database: its lines
// staged through INS_TMP_MOV3, the document through INSERT_NAKL2, and the
// answers of the save turned into the questions and messages of the window.
//
//   EntryServices().saver = std::make_shared<TServerDocumentSaver>(db);
//
// Once the server answers 0 the page records the saved id and counts as
// saved before anything else runs, so pressing Save again corrects that
// document instead of storing a second one.

#include "tvrx_cs/documents/model/EntryServices.h"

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
TSaveAnswer AnswerSaveResult(int page, const mrl::db::ProcResult &result, double quantity);

class TServerDocumentSaver final : public IDocumentSaver {
public:
    explicit TServerDocumentSaver(mrl::db::Database db) : m_database([db] { return db; }) {}
    // The connection asked for at each save (the entry window's).
    explicit TServerDocumentSaver(std::function<mrl::db::Database()> database) : m_database(std::move(database)) {}
    bool SaveDocument(TDocEntryModel &entry, int page) override;

private:
    std::function<mrl::db::Database()> m_database;
};

} // namespace tvrx
