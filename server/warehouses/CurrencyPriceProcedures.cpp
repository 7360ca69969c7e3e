#include "server/warehouses/CurrencyPriceProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "platform/db/SqlCondition.h"
#include "server/ProcedureRegistry.h"

#include <QDate>
#include <QMap>

namespace srv {

namespace {

using mrl::db::SqlCondition;

// Below it a stored rate is a slip of the keyboard, not a rate.
constexpr double kMinCurrencyRate = 0.0009;

// The rouble prices from the currency prices at Rate (an SQL expression);
// the cashless price only where a currency one is set.
QString priceUpdate(const QString &rate)
{
    return QStringLiteral("UPDATE SCL_ARTC SET CENA_ARTIC = CENA_VALT * %1, CENA_BZNAL = CASE WHEN COALESCE(CENA_V_BZN, 0)"
                          " <> 0 THEN CENA_V_BZN * %1 ELSE CENA_BZNAL END")
        .arg(rate);
}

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
    db.exec(QStringLiteral("%1 WHERE EXISTS (SELECT 1 FROM SCL_ARTC A WHERE A.COD_ARTIC = SCL_ARTC.COD_ARTIC"
                           " AND A.ID_SCLAD = SCL_ARTC.ID_SCLAD AND %2)")
                .arg(priceUpdate(QString(rate).replace(QStringLiteral("A.COD_VALT"), QStringLiteral("SCL_ARTC.COD_VALT"))),
                     where),
            params);
    return result;
}

// The warehouse ids of "1,2,3"; a word that is no id is refused.
QVariantList warehouseIds(const QString &text)
{
    QVariantList ids;
    for (const QString &word : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = word.trimmed().toInt(&ok);
        if (!ok)
            throw mrl::Error(QStringLiteral("Неверный код склада в списке складов: \"%1\"").arg(word.trimmed()));
        ids << id;
    }
    return ids;
}

// The stored rate of a currency on the whole day; 0 when there is none or
// it is below the least rate that counts.
double rateOfDay(mrl::db::Database &db, const QString &code, const QDate &day)
{
    const QVariant rate = db.scalar(QStringLiteral("SELECT MAX(VALCOTIR) FROM COTIRVAL WHERE CODVALUT = :cod"
                                                   " AND DATECOTIR >= :day AND DATECOTIR < :next"),
                                    {{"cod", code}, {"day", day.startOfDay()}, {"next", day.addDays(1).startOfDay()}});
    return rate.isNull() || rate.toDouble() < kMinCurrencyRate ? 0 : rate.toDouble();
}

// The rouble rate of a currency on the day: its own rate times that of its
// related currency, both of that very day.
double roubleRate(mrl::db::Database &db, const QString &code, const QDate &day)
{
    const auto missing = [&](const QString &which) {
        return mrl::Error(QStringLiteral("Нет курса валюты %1 на %2").arg(which, day.toString(QStringLiteral("dd.MM.yyyy"))));
    };
    const double own = rateOfDay(db, code, day);
    if (own == 0)
        throw missing(code);
    const QString related =
        db.scalar(QStringLiteral("SELECT RELCOD FROM VALUTCOD WHERE CODVALUT = :cod"), {{"cod", code}}).toString().trimmed();
    if (related.isEmpty())
        return own;
    const double through = rateOfDay(db, related, day);
    if (through == 0)
        throw missing(related);
    return own * through;
}

mrl::db::ProcResult bArtcPric(mrl::db::ProcContext &c)
{
    mrl::db::Database &db = c.db();
    if (!c.param(QStringLiteral("SWHERE")).toString().trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("Дополнительное условие отбора товаров при пересчете цен не поддерживается"));
    const QDate day = c.param(QStringLiteral("date_rc")).toDate();
    if (!day.isValid())
        throw mrl::Error(QStringLiteral("Не задана дата пересчета цен"));
    mrl::db::Params params;
    SqlCondition goods = SqlCondition::in(QStringLiteral("ID_SCLAD"), warehouseIds(c.param(QStringLiteral("sID_SCLAD")).toString()),
                                          QStringLiteral("sclad"));
    goods.add(SqlCondition::equals(QStringLiteral("PRIZN_VALT"), true, QStringLiteral("in_currency")));
    goods.add(SqlCondition::compare(QStringLiteral("COALESCE(CENA_VALT, 0)"), SqlCondition::Comparison::NotEqual, 0,
                                    QStringLiteral("no_price")));
    const QString where = goods.render(db.dialect(), params);

    // Every rate first, so that a missing one leaves every price as it was.
    QMap<QString, double> rates;
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT DISTINCT COD_VALT FROM SCL_ARTC WHERE %1 AND COD_VALT IS NOT NULL").arg(where), params);
    // An article marked as priced in currency without naming one has no rate to take.
    while (q.next())
        if (!q.value(0).toString().trimmed().isEmpty())
            rates.insert(q.value(0).toString(), 0);
    for (auto it = rates.begin(); it != rates.end(); ++it)
        it.value() = roubleRate(db, it.key().trimmed().toUpper(), day);

    for (auto it = rates.cbegin(); it != rates.cend(); ++it) {
        mrl::db::Params row = params;
        row.insert(QStringLiteral("rate"), it.value());
        row.insert(QStringLiteral("cod"), it.key());
        db.exec(QStringLiteral("%1 WHERE %2 AND COD_VALT = :cod").arg(priceUpdate(QStringLiteral(":rate")), where), row);
    }
    return {};
}

} // namespace

double RoubleRateOfDay(mrl::db::Database &db, const QString &code, const QDate &day)
{
    return roubleRate(db, code, day);
}

void RegisterCurrencyPriceProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("B_ARTC_VRECALC"), &bArtcVrecalc);
    registry.registerProcedure(QStringLiteral("B_ARTC_PRIC"), &bArtcPric);
}

} // namespace srv
