/*
 * Turns the journal filter into SQL for the balances of organisations and for the stock value,
 * runs it, and puts the totals together into a two-month comparison. The loaders and totals check
 * the inputs, make a fresh AssetsSql, take its inner SELECT and wrap it in an outer one that
 * rounds, tests the sign or sums. Building the text also fills params, so params may be read only
 * once the text is complete. CalcLiquidAssets sends no SQL of its own: it calls the totals once
 * for each of its two dates.
 */
#include "tvrx_cs/reports/model/LiquidAssets.h"

#include "tvrx_cs/catalogue/model/FilterVidOper.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/FilterSql.h"
#include "tvrx_cs/core/model/MenuFilterItems.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/FilterConditions.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"

#include <cmath>

namespace tvrx {

namespace {

// The filter read once for the statements of one build.
class AssetsSql {
public:
    // Dereferences menu and values at once, so requireInputs must have passed before an object is
    // made. The dialect and the inputs are kept by reference and have to outlive it.
    AssetsSql(const mrl::db::Dialect &d, const TJournalFilterInputs &in, const std::optional<QDate> &date)
        : d(d), in(in), menu(*in.menu), v(*in.values), date(date)
    {
        // The limit is the start of the next day and is compared with <, so the whole of the date
        // counts: for 31 March it is the start of 1 April. Without a date neither the value nor
        // its placeholder is added.
        if (date)
            params.insert(QStringLiteral("DTEND"), StartOfDay(date->addDays(1)));
    }

    const mrl::db::Dialect &d;
    const TJournalFilterInputs &in;
    const IFilterMenu &menu;
    const TOtborValues &v;
    std::optional<QDate> date;
    QVariantMap params;

    // The result is empty or starts with AND, so the text it is appended to must already have its
    // WHERE.
    QString warehouses(const QString &column)
    {
        if (in.allWarehouses)
            return {};
        QVariantList ids;
        for (const QString &id : in.warehouseIds)
            ids << id.toInt();
        return QStringLiteral(" AND ") + SqlCondition::in(column, ids, QStringLiteral("la_sclad")).render(d, params);
    }

    // Warehouses, date and operation kinds of documents (n) or payments (p).
    QString ownConditions(const QString &alias)
    {
        // One set of tests serves both tables because ID_SCLAD, DATE_P_POR and VID_DOC are read
        // under the same names in each; only the alias differs.
        QString out = warehouses(alias + QStringLiteral(".ID_SCLAD"));
        if (date)
            out += QStringLiteral(" AND %1.DATE_P_POR < :DTEND").arg(alias);
        if (menu.IsChecked(QStringLiteral("Nvidoper"))) {
            SqlCondition c;
            AddMenuFilterCondition({QStringLiteral("Nvidoper"), true}, v, c, alias + QStringLiteral(".VID_DOC"));
            out += c.andClause(d, params);
        }
        if (menu.IsChecked(QStringLiteral("NVidOperLst"))) {
            // AND from the start, since both callers put these conditions behind an existing
            // WHERE. The description is not read here.
            QString connector = QStringLiteral(" AND ");
            QString description;
            BuildVidOperFilter(d, out, params, alias, connector, description, 0);
        }
        return out;
    }

    QString crmGroups()
    {
        if (!menu.IsChecked(QStringLiteral("NFolderOrg")))
            return {};
        // The outer SELECT of balances has no other WHERE, so the clause is opened here and has to
        // follow the group joins.
        return QStringLiteral(" WHERE ") + BuildCrmGroupFilter(QStringLiteral("pt.N_USER"), v, d, params);
    }

