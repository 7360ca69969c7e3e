/*
 * Copies goods from customer-relations data into the warehouse catalogue SCL_ARTC, in two ways.
 * One handler takes a single product by its id and answers with a reason row, empty on success;
 * the other takes a list of goods with prices and raises errors. Both limit the warehouses by the
 * login's visibility condition before they write. Both leave an existing pair of code and
 * warehouse untouched, one through ON CONFLICT and the other through NOT EXISTS, and use the
 * affected-row count to tell what was really made.
 */
#include "server/goods/CrmProductTake.h"

#include "server/goods/ArticleAudit.h"
#include "server/goods/CatalogueLines.h"
#include "server/goods/GoodsProcedures.h"
#include "server/ProcedureRegistry.h"
#include "server/security/SecurityProcedures.h"
#include "server/warehouses/LoginWarehouses.h"

#include "platform/base/Errors.h"

#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <cmath>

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
    // The condition text and its parameters are built once; each id is then tested with its own
    // copy of the parameters. An empty text adds no restriction, so the warehouse merely has to
    // exist in SCLAD_R. The order of the ids is kept, which the caller relies on.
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
    // The left join keeps a product that has no group; its group name then comes back null and
    // NGROUP_TVR stays NULL.
    mrl::db::Query product(db, QStringLiteral("SELECT P.pr_articul, P.pr_name, P.PR_OKDP_ARTIC, P.PR_WEIGHT, G.pg_groupname"
                                              " FROM CRM_PRODUCT P LEFT JOIN crm_productgroups G ON G.pg_groupid = P.PR_GROUPID"
                                              " WHERE P.pr_id = :id"));
    product.bind(QStringLiteral("id"), c.param(QStringLiteral("pr_id")).toInt());
    product.exec();
    if (!product.next())
        return ReasonResult(QStringLiteral("Товар каталога не найден"));
    const QString code = product.value(0).toString().trimmed();
    // Texts are cut to the lengths used here instead of being refused: name 200, OKDP code 20,
    // group 30. A missing weight becomes 0, while a missing OKDP code or group stays NULL. The
    // code is trimmed but not cut.
    const Params row{{"code", code},
                     {"name", product.value(1).toString().left(200)},
                     {"okdp", product.value(2).isNull() ? QVariant() : QVariant(product.value(2).toString().left(20))},
                     {"weight", product.value(3).isNull() ? QVariant(0.0) : product.value(3)},
                     {"grp", product.value(4).isNull() ? QVariant() : QVariant(product.value(4).toString().left(30))}};
    // All values are already copied into the row, so the result can be closed before other
    // statements run.
    product.finish();
    if (code.isEmpty())
        return ReasonResult(QStringLiteral("У товара каталога нет артикула"));

    // The scope is filtered by what the login sees, and the chosen warehouse must survive the
    // filter. Other warehouses that drop out are passed over without a message.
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
        // A count of 1 means the row was inserted, and just then is the save noted for the audit;
        // any other count means the warehouse had the code. For the chosen warehouse that ends the
        // call with a reason, for another it is skipped. With scope 1, 2, 3, choice 1 and the code
        // present in 2, rows appear in 1 and 3.
        if (db.exec(insert, p) == 1)
            NoteArticleSaved(db, code, id, true);
        else if (id == sclad)
            return ReasonResult(QStringLiteral("Товар с артикулом «%1» уже есть на складе").arg(code));
    }
    return ReasonResult(QString());
}

constexpr int kCrmGroupLevels = 6;

