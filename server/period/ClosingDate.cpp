/*
 * Writes or clears the closing date of warehouses through two registered procedures: one takes the
 * date from its caller, the other works it out from stored documents and payments. Both check
 * rights, turn parameters into id lists, lock the rows and then write. The write itself checks
 * nothing, so the locking pass must come first and with the same list.
 */
#include "server/period/ClosingDate.h"

#include "server/ParamDates.h"
#include "server/ParamIds.h"
#include "server/ProcedureRegistry.h"
#include "server/security/SecurityProcedures.h"
#include "server/warehouses/LoginWarehouses.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace srv {

namespace {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;

// The warehouse rows locked in id order; a warehouse that is not there or
// that the login does not see is refused.
void lockClosingWarehouses(Database &db, const QList<int> &warehouses)
{
    // The list must arrive sorted, as SortedIdsOfValue gives it: two runs over warehouses 3 and 7
    // then both wait at 3 instead of each holding the row the other needs.
    for (int id : warehouses) {
        Params p{{"s", id}};
        const QString visible = LoginWarehouseCondition(db, QStringLiteral("ID_SCLAD"), p);
        const QVariant found = db.scalar(QStringLiteral("SELECT ID_SCLAD FROM SCLAD_R WHERE ID_SCLAD = :s")
                                             + (visible.isEmpty() ? QString() : QStringLiteral(" AND ") + visible)
                                             + db.dialect().forUpdate(),
                                         p);
        // No row means an unknown id or one hidden by the login's condition; the message does not
        // tell which.
        if (!found.isValid())
            throw mrl::Error(QStringLiteral("Склад %1 не найден или недоступен").arg(id));
    }
}

// One statement is bound anew for each id. A null Date opens the warehouse, and an empty list
// writes nothing.
void writeClosingDate(Database &db, const QList<int> &warehouses, const QVariant &date)
{
    mrl::db::Query q(db, QStringLiteral("UPDATE SCLAD_R SET D_1 = :d WHERE ID_SCLAD = :s"));
    for (int id : warehouses) {
        q.bindAll({{"d", date}, {"s", id}});
        q.exec();
    }
}

ProcResult setClosingDate(ProcContext &c)
{
    Database &db = c.db();
    RequireConnectionLoginRight(db, QStringLiteral("OPENSETPRINT"));
    RequireConnectionLoginRight(db, QStringLiteral("OPENSETCLOSE"));
    const QList<int> warehouse = SortedIdsOfValue(QVariantList{c.param(QStringLiteral("id_sclad"))}, QStringLiteral("склада"));
    const QDate date = OptionalDateOfValue(c.param(QStringLiteral("date")), QStringLiteral("Неверная дата закрытия периода:"));
    lockClosingWarehouses(db, warehouse);
    // A missing date is passed as a null of the date-time type; a given one is stored as the start
    // of its day.
    writeClosingDate(db, warehouse, date.isValid() ? QVariant(date.startOfDay()) : QVariant(QMetaType(QMetaType::QDateTime)));
    return {};
}

// The latest date of the rows Ids of Table.
QDate latestDate(Database &db, const QString &table, const QString &key, const QList<int> &ids)
{
    QDate latest;
    // Table and Key become part of the SQL text, so they must be fixed names from the code; only
    // the id is bound.
    mrl::db::Query q(db, QStringLiteral("SELECT DATE_P_POR FROM %1 WHERE %2 = :u").arg(table, key));
    for (int id : ids) {
        q.bind(QStringLiteral("u"), id);
        q.exec();
        if (q.next()) {
            const QDate day = DateOfValue(q.value(0));
            // Ids without a row or a valid date are passed over. If none gives a date the result
            // stays invalid, which the caller has to test.
            if (day.isValid() && (!latest.isValid() || day > latest))
                latest = day;
        }
        q.finish();
    }
    return latest;
}

ProcResult closeSentPeriod(ProcContext &c)
{
    Database &db = c.db();
    RequireConnectionLoginRight(db, QStringLiteral("Nchangedata"));
    const QList<int> docs = SortedIdsOfValue(c.param(QStringLiteral("docs")), QStringLiteral("документа"));
    const QList<int> pays = SortedIdsOfValue(c.param(QStringLiteral("pays")), QStringLiteral("платежа"));
    const QList<int> warehouses = SortedIdsOfValue(c.param(QStringLiteral("sclads")), QStringLiteral("склада"));
    // The later of both dates wins: documents up to 10 March and a payment of 12 March give 12
    // March. One side alone is enough.
    QDate date = latestDate(db, QStringLiteral("SCL_NAKL"), QStringLiteral("UNICUM_NUM"), docs);
    if (const QDate paid = latestDate(db, QStringLiteral("SCL_PLAT"), QStringLiteral("UNICUM_PLT"), pays);
        paid.isValid() && (!date.isValid() || paid > date))
        date = paid;
    ProcResult out;
    // Set before the early return, so the caller gets the date even when no warehouse is named.
    out.setOutput(QStringLiteral("date"), date.isValid() ? QVariant(date) : QVariant());
    // Nothing sent keeps the warehouses' dates as they were.
    if (!date.isValid() || warehouses.isEmpty())
        return out;
    lockClosingWarehouses(db, warehouses);
    writeClosingDate(db, warehouses, date);
    return out;
}

} // namespace

void RegisterClosingDateProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_SET_CLOSING_DATE"), &setClosingDate);
    registry.registerProcedure(QStringLiteral("I_CLOSE_SENT_PERIOD"), &closeSentPeriod);
}

} // namespace srv