    // Per organisation: documents + payments - the card debt; with Groups
    // one row per CRM group it is in.
    QString balances(bool groups)
    {
        // 'П' documents add to the balance and 'Р' documents reduce it; payments do the same by
        // TYPE_POR. A 'П' document of 1000, a payment of 600 with TYPE_POR false and a card debt
        // of 0 give 1000 - 600 - 0 = 400, which debtSide counts as our debt.
        const QString docs = QStringLiteral("SELECT n.BRIEFORG AS ORG, SUM(CASE WHEN n.TYPE_DOC = 'П' THEN COALESCE(n.SUM_POR, 0)"
                                            " ELSE -COALESCE(n.SUM_POR, 0) END) AS S FROM SCL_NAKL n"
                                            " WHERE n.TYPE_DOC IN ('П', 'Р')")
            + ownConditions(QStringLiteral("n")) + QStringLiteral(" GROUP BY n.BRIEFORG");
        // 1 = 1 gives the AND conditions a WHERE to follow.
        const QString pays = QStringLiteral("SELECT p.ORG_PREDM AS ORG, SUM(CASE WHEN p.TYPE_POR = %1 THEN COALESCE(p.SUM_POR, 0)"
                                            " ELSE -COALESCE(p.SUM_POR, 0) END) AS S FROM SCL_PLAT p WHERE 1 = 1")
                                 .arg(d.boolLiteral(true))
            + ownConditions(QStringLiteral("p")) + QStringLiteral(" GROUP BY p.ORG_PREDM");
        // An organisation without documents or payments has NULL from the joins. Unless each part
        // fell back to 0, its whole balance would be NULL, pass neither sign test and vanish; with
        // a card debt of 50 alone it is -50.
        QString sql = QStringLiteral("SELECT pt.N_USER AS N_USER, pt.NAME_USER AS NAME_USER, %1 AS GR_DESCR,"
                                     " COALESCE(la_d.S, 0) + COALESCE(la_p.S, 0) - COALESCE(pt.DOLG, 0) AS SUM_DOLG"
                                     " FROM _PARTNER pt LEFT JOIN (%2) la_d ON la_d.ORG = pt.N_USER"
                                     " LEFT JOIN (%3) la_p ON la_p.ORG = pt.N_USER")
                          .arg(groups ? QStringLiteral("g.GR_DESCR") : QStringLiteral("''"), docs, pays);
        // An organisation in two groups comes out twice, each time with its full balance: right
        // for the list, but a sum would count 400 as 800. One in no group keeps a single row with
        // an empty group.
        if (groups)
            sql += QStringLiteral(" LEFT JOIN CRM_GROUP_LINKS gl ON gl.GL_PL_N_USER = pt.N_USER"
                                  " LEFT JOIN CRM_GROUPS g ON g.GR_ID = gl.GL_GR_ID");
        return sql + crmGroups();
    }

    QString stock()
    {
        QString lines = QStringLiteral("SELECT m.ID_SCLAD, m.NAME_PREDM, SUM(CASE WHEN m.TYPDOCM_PR = 'П' THEN COALESCE(m.SUM_UCHET, 0)"
                                       " ELSE -COALESCE(m.SUM_UCHET, 0) END) AS S FROM SCL_MOVE m"
                                       " WHERE m.TYPDOCM_PR IN ('П', 'Р')");
        if (date)
            lines += QStringLiteral(" AND m.DATE_PREDM < :DTEND");
        lines += QStringLiteral(" GROUP BY m.ID_SCLAD, m.NAME_PREDM");
        // The opening value is quantity times price from the article's card, kept apart from the
        // movement so that the callers sum both. An article whose type is missing or has no
        // SHOW_OSTATOK flag is treated as shown.
        QString sql = QStringLiteral("SELECT s.ID_SCLAD AS ID_SCLAD, s.NAME_SCLAD AS NAME_SCLAD, scl_artc.NGROUP_TVR AS NGROUP_TVR,"
                                     " COALESCE(scl_artc.NACH_KOLCH, 0) * COALESCE(scl_artc.UCHET_0_C, 0) AS NACH_OST,"
                                     " COALESCE(la_m.S, 0) AS SUM_MOVE FROM SCLAD_R s"
                                     " JOIN SCL_ARTC scl_artc ON scl_artc.ID_SCLAD = s.ID_SCLAD"
                                     " LEFT JOIN (%1) la_m ON la_m.ID_SCLAD = scl_artc.ID_SCLAD AND la_m.NAME_PREDM = scl_artc.COD_ARTIC"
                                     " LEFT JOIN TIP_TOVR la_t ON la_t.SIGNIFIC = scl_artc.TIP_TOVR"
                                     " WHERE COALESCE(la_t.SHOW_OSTATOK, %2) = %2")
                          .arg(lines, d.boolLiteral(true));
        // Limiting the cards is enough: the movement is joined by warehouse and article, so lines
        // of other warehouses find no card.
        sql += warehouses(QStringLiteral("scl_artc.ID_SCLAD"));
        SqlCondition goods;
        if (menu.IsChecked(QStringLiteral("N44")))
            goods.add(TypedTextCondition(QStringLiteral("scl_artc.NGROUP_TVR"), v.GoodsGroup, v.GoodsGroupExact,
                                         QStringLiteral("la_group")));
        goods.add(AddGoodsGroupFilter(menu, v));
        return sql + goods.andClause(d, params);
    }
};

void requireInputs(const TJournalFilterInputs &in)
{
    if (!in.menu || !in.values)
        throw mrl::InternalError(QStringLiteral("Отчету о ликвидных активах не заданы отборы"));
}

QString debtSide(bool ourDebts)
{
    return ourDebts ? QStringLiteral("SUM_DOLG > 0") : QStringLiteral("SUM_DOLG < 0");
}

// SUM over no rows still returns one row, holding NULL; that reads as 0.
double totalOf(const mrl::db::Database &db, const QString &sql, const QVariantMap &params)
{
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
    return q.next() && !q.value(0).isNull() ? q.value(0).toDouble() : 0.0;
}

} // namespace

std::optional<QDate> LiquidAssetsReportDate(const TJournalFilterInputs &in)
{
    requireInputs(in);
    // The date counts only while N66 is enabled, so an end date left in the values by a
    // switched-off filter is ignored.
    if (in.menu->IsEnabled(QStringLiteral("N66")) && in.values->DateTo.isValid())
        return in.values->DateTo;
    return std::nullopt;
}

QList<TAssetDebtRow> LoadAssetDebts(const mrl::db::Database &db, const TJournalFilterInputs &in, bool ourDebts,
                                    const std::optional<QDate> &date, int digits)
{
    requireInputs(in);
    AssetsSql s(db.dialect(), in, date);
    // The sign test works on the signed balance of t1, since WHERE does not see the rounded
    // absolute value named SUM_DOLG in the same SELECT.
    const QString sql = QStringLiteral("SELECT N_USER, NAME_USER, GR_DESCR, %1 AS SUM_DOLG FROM (%2) t1 WHERE %3"
                                       " ORDER BY NAME_USER, GR_DESCR")
                            .arg(db.dialect().roundTo(QStringLiteral("ABS(SUM_DOLG)"), digits), s.balances(true),
                                 debtSide(ourDebts));
    mrl::db::Query q(db, sql);
    q.bindAll(s.params);
    q.exec();
    QList<TAssetDebtRow> out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble()});
    return out;
}

