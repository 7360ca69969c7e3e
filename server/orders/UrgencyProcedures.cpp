/*
 * Saves and deletes the urgency types and makes room among their priorities when a type is put in
 * front of others. Both procedures take the same directory lock before they query the table, so
 * their checks still hold when the writes follow. Saving validates the typed values first, then
 * checks name and id, shifts the other priorities and finally writes the type's own row.
 */
#include "server/orders/UrgencyProcedures.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <algorithm>

namespace srv {

namespace {

using mrl::db::Database;
using mrl::db::ProcContext;
using mrl::db::ProcResult;

void lockDirectory(Database &db)
{
    // One fixed key serves the whole directory, because a save may renumber many rows. Without a
    // lock statement in the dialect nothing is locked here.
    const QString lock = db.dialect().transactionLock(QStringLiteral(":k"));
    if (!lock.isEmpty())
        db.scalar(lock, {{"k", QStringLiteral("SCM_Library_Urgency")}});
}

// The typed priority: digits only, empty meaning 0.
int priorityOf(const QVariant &typed)
{
    const QString text = typed.toString().trimmed();
    // Starts as true because empty text never reaches toInt.
    bool ok = true;
    const int priority = text.isEmpty() ? 0 : text.toInt(&ok);
    // toInt alone would accept a sign, so the digit test is what refuses "+5". "007" passes as 7,
    // and a number beyond int fails through ok.
    if (!ok || priority < 0 || !std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.isDigit(); }))
        throw mrl::Error(QStringLiteral("Неверно задан приоритет"));
    return priority;
}

ProcResult saveUrgency(ProcContext &c)
{
    Database &db = c.db();
    const qint64 id = c.param(QStringLiteral("id")).toLongLong();
    int priority = priorityOf(c.param(QStringLiteral("priority")));
    const QString name = c.param(QStringLiteral("name")).toString().trimmed();
    if (name.isEmpty())
        throw mrl::Error(QStringLiteral("Не задано название"));
    lockDirectory(db);
    // The type's own id is left out, so it can be saved again under its present name.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCM_Library_Urgency WHERE Name = :n AND Urgency_ID <> :id"),
                  {{"n", name}, {"id", id}})
            .toInt()
        > 0)
        throw mrl::Error(QStringLiteral("Тип срочности с названием \"%1\" \nв справочнике уже существует").arg(name));
    if (id != 0
        && db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCM_Library_Urgency WHERE Urgency_ID = :id"), {{"id", id}}).toInt() == 0)
        throw mrl::Error(QStringLiteral("Тип срочности удалён другим пользователем"));
    // Priority 0 means first place: every row moves down by one and the type then takes 1. With
    // A=1, B=2, C=3, saving C with 0 gives A=2, B=3, C=4, and the UPDATE below sets C to 1.
    if (priority == 0) {
        db.exec(QStringLiteral("UPDATE SCM_Library_Urgency SET Priority = Priority + 1"));
        priority = 1;
    } else if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCM_Library_Urgency WHERE Priority = :p AND Urgency_ID <> :id"),
                         {{"p", priority}, {"id", id}})
                   .toInt()
               > 0) {
        // Only a priority held by another type causes a shift; a free one is stored as typed. With
        // A=1, B=2, C=3, a new type at 2 moves B to 3 and C to 4. The shift must precede the
        // type's own write, or it would move that row too.
        db.exec(QStringLiteral("UPDATE SCM_Library_Urgency SET Priority = Priority + 1 WHERE Priority >= :p"), {{"p", priority}});
    }
    qint64 saved = id;
    if (id != 0) {
        db.exec(QStringLiteral("UPDATE SCM_Library_Urgency SET Name = :n, Priority = :p WHERE Urgency_ID = :id"),
                {{"n", name}, {"p", priority}, {"id", id}});
    } else {
        mrl::db::Query ins(db, QStringLiteral("INSERT INTO SCM_Library_Urgency (Name, Priority) VALUES (:n, :p)"));
        ins.returnId(QStringLiteral("Urgency_ID"));
        ins.bindAll({{"n", name}, {"p", priority}});
        ins.exec();
        saved = ins.lastInsertId().toLongLong();
    }
    ProcResult r;
    r.setOutput(QStringLiteral("urgency_id"), saved);
    return r;
}

ProcResult deleteUrgency(ProcContext &c)
{
    Database &db = c.db();
    const qint64 id = c.param(QStringLiteral("id")).toLongLong();
    lockDirectory(db);
    // Requests and supplier orders both carry the type.
    const struct {
        const char *table;
        const char *registerName;
    } users[] = {{"scm_business_offer", "заявок"}, {"SCM_supplier_order", "заказов поставщику"}};
    // The first register that still uses the type stops the deletion and is named in the message.
    // The table names come from the constant list above, so only the id is bound.
    for (const auto &u : users)
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Urgency_ID = :id").arg(QLatin1String(u.table)), {{"id", id}})
                .toInt()
            > 0)
            throw mrl::Error(QStringLiteral("В реестре %1 есть документ(ы) с удаляемым типом срочности\nУдаление невозможно.")
                                 .arg(QString::fromUtf8(u.registerName)));
    // The remaining types keep their priorities, and an id that is already gone is not an error.
    db.exec(QStringLiteral("DELETE FROM SCM_Library_Urgency WHERE Urgency_ID = :id"), {{"id", id}});
    return {};
}

} // namespace

void RegisterUrgencyProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("SCM_URGENCY_SAVE"), &saveUrgency);
    registry.registerProcedure(QStringLiteral("SCM_URGENCY_DELETE"), &deleteUrgency);
}

} // namespace srv
