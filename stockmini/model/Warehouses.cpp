/*
 * Lists, creates, marks, renames and deletes the rows of SCLAD_R, each addressed by its id.
 * Creation and marking form one transaction, while deletion is left to a stored procedure after a
 * check on the number of warehouses.
 */
#include "stockmini/model/Warehouses.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace stockmini {

QList<Warehouse> ListWarehouses(mrl::db::Database db)
{
    mrl::db::Query q(db, QStringLiteral("SELECT ID_SCLAD, NAME_SCLAD FROM SCLAD_R ORDER BY ID_SCLAD"));
    q.exec();
    QList<Warehouse> list;
    while (q.next())
        list.push_back({q.value(0).toInt(), q.value(1).toString()});
    return list;
}

int CreateWarehouse(mrl::db::Database db, const QString &name)
{
    // Covers both the insert and the mark: if either throws, commit is not reached and no unmarked
    // warehouse stays behind.
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    mrl::db::Query insert(db, QStringLiteral("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES (:name)"));
    insert.returnId(QStringLiteral("ID_SCLAD"));
    insert.bind(QStringLiteral("name"), name);
    insert.exec();
    // The database assigns the id. Names need not be unique, so looking the new row up by name
    // could find another warehouse.
    const int id = insert.lastInsertId().toInt();
    // The new warehouse alone, not every namesake.
    MarkWarehouse(db, id);
    tx.commit();
    return id;
}

void MarkWarehouse(mrl::db::Database db, int warehouse)
{
    // An id without a row changes nothing and raises no error here.
    db.exec(QStringLiteral("UPDATE SCLAD_R SET N_5 = 2 WHERE ID_SCLAD = :id"), {{"id", warehouse}});
}

void RenameWarehouse(mrl::db::Database db, int warehouse, const QString &name)
{
    db.exec(QStringLiteral("UPDATE SCLAD_R SET NAME_SCLAD = :name WHERE ID_SCLAD = :id"),
            {{"name", name}, {"id", warehouse}});
}

void DeleteWarehouse(mrl::db::Database db, int warehouse)
{
    // Counts all warehouses whatever id was passed: with one the deletion is refused, with two it
    // goes ahead.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCLAD_R")).toInt() <= 1)
        throw mrl::Error(QStringLiteral("Нельзя удалить единственный склад!"));
    mrl::db::callProcedure(db, QStringLiteral("B_DELETE_SCLAD"), {{"@ID_SCLAD", warehouse}});
}

} // namespace stockmini