double AssetDebtTotal(const mrl::db::Database &db, const TJournalFilterInputs &in, bool ourDebts,
                      const std::optional<QDate> &date, int digits)
{
    requireInputs(in);
    AssetsSql s(db.dialect(), in, date);
    // Each balance is rounded before it is summed, so the total agrees with the rounded figures of
    // the list. No groups are asked for, or an organisation in several would be added several
    // times.
    const QString sql = QStringLiteral("SELECT SUM(%1) FROM (%2) t1 WHERE %3")
                            .arg(db.dialect().roundTo(QStringLiteral("ABS(SUM_DOLG)"), digits), s.balances(false),
                                 debtSide(ourDebts));
    return totalOf(db, sql, s.params);
}

QList<TAssetStockRow> LoadAssetStock(const mrl::db::Database &db, const TJournalFilterInputs &in,
                                     const std::optional<QDate> &date, int digits)
{
    requireInputs(in);
    AssetsSql s(db.dialect(), in, date);
    const QString value = db.dialect().roundTo(QStringLiteral("SUM(NACH_OST + SUM_MOVE)"), digits);
    // ID_SCLAD is in the grouping though not selected: two warehouses of the same name stay
    // separate rows.
    const QString sql = QStringLiteral("SELECT NAME_SCLAD, NGROUP_TVR, %1 AS SUM_OST FROM (%2) t1"
                                       " GROUP BY ID_SCLAD, NAME_SCLAD, NGROUP_TVR HAVING %1 <> 0"
                                       " ORDER BY NGROUP_TVR, NAME_SCLAD")
                            .arg(value, s.stock());
    mrl::db::Query q(db, sql);
    q.bindAll(s.params);
    q.exec();
    QList<TAssetStockRow> out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble()});
    return out;
}

double AssetStockTotal(const mrl::db::Database &db, const TJournalFilterInputs &in, const std::optional<QDate> &date,
                       int digits)
{
    requireInputs(in);
    AssetsSql s(db.dialect(), in, date);
    // Rounded once, after summing, so it can differ from the listed rows: three groups of 0.004 at
    // two digits are all left out of the list, yet total 0.012, shown as 0.01.
    const QString sql = QStringLiteral("SELECT %1 FROM (%2) t1")
                            .arg(db.dialect().roundTo(QStringLiteral("SUM(NACH_OST + SUM_MOVE)"), digits), s.stock());
    return totalOf(db, sql, s.params);
}

QVariant LiquidAssetsGrowth(double before, double after)
{
    if (before == 0)
        return {};
    // Half up on both sides of zero: truncating would make -50 read -49.99.
    return std::floor((after - before) / before * 100 * 100 + 0.5) / 100;
}

QString LiquidAssetsMonthName(int month)
{
    static const char *const names[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                        "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

QList<TLiquidAssetsMonth> CalcLiquidAssets(const mrl::db::Database &db, const TJournalFilterInputs &in, int digits,
                                           const QDate &today)
{
    const QDate report = LiquidAssetsReportDate(in).value_or(today);
    // The day before the first of the report's month: 15 March gives the last day of February, and
    // a January date gives 31 December of the year before.
    const QDate previous = QDate(report.year(), report.month(), 1).addDays(-1);
    // Stock of 1000, 300 owed to the firm and 200 owed by it give 1100. Both debt totals are
    // absolute values, hence the explicit minus.
    const auto valueAt = [&](const QDate &day) {
        return AssetStockTotal(db, in, day, digits) + AssetDebtTotal(db, in, false, day, digits)
            - AssetDebtTotal(db, in, true, day, digits);
    };
    const double before = valueAt(previous);
    const double now = valueAt(report);
    // The first row has no percent, as nothing precedes it.
    return {{LiquidAssetsMonthName(previous.month()), before, {}},
            {LiquidAssetsMonthName(report.month()), now, LiquidAssetsGrowth(before, now)}};
}

} // namespace tvrx
