#include "server/warehouses/CurrencyPriceProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "platform/db/SqlCondition.h"
#include "server/ProcedureRegistry.h"

#include <QDate>

namespace srv {

namespace {

using mrl::db::SqlCondition;

// The goods the price list selects, as the condition builder makes it.
SqlCondition selection(mrl::db::ProcContext &c)
{
    SqlCondition where = SqlCondition::equals(QStringLiteral("A.ID_SCLAD"), c.param(QStringLiteral("ID_SCLAD")).toInt(),
                                              QStringLiteral("sclad"));
    where.add(SqlCondition::equals(QStringLiteral("A.PRIZN_VALT"), true, QStringLiteral("in_currency")));
    where.add(SqlCondition::compare(QStringLiteral("COALESCE(A.CENA_VALT, 0)"), SqlCondition::Comparison::NotEqual, 0,
                                    QStringLiteral("no_price")));
    if (c.param(QStringLiteral("price_list_only")).toBool())
        where.add(SqlCondition::equals(QStringLiteral("A.PRICE_LIST"), true, QStringLiteral("price_list")));
    const char *const groups[][2] = {{"group", "A.NGROUP_TVR"}, {"group2", "A.NGROUP_TV2"}, {"group3", "A.NGROUP_TV3"},
                                     {"group4", "A.NGROUP_TV4"}, {"group5", "A.NGROUP_TV5"}, {"group6", "A.NGROUP_TV6"}};
    for (const auto &[param, column] : groups) {
        const QString value = c.param(QString::fromLatin1(param)).toString().trimmed();
        if (!value.isEmpty())
            where.add(SqlCondition::equals(QString::fromLatin1(column), value, QString::fromLatin1(param)));
    }
    const int balance = c.param(QStringLiteral("balance")).toInt();
    if (balance == 1 || balance == 2)
        where.add(SqlCondition::compare(QString::fromLatin1(balance == 1 ? "A.KON_KOLCH" : "A.REZ_KOLCH"),
                                        SqlCondition::comparisonOf(c.param(QStringLiteral("op")).toString()),
                                        c.param(QStringLiteral("value")).toDouble(), QStringLiteral("balance")));
    return where;
}

mrl::db::ProcResult bArtcVrecalc(mrl::db::ProcContext &c)
{
    mrl::db::Database &db = c.db();
    const QDate day = c.param(QStringLiteral("date_rc")).toDate();
    if (!day.isValid())
        throw mrl::Error(QStringLiteral("Не задана дата пересчета цен"));
    const QString rate = QStringLiteral(
        "(SELECT R.VALCOTIR FROM COTIRVAL R WHERE R.CODVALUT = A.COD_VALT AND R.DATECOTIR = (SELECT MAX(M.DATECOTIR)"
        " FROM COTIRVAL M WHERE M.CODVALUT = A.COD_VALT AND M.DATECOTIR < :next))");
    mrl::db::Params params{{"next", day.addDays(1)}};
    const QString where = selection(c).render(db.dialect(), params);

    mrl::db::ProcResult result;
    const qint64 unrated =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_ARTC A WHERE %1 AND %2 IS NULL").arg(where, rate), params)
            .toLongLong();
    if (unrated > 0) {
        result.returnValue = 1;
        return result;
    }
    // The selected rows found again by their key: the UPDATE's own table takes no alias.
    db.exec(QStringLiteral("UPDATE SCL_ARTC SET CENA_ARTIC = CENA_VALT * %1,"
                           " CENA_BZNAL = CASE WHEN COALESCE(CENA_V_BZN, 0) <> 0 THEN CENA_V_BZN * %1 ELSE CENA_BZNAL END"
                           " WHERE EXISTS (SELECT 1 FROM SCL_ARTC A WHERE A.COD_ARTIC = SCL_ARTC.COD_ARTIC"
                           " AND A.ID_SCLAD = SCL_ARTC.ID_SCLAD AND %2)")
                .arg(QString(rate).replace(QStringLiteral("A.COD_VALT"), QStringLiteral("SCL_ARTC.COD_VALT")), where),
            params);
    return result;
}

} // namespace

void RegisterCurrencyPriceProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("B_ARTC_VRECALC"), &bArtcVrecalc);
}

} // namespace srv