// The goods of CRM rows made in the target warehouses that lack them, with
// their prices: with the right to change prices, in the login's warehouses.
ProcResult crmGoodsCreate(ProcContext &c)
{
    Database &db = c.db();
    if (!ConnectionLoginAllows(db, QStringLiteral("CorrPriceSpr")))
        throw mrl::Error(QStringLiteral("Изменение цен Вам запрещено"));
    // All target warehouses are checked before the first insert, so one that is unknown or not
    // visible refuses the whole call. A warehouse named twice does no harm: its second insert
    // finds the row and adds none.
    QList<int> targets;
    for (const QVariant &v : c.param(QStringLiteral("sclads")).toList()) {
        Params p{{"s", v.toInt()}};
        // The parameter map already holds :s when the condition adds its own parameters, so one
        // map serves the whole query.
        const QString visible = LoginWarehouseCondition(db, QStringLiteral("ID_SCLAD"), p);
        if (!db.scalar(QStringLiteral("SELECT 1 FROM SCLAD_R WHERE ID_SCLAD = :s") +
                           (visible.isEmpty() ? QString() : QStringLiteral(" AND ") + visible),
                       p)
                 .isValid())
            throw mrl::Error(QStringLiteral("Склад %1 не найден или недоступен").arg(v.toString()));
        targets << v.toInt();
    }
    QStringList groupColumns;
    // The first level has its own column name, NGROUP_TVR; the following ones are NGROUP_TV2 to
    // NGROUP_TV6. The names also serve as placeholders below.
    for (int level = 0; level < kCrmGroupLevels; ++level)
        groupColumns << (level == 0 ? QStringLiteral("NGROUP_TVR") : QStringLiteral("NGROUP_TV%1").arg(level + 1));
    // One row is selected from bare parameters, and no row when the warehouse has the code. The
    // casts give those parameters a type and a width. The join puts the text between two casts
    // between the names, so the list reads CAST(:NGROUP_TVR AS varchar(30)), CAST(:NGROUP_TV2 AS
    // varchar(30)) and so on.
    const QString sql =
        QStringLiteral("INSERT INTO SCL_ARTC (COD_ARTIC, NAME_ARTIC, ID_SCLAD, %1, CENA_ARTIC, CENA_VALT, PRIZN_VALT, COD_VALT)"
                       " SELECT CAST(:a AS varchar(20)), CAST(:n AS varchar(200)), CAST(:w AS int), %2, :r, :v, :pv,"
                       " CAST(:c AS varchar(4)) WHERE NOT EXISTS (SELECT 1 FROM SCL_ARTC WHERE COD_ARTIC = :a AND ID_SCLAD = :w)")
            .arg(groupColumns.join(QStringLiteral(", ")),
                 QStringLiteral("CAST(:") + groupColumns.join(QStringLiteral(" AS varchar(30)), CAST(:")) +
                     QStringLiteral(" AS varchar(30))"));
    int made = 0;
    for (const QVariant &item : c.param(QStringLiteral("goods")).toList()) {
        const QVariantMap g = item.toMap();
        const QString code = g.value(QStringLiteral("cod_artic")).toString();
        Params p{{"a", code},
                 {"n", g.value(QStringLiteral("name_artic")).toString()},
                 {"pv", g.value(QStringLiteral("prizn_valt")).toBool()},
                 {"c", g.value(QStringLiteral("cod_valt")).toString()}};
        for (const char *price : {"cena_artic", "cena_valt"}) {
            bool ok = false;
            const double v = g.value(QLatin1String(price)).toDouble(&ok);
            // A price missing from the map is taken as 0, as it converts to 0 and is not valid. A
            // text such as "abc", a negative number, an infinity or a not-a-number is refused, and
            // the error names the code.
            if ((!ok && g.value(QLatin1String(price)).isValid()) || !std::isfinite(v) || v < 0)
                throw mrl::Error(QStringLiteral("Неверная цена товара %1: «%2»").arg(code, g.value(QLatin1String(price)).toString()));
            p.insert(QLatin1String(price) == QLatin1String("cena_artic") ? QStringLiteral("r") : QStringLiteral("v"), v);
        }
        const QStringList groups = g.value(QStringLiteral("groups")).toStringList();
        // Levels the list does not reach are bound as NULL; names beyond the sixth are ignored.
        for (int level = 0; level < kCrmGroupLevels; ++level)
            p.insert(groupColumns[level], level < groups.size() ? QVariant(groups[level]) : QVariant());
        for (int w : targets) {
            // Just the warehouse changes between runs, so the same parameter map is used again.
            p.insert(QStringLiteral("w"), w);
            made += db.exec(sql, p);
        }
    }
    ProcResult out;
    // Counts rows, not goods: three goods for two warehouses, with one pair already there, give 5.
    out.setOutput(QStringLiteral("rows"), made);
    return out;
}

} // namespace

void RegisterCrmProductTake(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("crmPRODtoARTC"), &crmProdToArtc);
    registry.registerProcedure(QStringLiteral("MRL_CRM_GOODS_CREATE"), &crmGoodsCreate);
}

} // namespace srv
