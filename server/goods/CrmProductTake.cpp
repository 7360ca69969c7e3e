#include "server/goods/CrmProductTake.h"

#include "server/goods/ArticleAudit.h"
#include "server/goods/CatalogueLines.h"
#include "server/goods/GoodsProcedures.h"
#include "server/ProcedureRegistry.h"
#include "server/warehouses/LoginWarehouses.h"

#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace srv {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;

namespace {

// The warehouses of Ids the login sees.
QList<int> crmVisibleWarehouses(Database &db, const QList<int> &ids)
{
    Params p;
    const QString visible = LoginWarehouseCondition(db, QStringLiteral("R.ID_SCLAD"), p);
    QList<int> out;
    for (int id : ids) {
        Params q = p;
        q.insert(QStringLiteral("sclad"), id);
        if (db.scalar(QStringLiteral("SELECT 1 FROM SCLAD_R R WHERE R.ID_SCLAD = :sclad") +
                          (visible.isEmpty() ? QString() : QStringLiteral(" AND ") + visible),
                      q)
                .isValid())
            out << id;
    }
    return out;
}

// dbo.crmPRODtoARTC
ProcResult crmProdToArtc(ProcContext &c)
{
    Database &db = c.db();
    const int sclad = c.param(QStringLiteral("sclad")).toInt();
    mrl::db::Query product(db, QStringLiteral("SELECT P.pr_articul, P.pr_name, P.PR_OKDP_ARTIC, P.PR_WEIGHT, G.pg_groupname"
                                              " FROM CRM_PRODUCT P LEFT JOIN crm_productgroups G ON G.pg_groupid = P.PR_GROUPID"
                                              " WHERE P.pr_id = :id"));
    product.bind(QStringLiteral("id"), c.param(QStringLiteral("pr_id")).toInt());
    product.exec();
    if (!product.next())
        return ReasonResult(QStringLiteral("Товар каталога не найден"));
    const QString code = product.value(0).toString().trimmed();
    const Params row{{"code", code},
                     {"name", product.value(1).toString().left(200)},
                     {"okdp", product.value(2).isNull() ? QVariant() : QVariant(product.value(2).toString().left(20))},
                     {"weight", product.value(3).isNull() ? QVariant(0.0) : product.value(3)},
                     {"grp", product.value(4).isNull() ? QVariant() : QVariant(product.value(4).toString().left(30))}};
    product.finish();
    if (code.isEmpty())
        return ReasonResult(QStringLiteral("У товара каталога нет артикула"));

    const QList<int> scope = crmVisibleWarehouses(db, ArticleWarehouseScope(db, sclad, c.param(QStringLiteral("all_scl")).toInt()));
    if (!scope.contains(sclad))
        return ReasonResult(QStringLiteral("Склад %1 недоступен").arg(sclad));
    // A row that a warehouse has (also one another workstation has just
    // made) stays; the chosen warehouse first, so a refusal writes nothing.
    const QString insert = QStringLiteral("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, OKDP_ARTIC, VES_EDINIC, NGROUP_TVR)"
                                          " VALUES (:code, :sclad, :name, :okdp, :weight, :grp)"
                                          " ON CONFLICT (COD_ARTIC, ID_SCLAD) DO NOTHING");
    for (int id : scope) {
        Params p = row;
        p.insert(QStringLiteral("sclad"), id);
        if (db.exec(insert, p) == 1)
            NoteArticleSaved(db, code, id, true);
        else if (id == sclad)
            return ReasonResult(QStringLiteral("Товар с артикулом «%1» уже есть на складе").arg(code));
    }
    return ReasonResult(QString());
}

} // namespace

void RegisterCrmProductTake(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("crmPRODtoARTC"), &crmProdToArtc);
}

} // namespace srv
