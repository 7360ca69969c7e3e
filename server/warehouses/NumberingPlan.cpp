/*
 * Changes the numbering flags in SCLAD_R.N_5 for a list of warehouses in three phases: read and
 * lock every row, work out the new values without touching the database, then write them. Keeping
 * the phases apart means that a refused warehouse stops the call before the first write.
 */
#include "server/warehouses/NumberingPlan.h"

#include "server/ParamIds.h"
#include "server/ProcedureRegistry.h"
#include "server/security/SecurityProcedures.h"
#include "server/warehouses/LoginWarehouses.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QSet>

#include <algorithm>

namespace srv {

namespace {

using mrl::db::Database;
using mrl::db::ProcContext;
using mrl::db::ProcResult;

int keepHighBits(int old, int value)
{
    // Bits outside the mask come from the old value, bits inside it from the new one. Were the
    // mask 7, old 13 and value 2 would give 8 | 2 = 10.
    return (old & ~NumberingDialogBits) | (value & NumberingDialogBits);
}

ProcResult setNumbering(ProcContext &c)
{
    Database &db = c.db();
    RequireConnectionLoginRight(db, QStringLiteral("N117"));
    bool ok = false;
    const int value = c.param(QStringLiteral("n5")).toInt(&ok);
    // A missing or non-numeric n5 fails the conversion and is refused here too, before any row is
    // locked.
    if (!ok || value < 0 || value > NumberingDialogBits)
        throw mrl::Error(QStringLiteral("Неверные флаги нумерации: «%1»").arg(c.param(QStringLiteral("n5")).toString()));
    // Ascending order makes overlapping calls lock their common rows in the same sequence, so they
    // wait for each other instead of deadlocking.
    const QList<int> listed = SortedIdsOfValue(c.param(QStringLiteral("sclads")), QStringLiteral("склада"));
    const QList<int> markedIds = SortedIdsOfValue(c.param(QStringLiteral("marked")), QStringLiteral("склада"));
    // Marks are only looked up for listed warehouses; a marked id that is not listed has no
    // effect.
    const QSet<int> marked(markedIds.cbegin(), markedIds.cend());
    QList<TNumberingRow> rows;
    // The rows in id order, as stored, held to the end.
    for (int id : listed) {
        mrl::db::Params p{{"s", id}};
        // The parameters are built afresh for each id because this call may add one of its own. An
        // empty condition means the login is not restricted.
        const QString visible = LoginWarehouseCondition(db, QStringLiteral("ID_SCLAD"), p);
        mrl::db::Query q(db, QStringLiteral("SELECT N_5 FROM SCLAD_R WHERE ID_SCLAD = :s")
                                 + (visible.isEmpty() ? QString() : QStringLiteral(" AND ") + visible)
                                 + db.dialect().forUpdate());
        q.bindAll(p);
        q.exec();
        // An unknown id and one hidden from the login give the same message.
        if (!q.next())
            throw mrl::Error(QStringLiteral("Склад %1 не найден или недоступен").arg(id));
        rows.append({id, q.value(0).toInt(), marked.contains(id)});
    }
    mrl::db::Query write(db, QStringLiteral("UPDATE SCLAD_R SET N_5 = :n5 WHERE ID_SCLAD = :id"));
    int written = 0;
    for (const TNumberingWrite &w : PlanNumberingWrites(rows, value)) {
        write.bindAll({{"n5", w.n5}, {"id", w.warehouse}});
        write.exec();
        ++written;
    }
    ProcResult out;
    // Counts planned writes, including rows whose new value equals the stored one.
    out.setOutput(QStringLiteral("rows"), written);
    return out;
}

} // namespace

QList<TNumberingWrite> PlanNumberingWrites(const QList<TNumberingRow> &rows, int newValue)
{
    QList<TNumberingWrite> writes;
    const bool common = (newValue & NumberingCommonFlag) != 0;
    for (const TNumberingRow &row : rows) {
        // With the common flag in the new value every listed row is written, marked or not.
        // Without it, an unmarked row is still written if it carries the flag from before; the
        // remaining rows are left out and keep their N_5.
        if (common)
            writes.append({row.warehouse, keepHighBits(row.n5, (row.n5 & 31) + newValue)});
        else if (row.marked || (row.n5 & NumberingCommonFlag))
            writes.append({row.warehouse, keepHighBits(row.n5, newValue)});
    }
    return writes;
}

void RegisterNumberingPlanProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_SET_NUMBERING"), &setNumbering);
}

} // namespace srv
