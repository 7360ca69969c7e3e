#pragma once
// Closing a period into another company database: the documents and
// payments that belong to the new period (unpaid and partly paid ones of
// the old period with what is left of them, the new period's own, the bills
// held in the accounting) are copied from the source warehouses into the
// exchange tables EXP_* of the target database, reworked there and turned
// into documents of the receiving warehouses by its B_MULTI.
//
//   TPeriodClosing run;                       // PeriodClosing.h
//   run.source = session.mainDatabase();
//   run.target = ConnectExport(session.loginParams(), "company2.db");
//   run.sources = {1, 2}; run.destinations = {7, 8};
//   run.options.date = QDate(2026, 12, 1);
//   TransferDocuments(run);                   // raises on failure
//
// What it guarantees: the source is only read, in one snapshot under the
// warehouses' mark; rows reach the exchange tables in batches of
// TransferBatchRows, each its own transaction; the target's real tables
// change only in one final transaction (the rework and B_MULTI), after
// which the source warehouses are closed at the date (SCLAD_R.D_1). A run
// killed or failed before that commit leaves at most rows of the exchange
// tables, which the next run empties first; one killed after it is
// recognised by its mark and the rerun only closes the source. Two runs
// into one target database exclude each other (EXP_RUN).
// Nothing is written before the target has been checked: its warehouses
// ("Склады выбранной базы недоступны!"), its exchange tables and their
// columns (the missing one named).

#include "tvrx_cs/period/model/PeriodClosing.h"

#include "platform/db/ConnectionParams.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tvrx {

inline constexpr int TransferBatchRows = 5000;
inline constexpr char TargetWarehousesUnavailableText[] = "Склады выбранной базы недоступны!";

// The exchange tables a run fills and empties, in that order, each with the
// document table it copies.
struct TExportTable {
    const char *copy;
    const char *table;
};
inline constexpr TExportTable ExportTables[] = {{"EXP_NAKL", "SCL_NAKL"}, {"EXP_ADDN", "SCL_ADDN"},
                                                {"EXP_MOVE", "SCL_MOVE"}, {"EXP_PLAT", "SCL_PLAT"},
                                                {"EXP_ADDP", "SCL_ADDP"}, {"EXP_PMOV", "SCL_PMOV"}};

// A warehouse of a list: "№%d - %s" (id, name).
struct TWarehouseEntry {
    int id = 0;
    QString name;
    QString Text() const;
    bool operator==(const TWarehouseEntry &) const = default;
};

// The transfer database: a connection of its own, registered as
// Connection, to the database Name on the login's server with the login's
// user and password (none of which this code keeps or shows). A database
// that cannot be opened raises its SqlError; a file that is no company
// database is refused before anything is written to it.
mrl::db::Database ConnectExport(const mrl::db::ConnectionParams &login, const QString &name,
                                const QString &connection = QStringLiteral("MarelExport"));

// The warehouses of Db by name; TargetWarehousesUnavailableText when it has
// no warehouse table or it cannot be read.
QList<TWarehouseEntry> ListWarehouses(mrl::db::Database db);
// True when Name is blank or no warehouse of Db is called so.
bool IsWarehouseNameFree(mrl::db::Database db, const QString &name);

// Empties the exchange tables and EXPLD_R of Target in one transaction;
// returns the rows deleted.
int ClearExportTables(mrl::db::Database target);

// What tests and the benchmark change of a run.
struct TTransferSettings {
    int batchRows = TransferBatchRows;
    int sumDecimals = 2; // of rouble sums ("Znak_drb"), in the rewritten grounds
    // Called at the stages "batch" (after each committed batch, with the
    // table's name), "final" (before the rework and B_MULTI, which are one
    // transaction of the target) and "committed"; a test kills its child
    // process there.
    std::function<void(const QString &stage, const QString &table)> reached;
};

// The transfer of the documents (TDM_NP.TransferDocuments): from
// Run.sources of Run.source into Run.destinations of Run.target, pairwise,
// at Run.options.date, with Run.options.multiPaymentRests; every step logged
// into Run.log. Raises mrl::Error on failure after logging "Ошибка перехода".
// Target is another database (within one, the carry-over's procedure makes
// them: server/period/TransferRows.h). The caller may hold the source open
// (the carry-over into another database): the run then joins the caller's
// open transactions and leaves the warehouses' mark and closing to it.
void TransferDocuments(TPeriodClosing &run, const TTransferSettings &settings = {});

// The window's road for several warehouses (TNewPeriod.TransferToOtherBase):
// the checks and the question through Run.prompts, the log bracket, the
// transfer and the final message. True after a finished transfer.
bool TransferToOtherBase(TPeriodClosing &run, const TTransferSettings &settings = {});

} // namespace tvrx
