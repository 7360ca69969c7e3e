/*
 * Registers a procedure that saves a batch of edited extra prices: it checks two rights, deletes
 * the listed ids, then inserts or updates the given rows one by one. The output counts the rows
 * touched by all three kinds of statement.
 */
#include "server/goods/ExtraPriceProcedures.h"

#include "server/ParamDates.h"
#include "server/ParamIds.h"
#include "server/ProcedureRegistry.h"
#include "server/security/SecurityProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Money.h"
#include "platform/db/Procedure.h"

namespace srv {

namespace {

mrl::db::ProcResult setExtraPrices(mrl::db::ProcContext &c)
{
    mrl::db::Database &db = c.db();
    // Both rights are required, and they are asked for before the first write.
    RequireConnectionLoginRight(db, QStringLiteral("CorrPriceSpr"));
    RequireConnectionLoginRight(db, QStringLiteral("CorrDopPr"));
    int written = 0;
    // An id that is already gone adds 0 and is no error, unlike a missing row in the update below.
    // Deletes run first, so an id that is also among the rows would fail there.
    for (int id : SortedIdsOfValue(c.param(QStringLiteral("deleted")), QStringLiteral("доп. цены")))
        written += db.exec(QStringLiteral("DELETE FROM SCL_PRIC WHERE ID = :id"), {{"id", id}});
    for (const QVariant &item : c.param(QStringLiteral("rows")).toList()) {
        const QVariantMap row = item.toMap();
        // A missing id reads as 0, which marks a new row.
        const int id = row.value(QStringLiteral("id")).toInt();
        const QString kind = row.value(QStringLiteral("kind")).toString().trimmed();
        const QDate date = OptionalDateOfValue(row.value(QStringLiteral("date")), QStringLiteral("Неверная дата доп. цены:"));
        // One set of values serves both statements; the insert has no use for id. An absent date
        // becomes a null that still carries the date type.
        const mrl::db::Params values{
            {"code", row.value(QStringLiteral("code")).toString()},
            {"sclad", row.value(QStringLiteral("sclad")).toInt()},
            {"kind", kind},
            {"user", row.value(QStringLiteral("user")).toString()},
            {"contract", row.value(QStringLiteral("contract")).toString()},
            {"coef", mrl::db::CheckedMoney(row.value(QStringLiteral("coef")), QStringLiteral("Коэффициент доп. цены"))},
            {"rub", mrl::db::CheckedMoney(row.value(QStringLiteral("rub")), QStringLiteral("Доп. цена в рублях"))},
            {"valt", mrl::db::CheckedMoney(row.value(QStringLiteral("valt")), QStringLiteral("Доп. цена в валюте"))},
            {"date", date.isValid() ? QVariant(date) : QVariant(QMetaType(QMetaType::QDate))},
            {"id", id}};
        // Runs before the price row is written, and again for each row even when kinds repeat.
        mrl::db::callProcedure(db, QStringLiteral("I_APPEND_PRICENAME"), {{"new_name", kind}});
        if (id == 0) {
            written += db.exec(QStringLiteral("INSERT INTO SCL_PRIC (COD_ARTIC, NAME_PRICE, N_USER, COEF_PRICE, RUB_PRICE,"
                                              " VALT_PRICE, CONTRACT, DATE_PRICE, ID_SCLAD) VALUES (:code, :kind, :user, :coef,"
                                              " :rub, :valt, :contract, :date, :sclad)"),
                               values);
            continue;
        }
        const int changed = db.exec(QStringLiteral("UPDATE SCL_PRIC SET COD_ARTIC = :code, NAME_PRICE = :kind, N_USER = :user,"
                                                   " COEF_PRICE = :coef, RUB_PRICE = :rub, VALT_PRICE = :valt, CONTRACT = :contract,"
                                                   " DATE_PRICE = :date, ID_SCLAD = :sclad WHERE ID = :id"),
                                    values);
        // No row changed means the price no longer exists; the error stops the batch, so the rows
        // after it are not processed.
        if (changed == 0)
            throw mrl::Error(QStringLiteral("Доп. цена %1 не найдена: ее удалили на другом рабочем месте").arg(id));
        written += changed;
    }
    // Two ids found and deleted, one row inserted and one updated give 4.
    mrl::db::ProcResult out;
    out.setOutput(QStringLiteral("rows"), written);
    return out;
}

} // namespace

void RegisterExtraPriceProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_SET_EXTRA_PRICES"), &setExtraPrices);
}

} // namespace srv
