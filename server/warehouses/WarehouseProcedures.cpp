#include "server/warehouses/WarehouseProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "server/MainProcedures.h"
#include "server/ProcedureRegistry.h"
#include "server/warehouses/LoginWarehouses.h"
#include "server/warehouses/NumberingProcedures.h"
#include "server/warehouses/PurgeProcedures.h"
#include "server/warehouses/CurrencyPriceProcedures.h"
#include "server/security/UserIdentity.h"

#include <QStringList>

namespace srv {

using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::Query;

namespace {

// dbo.B_VIEW_SCLAD_GRP1 (@USERId, @SUSERId, @groupname, @sptrGROUP; output
// @COUNT_ID): the warehouses the user may see, as ptrScladGroup, NAME_SCLAD,
// ID_SCLAD, ordered by name. A user with rows in SEC_SCLAD sees those
// warehouses only; a user without rows sees every warehouse. With
// @sptrGROUP (group ids "1,4") only warehouses of those groups are listed.
// @USERId null means the user of the connection.
ProcResult bViewScladGrp1(ProcContext &c)
{
    int userId = c.param(QStringLiteral("USERId")).isNull() ? CurrentUserId(c.db())
                                                              : c.param(QStringLiteral("USERId")).toInt();
    const QList<int> groups = ParseWarehouseIds(c.param(QStringLiteral("sptrGROUP")).toString());

    QString sql = QStringLiteral("SELECT R.ptrScladGroup, R.NAME_SCLAD, R.ID_SCLAD FROM SCLAD_R R WHERE 1 = 1");
    mrl::db::Params params;
    const QString visible = VisibleWarehouseCondition(c.db(), userId, QStringLiteral("R.ID_SCLAD"), params);
    if (!visible.isEmpty())
        sql += QStringLiteral(" AND ") + visible;
    if (!groups.isEmpty()) {
        QStringList names;
        for (int i = 0; i < groups.size(); ++i) {
            const QString name = QStringLiteral("g%1").arg(i);
            names << QLatin1Char(':') + name;
            params.insert(name, groups.at(i));
        }
        sql += QStringLiteral(" AND R.ptrScladGroup IN (%1)").arg(names.join(QLatin1Char(',')));
    }
    sql += QStringLiteral(" ORDER BY R.NAME_SCLAD, R.ID_SCLAD");

    Query q(c.db(), sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    ProcResult r;
    r.resultSets.push_back(mrl::db::ResultTable::fromQuery(q));
    r.setOutput(QStringLiteral("COUNT_ID"), r.resultSets.front().rowCount());
    return r;
}

// The tables that keep rows of a warehouse, children before parents.
const char *const kWarehouseTables[] = {
    "SCL_PMOV", "SCL_PLAT", "SCL_ADDN", "SCL_ARCM", "SCL_MOVE", "SCL_NAKL", "SCL_NR",
    "SCL_NS",   "SCL_SROK", "SCL_PRIC", "SCL_CMPL", "SCL_ARTC",
};

// dbo.B_DELETE_SCLAD (@ID_SCLAD): deletes the warehouse with all its data,
// in one transaction. A warehouse that shares a goods document or a payment
// with another warehouse is not deleted: that would cut the other
// warehouse's documents in half.
ProcResult bDeleteSclad(ProcContext &c)
{
    const int id = c.param(QStringLiteral("ID_SCLAD")).toInt();
    mrl::db::Database &db = c.db();
    const QString lock = db.dialect().forUpdate();
    if (!db.scalar(QStringLiteral("SELECT ID_SCLAD FROM SCLAD_R WHERE ID_SCLAD = :id") + lock, {{"id", id}}).isValid())
        throw mrl::Error(QStringLiteral("Склад N%1 не найден").arg(id));

    const bool shared =
        db.scalar(QStringLiteral("SELECT 1 FROM SCL_MOVE M WHERE M.ID_SCLAD = :id AND EXISTS (SELECT 1 FROM SCL_MOVE O"
                                 " WHERE O.UNICUM_NUM = M.UNICUM_NUM AND O.ID_SCLAD <> :id)"),
                  {{"id", id}})
            .isValid()
        || db.scalar(QStringLiteral("SELECT 1 FROM SCL_PMOV M WHERE M.ID_SCLAD = :id AND EXISTS (SELECT 1 FROM SCL_PMOV"
                                    " O WHERE O.UNICUM_PLT = M.UNICUM_PLT AND O.ID_SCLAD <> :id)"),
                     {{"id", id}})
               .isValid();
    if (shared)
        throw mrl::Error(QStringLiteral("Склад N%1 нельзя удалить: в нем есть товары многоскладских документов").arg(id));

    const mrl::db::Catalogue catalogue = db.catalogue();
    for (const char *table : kWarehouseTables) {
        const QString name = QString::fromLatin1(table);
        if (catalogue.tableExists(name))
            db.exec(QStringLiteral("DELETE FROM %1 WHERE ID_SCLAD = :id").arg(name), {{"id", id}});
    }
    db.exec(QStringLiteral("DELETE FROM SEC_SCLAD WHERE ptrID_SCLAD = :id"), {{"id", id}});
    db.exec(QStringLiteral("DELETE FROM SCLAD_R WHERE ID_SCLAD = :id"), {{"id", id}});
    return {};
}

} // namespace

void RegisterWarehouseProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("B_VIEW_SCLAD_GRP1"), &bViewScladGrp1);
    registry.registerProcedure(QStringLiteral("B_DELETE_SCLAD"), &bDeleteSclad);
    RegisterNumberingProcedures(registry);
    RegisterPurgeProcedures(registry);
    RegisterCurrencyPriceProcedures(registry);
}

} // namespace srv
