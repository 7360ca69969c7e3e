#pragma once
// What a period closing copies into the exchange tables EXP_*: the lines,
// documents and payments of the source warehouses that belong to the new
// period (bills held in the accounting whole, every line of the new period,
// the old period's lines left unpaid or paid in the new period, the payments
// of them and the non-goods rests). One selection for both roads: into
// another database the client copies the rows in batches; inside one
// database the carry-over procedure copies them itself and makes the new
// period's documents in its own transaction.

#include "server/period/NewPeriodDocuments.h"

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace mrl::db {
class Dialect;
}

namespace srv {

// One exchange table's rows: copied from Table (alias X) where Where holds,
// "(S)" in it standing for the source warehouses (TransferWhere).
struct TTransferSelection {
    QString copy;    // EXP_*
    QString table;   // SCL_*
    QString where;
    QString order;
    QString logText; // "%1" the rows copied
};
QList<TTransferSelection> TransferSelections(const mrl::db::Dialect &d);
// Where of Selection over the warehouses Sources, bound by TransferParams.
QString TransferWhere(const TTransferSelection &selection, const QList<int> &sources);
mrl::db::Params TransferParams(const QList<int> &sources, const QDate &date);

// The holder of a run's EXP_RUN row: this computer and process.
QString TransferHolder();
// In the caller's write transaction on Db (the database Name): the run's
// row of EXP_RUN, taking over that of a run gone (a process of this
// computer that no longer exists, another computer's silent for a while);
// refused while another runs. A concurrent one's insert meets the key
// (SqlError UniqueKey).
void HoldTransferRun(mrl::db::Database db, const QString &name);

// Inside the caller's write transaction on Db: the rows of Run.sources
// (exactly one) go through the exchange tables of this same database into
// Run.destinations (exactly one), and MakeNewPeriodDocuments turns them
// into documents there. Refused, with nothing done, while another run
// holds the exchange tables; Line gets the log.
void TransferWithinDatabase(mrl::db::Database db, const TNewPeriodDocuments &run,
                            const std::function<void(const QString &line)> &line);

} // namespace srv
