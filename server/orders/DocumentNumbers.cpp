/*
 * Hands out document numbers from one counter row per table, falling back on the largest number in
 * the table until that row exists. Peeking reads without a lock, so its number is only a proposal
 * and another user may take it first. Taking locks, reads and writes the counter inside the
 * caller's transaction.
 */
#include "server/orders/DocumentNumbers.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"

#include <QString>

namespace srv {

namespace {

struct Numbered {
    QString table;
    QString column;
};

Numbered numberedOf(DopNumbered kind)
{
    switch (kind) {
    case DopNumbered::Request: return {QStringLiteral("scm_business_offer"), QStringLiteral("bof_dopnomer")};
    case DopNumbered::Parcel: return {QStringLiteral("scm_waybill"), QStringLiteral("swb_dopnomer")};
    case DopNumbered::SupplierOrder: return {QStringLiteral("SCM_supplier_order"), QStringLiteral("suo_dopnomer")};
    }
    // Reached only by a value outside the enumeration; a new kind needs its own case above.
    throw mrl::InternalError(QStringLiteral("Нет счётчика номеров для этого документа"));
}

// The last number given: the counter's, or before its first use the largest the table holds.
int lastNumber(mrl::db::Database &db, const Numbered &n, bool *counted)
{
    const QVariant last = db.scalar(QStringLiteral("SELECT snc_last FROM SCM_NUMBER_COUNTER WHERE snc_table = :t")
                                        + db.dialect().forUpdate(),
                                    {{"t", n.table}});
    *counted = last.isValid() && !last.isNull();
    if (*counted)
        return last.toInt();
    // An empty table gives 0, so its first number is 1.
    return db.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(n.column, n.table)).toInt();
}

} // namespace

int PeekDopNumber(mrl::db::Database db, DopNumbered kind)
{
    const Numbered n = numberedOf(kind);
    const QVariant last = db.scalar(QStringLiteral("SELECT snc_last FROM SCM_NUMBER_COUNTER WHERE snc_table = :t"), {{"t", n.table}});
    if (last.isValid() && !last.isNull())
        return last.toInt() + 1;
    return db.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(n.column, n.table)).toInt() + 1;
}

int TakeDopNumber(mrl::db::Database db, DopNumbered kind, std::optional<int> typed)
{
    // Outside a transaction the lock would end with its own statement, and two callers could read
    // the same last number.
    if (!db.inTransaction())
        throw mrl::InternalError(QStringLiteral("Номер документа берётся только в транзакции его записи"));
    const Numbered n = numberedOf(kind);
    // Before the counter's first row there is nothing to lock: its name is.
    const QString lock = db.dialect().transactionLock(QStringLiteral(":k"));
    if (!lock.isEmpty())
        db.scalar(lock, {{"k", QStringLiteral("SCM_NUMBER_COUNTER:") + n.table}});
    bool counted = false;
    // Read only after the name lock is held, otherwise two first users could both find no counter
    // row.
    const int last = lastNumber(db, n, &counted);
    const int number = typed ? *typed : last + 1;
    // The counter never goes back. With last = 41, no typed number gives 42 and stores 42; a typed
    // 50 stores 50; a typed 7 is returned as 7 while 41 stays.
    const int next = std::max(last, number);
    if (counted)
        db.exec(QStringLiteral("UPDATE SCM_NUMBER_COUNTER SET snc_last = :l WHERE snc_table = :t"), {{"l", next}, {"t", n.table}});
    else
        db.exec(QStringLiteral("INSERT INTO SCM_NUMBER_COUNTER (snc_table, snc_last) VALUES (:t, :l)"), {{"t", n.table}, {"l", next}});
    return number;
}

} // namespace srv
