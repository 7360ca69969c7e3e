/*
 * Turns the filter text of a price list into one SELECT over SCL_ARTC and returns its rows as a
 * single result set. The eight parts of PARAMSTR are checked first, and the first bad one raises
 * an error quoting the whole text, so no query runs on a half-valid filter. After that the SQL and
 * its bound values grow side by side: a placeholder and its value are added under the same
 * condition.
 */
#include "server/reports/PriceListProcedures.h"
#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QStringList>

namespace srv {

namespace {

using mrl::db::ProcContext;
using mrl::db::ProcResult;

// Returns the error without throwing it, so the throw stays visible at the call.
mrl::Error priceParamError(const QString &what, const QString &text)
{
    return mrl::Error(QStringLiteral("Неверные параметры прайс-листа (%1): \"%2\"").arg(what, text));
}

// Both limits are inclusive. The text argument is the whole parameter string, used only in the
// message.
int priceParamInt(const QString &value, int low, int high, const QString &what, const QString &text)
{
    bool ok = false;
    const int v = value.trimmed().toInt(&ok);
    if (!ok || v < low || v > high)
        throw priceParamError(what, text);
    return v;
}

// dbo.A_SEL_PRIC_TV
ProcResult aSelPricTv(ProcContext &c)
{
    const QString paramText = c.param(QStringLiteral("PARAMSTR")).toString();
    // a form opens its query before its label fills the parameters in
    if (paramText.trimmed().isEmpty()) {
        ProcResult none;
        // One empty result set, not none at all, so the caller still finds a set to read.
        none.resultSets.emplace_back();
        return none;
    }
    const QStringList p = paramText.split(QStringLiteral("//"));
    // split keeps empty parts, so a blank value still counts towards the eight and is refused by
    // its own check below.
    if (p.size() != 8)
        throw priceParamError(QStringLiteral("нужно восемь значений через //"), paramText);
    const int sclad = priceParamInt(p[0], -1, 2147483647, QStringLiteral("склад"), paramText);
    // The date is checked for form only; it takes no part in the query.
    if (!QDate::fromString(p[1].trimmed(), QStringLiteral("dd.MM.yyyy")).isValid())
        throw priceParamError(QStringLiteral("дата"), paramText);
    const int stock = priceParamInt(p[2], 0, 2, QStringLiteral("остаток"), paramText);
    const int compare = priceParamInt(p[3], 0, 5, QStringLiteral("сравнение"), paramText);
    bool ok = false;
    const double quantity = p[4].trimmed().toDouble(&ok);
    if (!ok)
        throw priceParamError(QStringLiteral("количество"), paramText);
    const int order = priceParamInt(p[5], 0, 2, QStringLiteral("порядок"), paramText);
    const bool markedOnly = priceParamInt(p[6], 0, 1, QStringLiteral("включение в прайс-лист"), paramText) == 1;
    // Called for its range check; the value is dropped.
    priceParamInt(p[7], 0, 1, QStringLiteral("пересчет"), paramText);

    // identifiers come from these lists only; every value is bound
    static const char *const operators[] = {"<", "<=", "=", ">=", ">", "<>"};
    // Index 0 is a filler, since stock 0 adds no condition. The ranges checked above keep both
    // indexes inside their arrays.
    static const char *const stockColumns[] = {"", "KON_KOLCH", "REZ_KOLCH"};
    static const char *const groupColumns[] = {"NGROUP_TVR", "NGROUP_TV2", "NGROUP_TV3",
                                               "NGROUP_TV4", "NGROUP_TV5", "NGROUP_TV6"};
    QString sql = QStringLiteral("SELECT COD_ARTIC, NAME_ARTIC, EDIN_IZMER, NGROUP_TVR, NGROUP_TV2, CENA_ARTIC, "
                                 "CENA_BZNAL, CENA_VALT, COD_VALT, KON_KOLCH, REZ_KOLCH, EDN_V_UPAK, DOP1_ARTIC, "
                                 "DOP2_ARTIC, DOP3_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :sclad");
    mrl::db::Params values{{QStringLiteral("sclad"), sclad}};
    // Stock 1, comparison 4 and quantity 0 give COALESCE(KON_KOLCH, 0) > 0; an empty stock column
    // counts as zero.
    if (stock > 0) {
        sql += QStringLiteral(" AND COALESCE(%1, 0) %2 :qty")
                   .arg(QLatin1String(stockColumns[stock]), QLatin1String(operators[compare]));
        values.insert(QStringLiteral("qty"), quantity);
    }
    if (markedOnly) {
        sql += QStringLiteral(" AND PRICE_LIST = :marked");
        values.insert(QStringLiteral("marked"), true);
    }
    const QString groupText = c.param(QStringLiteral("GROUPSTR")).toString().trimmed();
    // Splitting an empty text would give one empty part and so a filter on a blank group; hence
    // the separate case.
    const QStringList groups = groupText.isEmpty() ? QStringList() : groupText.split(QStringLiteral("//"));
    if (groups.size() > 6)
        throw priceParamError(QStringLiteral("больше шести уровней групп"), groupText);
    // Level i filters column i: "A//B" gives NGROUP_TVR = :g0 and NGROUP_TV2 = :g1. The limit of
    // six above matches the length of groupColumns.
    for (int i = 0; i < groups.size(); ++i) {
        sql += QStringLiteral(" AND %1 = :g%2").arg(QLatin1String(groupColumns[i])).arg(i);
        values.insert(QStringLiteral("g%1").arg(i), groups[i].trimmed());
    }
    const bool byGroup = order == 2 || c.param(QStringLiteral("GROUPONLY")).toInt() == 1;
    QStringList orderBy;
    if (byGroup)
        orderBy << QStringLiteral("NGROUP_TVR") << QStringLiteral("NGROUP_TV2");
    // The code comes last to settle equal names. Order 2 sorts by NGROUP_TVR, NGROUP_TV2,
    // NAME_ARTIC, COD_ARTIC.
    orderBy << (order == 1 ? QStringLiteral("COD_ARTIC") : QStringLiteral("NAME_ARTIC")) << QStringLiteral("COD_ARTIC");
    sql += QStringLiteral(" ORDER BY ") + orderBy.join(QStringLiteral(", "));
    mrl::db::Query q(c.db(), sql);
    q.bindAll(values);
    q.exec();
    ProcResult r;
    r.resultSets.push_back(mrl::db::ResultTable::fromQuery(q));
    return r;
}

} // namespace

void RegisterPriceListProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("A_SEL_PRIC_TV"), &aSelPricTv);
}

} // namespace srv
