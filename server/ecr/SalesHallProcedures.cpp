/*
 * Stores, changes and deletes the set-up of sales halls through handlers that
 * RegisterSalesHallProcedures puts in the registry under their call names. Each handler first
 * checks the login's right, then reads its parameters through small converters that turn unusable
 * values into NULL, and only then writes. The handlers for halls, lists and registers share one
 * insert-or-update helper, in which a NULL id means a new row. Refusals are thrown as mrl::Error
 * with a message for the user. The handlers keep no state between calls; what they share is the
 * tables.
 */
#include "server/ecr/SalesHallProcedures.h"

#include "server/ProcedureRegistry.h"
#include "server/security/SecurityProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace srv {

using mrl::db::Database;
using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::Query;

namespace {

// Runs before a handler reads a parameter or touches a row, so a refused login learns nothing
// about which ids exist. A new handler needs this call too, since registration does not add it.
void hallsRequireRight(Database &db)
{
    if (!ConnectionLoginAllows(db, QStringLiteral("TZDMEDIT")))
        throw mrl::Error(QStringLiteral("Редактирование торговых залов Вам запрещено"));
}

// Folds a missing, NULL, zero, negative or non-numeric value into one NULL: "12" gives 12, while
// 0, -3 and "abc" give NULL. Save handlers read that NULL as "insert", and in a WHERE comparison
// it matches no row.
QVariant hallsId(const ProcContext &c, const char *name)
{
    const QVariant v = c.param(QLatin1String(name));
    return v.isNull() || !v.isValid() || v.toInt() <= 0 ? QVariant() : QVariant(v.toInt());
}

QVariant hallsText(const ProcContext &c, const char *name, int length)
{
    const QVariant v = c.param(QLatin1String(name));
    // The NULL carries the string type, so a missing text stays distinct from an empty one, which
    // is passed on as an empty string.
    if (v.isNull() || !v.isValid())
        return QVariant(QMetaType::fromType<QString>());
    // Longer text is cut silently to the given length rather than refused.
    return v.toString().left(length);
}

ProcResult hallsWithId(const QVariant &id)
{
    ProcResult r;
    r.setOutput(QStringLiteral("id"), id);
    return r;
}

// Guards writes that would otherwise go unnoticed or leave a row pointing at no hall. A NULL id is
// refused without a query.
void hallsRequireHall(Database &db, const QVariant &hall)
{
    if (hall.isNull() || !db.scalar(QStringLiteral("SELECT 1 FROM SCL_KLIST WHERE KTRN_ID = :k"), {{"k", hall}}).isValid())
        throw mrl::Error(QStringLiteral("Торговый зал не найден"));
}

// Inserts with the row's new id, or updates the row Id and checks it was there.
QVariant hallsSaveRow(Database &db, const QVariant &id, const QString &insertSql, const QString &idColumn,
                      const QString &updateSql, mrl::db::Params params, const char *missing)
{
    // The id is not bound here because the insert statement has no :id placeholder; the key comes
    // back from the database through returnId.
    if (id.isNull()) {
        Query ins(db, insertSql);
        ins.returnId(idColumn);
        ins.bindAll(params);
        ins.exec();
        return ins.lastInsertId();
    }
    // The parameters were taken by value, so adding the id does not alter the caller's set.
    params.insert(QStringLiteral("id"), id);
    db.exec(updateSql, params);
    // The count belongs to the latest statement, so nothing may run on this connection between the
    // update and this check. Zero rows means the id, or another condition in the WHERE clause, did
    // not match.
    if (db.lastRowsAffected() == 0)
        throw mrl::Error(QString::fromUtf8(missing));
    return id;
}

// An update writes every column in the statement, so the caller must pass the whole hall: a stream
// left out replaces the stored one with NULL. hallStream exists to change that column alone.
ProcResult hallSave(ProcContext &c)
{
    Database &db = c.db();
    hallsRequireRight(db);
    // Only an absent parameter becomes section 1; a 0 that was passed stays 0 and is refused
    // below.
    const int secdef = c.param(QStringLiteral("secdef")).isValid() ? c.param(QStringLiteral("secdef")).toInt() : 1;
    if (secdef < 1 || secdef > 7)
        throw mrl::Error(QStringLiteral("Номер секции по умолчанию должен быть от 1 до 7"));
    const QVariant stream = c.param(QStringLiteral("stream"));
    return hallsWithId(hallsSaveRow(
        db, hallsId(c, "id"),
        QStringLiteral("INSERT INTO SCL_KLIST (KTRN_MACHINE_NAME, KTRN_DESCRIPTION, KTRN_SECDEF, KTRN_TYPE, DEVICE_GUID,"
                       " DEVICE_DATA_STREAM) VALUES (:m, :d, :s, :t, :g, :b)"),
        QStringLiteral("KTRN_ID"),
        QStringLiteral("UPDATE SCL_KLIST SET KTRN_MACHINE_NAME = :m, KTRN_DESCRIPTION = :d, KTRN_SECDEF = :s,"
                       " KTRN_TYPE = :t, DEVICE_GUID = :g, DEVICE_DATA_STREAM = :b WHERE KTRN_ID = :id"),
        {{"m", hallsText(c, "machine", 50)},
         {"d", hallsText(c, "description", 50)},
         {"s", secdef},
         {"t", c.param(QStringLiteral("type")).toInt()},
         {"g", hallsText(c, "guid", 38)},
         {"b", stream.isNull() || !stream.isValid() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(stream.toByteArray())}},
        "Торговый зал не найден"));
}

ProcResult hallStream(ProcContext &c)
{
    Database &db = c.db();
    hallsRequireRight(db);
    const QVariant id = hallsId(c, "id");
    // The update below does not look at its row count, so this check is what reports an unknown
    // hall.
    hallsRequireHall(db, id);
    db.exec(QStringLiteral("UPDATE SCL_KLIST SET DEVICE_DATA_STREAM = :b WHERE KTRN_ID = :k"),
            {{"b", c.param(QStringLiteral("stream")).toByteArray()}, {"k", id}});
    return hallsWithId(id);
}

ProcResult hallDelete(ProcContext &c)
{
    Database &db = c.db();
    hallsRequireRight(db);
    const QVariant id = hallsId(c, "id");
    // Dependent rows go first: warehouse rows name a list, registers may name a list in
    // ECR_PRODUCTS, and all of them name the hall. A NULL or unknown id deletes nothing and still
    // succeeds.
    for (const char *sql : {"DELETE FROM SCL_ESCL WHERE KTRN_ID = :k", "DELETE FROM SCL_ECRD WHERE KTRN_ID = :k",
                            "DELETE FROM SCL_KPROD WHERE KTRN_ID = :k", "DELETE FROM SCL_KLIST WHERE KTRN_ID = :k"})
        db.exec(QString::fromLatin1(sql), {{"k", id}});
    return {};
}

// The hall is part of the update's condition, so a list cannot be moved. Saving list 7 of hall 2
// with hall 3 changes no row and is reported as not found.
ProcResult listSave(ProcContext &c)
{
    Database &db = c.db();
    hallsRequireRight(db);
    const QVariant hall = hallsId(c, "hall");
    hallsRequireHall(db, hall);
    return hallsWithId(hallsSaveRow(
        db, hallsId(c, "id"), QStringLiteral("INSERT INTO SCL_KPROD (KTRN_ID, PR_NUM, PR_DESCR) VALUES (:k, :n, :d)"),
        QStringLiteral("ID_ECRD"),
        QStringLiteral("UPDATE SCL_KPROD SET PR_NUM = :n, PR_DESCR = :d WHERE ID_ECRD = :id AND KTRN_ID = :k"),
        {{"k", hall}, {"n", c.param(QStringLiteral("number")).toInt()}, {"d", hallsText(c, "description", 50)}},
        "Справочник товаров не найден"));
}

// ID_ECRD is the list's key in SCL_KPROD and SCL_ESCL, but the register's own key in SCL_ECRD,
// where the list is held in ECR_PRODUCTS. Registers are therefore detached through that column and
// are not deleted.
ProcResult listDelete(ProcContext &c)
{
    Database &db = c.db();
    hallsRequireRight(db);
    const QVariant id = hallsId(c, "id");
    db.exec(QStringLiteral("DELETE FROM SCL_ESCL WHERE ID_ECRD = :i"), {{"i", id}});
    db.exec(QStringLiteral("UPDATE SCL_ECRD SET ECR_PRODUCTS = NULL WHERE ECR_PRODUCTS = :i"), {{"i", id}});
    db.exec(QStringLiteral("DELETE FROM SCL_KPROD WHERE ID_ECRD = :i"), {{"i", id}});
    return {};
}

// Unlike a list, an existing register may change halls, since the update sets KTRN_ID and looks
// only at the register's id.
ProcResult ecrSave(ProcContext &c)
{
    Database &db = c.db();
    hallsRequireRight(db);
    const QVariant hall = hallsId(c, "hall");
    hallsRequireHall(db, hall);
    const QVariant products = hallsId(c, "products");
    // The list is checked against the hall being saved, so moving a register to another hall needs
    // a list of that hall, or none.
    if (!products.isNull()
        && !db.scalar(QStringLiteral("SELECT 1 FROM SCL_KPROD WHERE ID_ECRD = :p AND KTRN_ID = :k"),
                      {{"p", products}, {"k", hall}})
                .isValid())
        throw mrl::Error(QStringLiteral("Справочник товаров кассы не принадлежит ее торговому залу"));
    return hallsWithId(hallsSaveRow(
        db, hallsId(c, "id"),
        QStringLiteral("INSERT INTO SCL_ECRD (ECR_CODE, KTRN_ID, ECR_DESCRIPTION, ECR_PRODUCTS) VALUES (:c, :k, :d, :p)"),
        QStringLiteral("ID_ECRD"),
        QStringLiteral("UPDATE SCL_ECRD SET ECR_CODE = :c, KTRN_ID = :k, ECR_DESCRIPTION = :d, ECR_PRODUCTS = :p"
                       " WHERE ID_ECRD = :id"),
        {{"c", c.param(QStringLiteral("code")).toInt()},
         {"k", hall},
         {"d", hallsText(c, "description", 50)},
         {"p", products}}, // an invalid QVariant: NULL, never 0
        "Касса не найдена"));
}

ProcResult ecrDelete(ProcContext &c)
{
    Database &db = c.db();
    hallsRequireRight(db);
    db.exec(QStringLiteral("DELETE FROM SCL_ECRD WHERE ID_ECRD = :i"), {{"i", hallsId(c, "id")}});
    return {};
}

// Adds a warehouse to a list when old is NULL, otherwise swaps old for the new one. With old 4 and
// sclad 9, row 4 is deleted and row 9 inserted.
ProcResult scladSave(ProcContext &c)
{
    Database &db = c.db();
    hallsRequireRight(db);
    const QVariant hall = hallsId(c, "hall");
    const QVariant list = hallsId(c, "list");
    // Matching both keys also proves the hall, because a NULL hall or list finds no row.
    if (!db.scalar(QStringLiteral("SELECT 1 FROM SCL_KPROD WHERE ID_ECRD = :l AND KTRN_ID = :k"),
                   {{"l", list}, {"k", hall}})
             .isValid())
        throw mrl::Error(QStringLiteral("Справочник товаров не найден"));
    const QVariant sclad = c.param(QStringLiteral("sclad"));
    if (!db.scalar(QStringLiteral("SELECT 1 FROM SCLAD_R WHERE ID_SCLAD = :s"), {{"s", sclad.toInt()}}).isValid())
        throw mrl::Error(QStringLiteral("Склад не найден"));
    const QVariant old = hallsId(c, "old");
    // Must stay ahead of the duplicate check, which would refuse a warehouse replaced by itself.
    if (!old.isNull() && old.toInt() == sclad.toInt())
        return {};
    if (db.scalar(QStringLiteral("SELECT 1 FROM SCL_ESCL WHERE ID_ECRD = :l AND ID_SCLAD = :s"),
                  {{"l", list}, {"s", sclad.toInt()}})
            .isValid())
        throw mrl::Error(QStringLiteral("Этот склад уже есть в справочнике"));
    // The old row is removed only after every refusal has been passed.
    if (!old.isNull())
        db.exec(QStringLiteral("DELETE FROM SCL_ESCL WHERE ID_ECRD = :l AND ID_SCLAD = :o"), {{"l", list}, {"o", old}});
    db.exec(QStringLiteral("INSERT INTO SCL_ESCL (KTRN_ID, ID_ECRD, ID_SCLAD) VALUES (:k, :l, :s)"),
            {{"k", hall}, {"l", list}, {"s", sclad.toInt()}});
    return {};
}

ProcResult scladDelete(ProcContext &c)
{
    Database &db = c.db();
    hallsRequireRight(db);
    // Removes the warehouse from this list only; other lists keep theirs. A pair that is not there
    // is no error.
    db.exec(QStringLiteral("DELETE FROM SCL_ESCL WHERE ID_ECRD = :l AND ID_SCLAD = :s"),
            {{"l", hallsId(c, "list")}, {"s", c.param(QStringLiteral("sclad")).toInt()}});
    return {};
}

} // namespace

// The handlers are local to this source, so they can be reached only by the names given here;
// renaming one means changing its callers as well.
void RegisterSalesHallProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("MRL_KTRN_HALL_SAVE"), &hallSave);
    registry.registerProcedure(QStringLiteral("MRL_KTRN_HALL_STREAM"), &hallStream);
    registry.registerProcedure(QStringLiteral("MRL_KTRN_HALL_DELETE"), &hallDelete);
    registry.registerProcedure(QStringLiteral("MRL_KTRN_LIST_SAVE"), &listSave);
    registry.registerProcedure(QStringLiteral("MRL_KTRN_LIST_DELETE"), &listDelete);
    registry.registerProcedure(QStringLiteral("MRL_KTRN_ECR_SAVE"), &ecrSave);
    registry.registerProcedure(QStringLiteral("MRL_KTRN_ECR_DELETE"), &ecrDelete);
    registry.registerProcedure(QStringLiteral("MRL_KTRN_SCLAD_SAVE"), &scladSave);
    registry.registerProcedure(QStringLiteral("MRL_KTRN_SCLAD_DELETE"), &scladDelete);
}

} // namespace srv
