/*
 * Builds and runs the statements of two reports: goods made by assemblies with the components they
 * consumed, and the movement of materials held inside finished goods. The statement builders check
 * the filter inputs, then join SQL fragments while binding values into the same TReportSql.
 * LoadProduction runs two statements, goods and then components, and matches their rows in memory
 * by product code. LoadMaterialMovement runs one statement that does all the arithmetic in the
 * database. Warehouse and period fragments repeat the same parameter names, since one statement
 * serves one filter.
 */
#include "tvrx_cs/reports/model/ProductionReports.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/MenuFilterItems.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/FilterConditions.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"

#include <QHash>

namespace tvrx {

namespace {

using mrl::db::SqlCondition;

// The helpers below dereference menu and values unchecked, so each statement builder calls this
// before anything else.
void productionCheck(const TJournalFilterInputs &in)
{
    if (!in.menu || !in.values)
        throw mrl::InternalError(QStringLiteral("Производственному отчету не заданы отборы"));
}

// Menu item N66 alone decides whether the dates apply, whatever DateFrom and DateTo hold.
bool productionDated(const TJournalFilterInputs &in)
{
    return in.menu->IsEnabled(QStringLiteral("N66"));
}

// Column in the chosen warehouses; nothing when all are chosen.
SqlCondition productionWarehouses(const TJournalFilterInputs &in, const QString &column)
{
    if (in.allWarehouses)
        return {};
    QVariantList ids;
    for (const QString &id : in.warehouseIds)
        ids << id.toInt();
    return SqlCondition::in(column, ids, QStringLiteral("pr_sclad"));
}

SqlCondition productionPeriod(const TJournalFilterInputs &in, const QString &column)
{
    if (!productionDated(in))
        return {};
    return DayRangeCondition(column, in.values->DateFrom, in.values->DateTo, QStringLiteral("date_b"), QStringLiteral("date_e"));
}

// The incoming lines of assemblies in the period and the warehouses, the
// document dated and placed there too.
SqlCondition productionAssemblyLines(const TJournalFilterInputs &in, const QString &line, const QString &doc)
{
    SqlCondition w;
    w.add(productionPeriod(in, doc + QStringLiteral(".DATE_P_POR")));
    w.add(productionWarehouses(in, doc + QStringLiteral(".ID_SCLAD")));
    w.add(productionPeriod(in, line + QStringLiteral(".DATE_PREDM")));
    w.add(productionWarehouses(in, line + QStringLiteral(".ID_SCLAD")));
    return w;
}

// The goods made: incoming lines of assemblies with their article cards,
// the goods groups of the filter on the cards.
QString productionMadeFrom(const mrl::db::Dialect &d, const TJournalFilterInputs &in, TReportSql &q)
{
    // Both values are bound here, and the pr_docs part of ProductionComponentsSql uses the same
    // placeholders without binding them again.
    q.params.insert(QStringLiteral("pr_in"), QStringLiteral("П"));
    q.params.insert(QStringLiteral("pr_kind"), QStringLiteral("Б"));
    SqlCondition w = productionAssemblyLines(in, QStringLiteral("m"), QStringLiteral("n"));
    w.add(AddGoodsGroupFilter(*in.menu, *in.values));
    // The card is joined on article and warehouse together: an article can have a card in several
    // warehouses, and joining on the code alone would multiply the quantities. The inner join also
    // drops lines that have no card.
    return QStringLiteral(" FROM SCL_MOVE m JOIN SCL_NAKL n ON n.UNICUM_NUM = m.UNICUM_NUM"
                          " JOIN SCL_ARTC scl_artc ON scl_artc.COD_ARTIC = m.NAME_PREDM AND scl_artc.ID_SCLAD = m.ID_SCLAD"
                          " WHERE m.TYPDOCM_PR = :pr_in AND n.TYPE_DOC = :pr_kind")
        + w.andClause(d, q.params);
}

// Keeps an unknown figure empty: a null on either side gives a null, not 0.
QVariant productionProduct(const QVariant &a, const QVariant &b)
{
    return a.isNull() || b.isNull() ? QVariant() : QVariant(a.toDouble() * b.toDouble());
}

} // namespace

// The average is the total sum over the total quantity, so large lots weigh more: 10 for 500 and
// 30 for 1800 give 2300 / 40 = 57.5. NULLIF makes the average null when the quantities sum to 0.
TReportSql ProducedGoodsSql(const mrl::db::Dialect &d, const TJournalFilterInputs &in)
{
    productionCheck(in);
    TReportSql q;
    q.sql = QStringLiteral("SELECT m.NAME_PREDM, scl_artc.NAME_ARTIC, SUM(m.KOLC_PREDM) AS KOLVO, SUM(m.SUM_UCHET) AS SUMU,"
                           " SUM(m.SUM_PREDM) / NULLIF(SUM(m.KOLC_PREDM), 0) AS AVR_SUM")
        + productionMadeFrom(d, in, q)
        + QStringLiteral(" GROUP BY m.NAME_PREDM, scl_artc.NAME_ARTIC ORDER BY scl_artc.NAME_ARTIC, m.NAME_PREDM");
    return q;
}

// Five named subqueries feed a union of two selects: components consumed, with the norm where a
// kit has one, then norm components that were not consumed at all.
TReportSql ProductionComponentsSql(const mrl::db::Dialect &d, const TJournalFilterInputs &in)
{
    productionCheck(in);
    TReportSql q;
    q.params.insert(QStringLiteral("pr_out"), QStringLiteral("Р"));
    // The goods made, as the upper list has them (its quantity Q scales the norm).
    const QString prod = QStringLiteral("SELECT m.NAME_PREDM AS PRODUCT, SUM(m.KOLC_PREDM) AS KOLVO") + productionMadeFrom(d, in, q)
        + QStringLiteral(" GROUP BY m.NAME_PREDM");
    // The assemblies that made each good, and what their outgoing lines of the period consumed.
    const QString docs = QStringLiteral("SELECT DISTINCT m.UNICUM_NUM, m.NAME_PREDM AS PRODUCT"
                                        " FROM SCL_MOVE m JOIN SCL_NAKL n ON n.UNICUM_NUM = m.UNICUM_NUM"
                                        " WHERE m.TYPDOCM_PR = :pr_in AND n.TYPE_DOC = :pr_kind")
        + productionAssemblyLines(in, QStringLiteral("m"), QStringLiteral("n")).andClause(d, q.params);
    // pr_docs holds each pair of document and product once, so an assembly with two lines of one
    // good does not count its outgoing lines twice. The warehouse choice is not applied to r:
    // components issued from another warehouse still count.
    const QString used = QStringLiteral("SELECT pr_docs.PRODUCT, r.NAME_PREDM AS COMPONENT, SUM(r.KOLC_PREDM) AS KOLVO,"
                                        " SUM(r.SUM_UCHET) AS SUMU FROM pr_docs JOIN SCL_MOVE r ON r.UNICUM_NUM = pr_docs.UNICUM_NUM"
                                        " AND r.TYPDOCM_PR = :pr_out")
        + productionPeriod(in, QStringLiteral("r.DATE_PREDM")).andClause(d, q.params)
        + QStringLiteral(" GROUP BY pr_docs.PRODUCT, r.NAME_PREDM");
    // The norm per unit of a good: its kits' components, two kits of one good added.
    SqlCondition kits;
    kits.add(productionWarehouses(in, QStringLiteral("g.ID_SCLAD")));
    // In a kit the finished good has a positive quantity and the components negative ones, hence
    // the minus sign: a component stored as -2 gives PER_UNIT 2, and 10 goods made give a NORM of
    // 20.
    const QString norms = QStringLiteral("SELECT g.ARTICTOVAR AS PRODUCT, c.ARTICTOVAR AS COMPONENT, -SUM(c.KOLCHTOVAR) AS PER_UNIT"
                                         " FROM SCL_CMPL g JOIN SCL_CMPL c ON c.NAMECOMPL = g.NAMECOMPL AND c.ID_SCLAD = g.ID_SCLAD"
                                         " AND c.KOLCHTOVAR < 0 WHERE g.KOLCHTOVAR > 0")
        + kits.andClause(d, q.params) + QStringLiteral(" GROUP BY g.ARTICTOVAR, c.ARTICTOVAR");
    // One name and price per component, whatever the number of chosen warehouses.
    const SqlCondition cardsIn = productionWarehouses(in, QStringLiteral("ID_SCLAD"));
    const QString cards = QStringLiteral("SELECT COD_ARTIC, MAX(NAME_ARTIC) AS NAME_ARTIC, MAX(UCHET_CENA) AS UCHET_CENA FROM SCL_ARTC")
        + (cardsIn.isEmpty() ? QString() : QStringLiteral(" WHERE ") + cardsIn.render(d, q.params))
        + QStringLiteral(" GROUP BY COD_ARTIC");
    // The second select leaves quantity and sum null and takes the card's UCHET_CENA as the price,
    // so LoadProduction can still value what was not consumed. The order is by column position
    // because it covers the whole union: product, component name, component code.
    q.sql = QStringLiteral("WITH pr_prod AS (%1), pr_docs AS (%2), pr_used AS (%3), pr_norms AS (%4), pr_cards AS (%5)"
                           " SELECT pr_prod.PRODUCT, pr_used.COMPONENT, pr_cards.NAME_ARTIC, pr_used.KOLVO,"
                           " pr_norms.PER_UNIT * pr_prod.KOLVO AS NORM, pr_used.SUMU / NULLIF(pr_used.KOLVO, 0) AS AVR, pr_used.SUMU"
                           " FROM pr_prod JOIN pr_used ON pr_used.PRODUCT = pr_prod.PRODUCT"
                           " LEFT JOIN pr_norms ON pr_norms.PRODUCT = pr_prod.PRODUCT AND pr_norms.COMPONENT = pr_used.COMPONENT"
                           " LEFT JOIN pr_cards ON pr_cards.COD_ARTIC = pr_used.COMPONENT"
                           " UNION ALL"
                           " SELECT pr_prod.PRODUCT, pr_norms.COMPONENT, pr_cards.NAME_ARTIC, NULL, pr_norms.PER_UNIT * pr_prod.KOLVO,"
                           " pr_cards.UCHET_CENA, NULL"
                           " FROM pr_prod JOIN pr_norms ON pr_norms.PRODUCT = pr_prod.PRODUCT"
                           " LEFT JOIN pr_cards ON pr_cards.COD_ARTIC = pr_norms.COMPONENT"
                           " WHERE NOT EXISTS (SELECT 1 FROM pr_used WHERE pr_used.PRODUCT = pr_prod.PRODUCT"
                           " AND pr_used.COMPONENT = pr_norms.COMPONENT)"
                           " ORDER BY 1, 3, 2")
                .arg(prod, docs, used, norms, cards);
    return q;
}

// Goods keep the order of the first statement, and component rows arrive sorted by name within a
// product, so appending is enough to keep both lists in order.
QList<TProducedGood> LoadProduction(const mrl::db::Database &db, const TJournalFilterInputs &in)
{
    QList<TProducedGood> goods;
    // Holds positions in goods rather than pointers, which a later append could invalidate.
    QHash<QString, int> byCode;
    {
        mrl::db::Query q = RunReportSql(db, ProducedGoodsSql(db.dialect(), in));
        while (q.next()) {
            TProducedGood g;
            g.code = q.value(0).toString();
            g.name = q.value(1).toString();
            g.kolvo = q.value(2).toDouble();
            g.sumu = q.value(3).toDouble();
            g.avrSum = q.value(4);
            byCode.insert(g.code, int(goods.size()));
            goods.append(g);
        }
    }
    mrl::db::Query q = RunReportSql(db, ProductionComponentsSql(db.dialect(), in));
    while (q.next()) {
        const auto it = byCode.constFind(q.value(0).toString());
        if (it == byCode.cend())
            continue;
        TProducedGood &g = goods[*it];
        TProductionComponent c;
        c.code = q.value(1).toString();
        c.name = q.value(2).toString();
        c.kolvo = q.value(3);
        c.norm = q.value(4);
        c.avr = q.value(5);
        c.sumu = q.value(6);
        // What was consumed beyond the norm (a missing figure counts as 0), at the average price.
        if (!c.avr.isNull())
            c.otkl = productionProduct(c.avr, c.kolvo.toDouble() - c.norm.toDouble());
        // With 12 consumed against a norm of 10 at a price of 50, otkl is 100; a component not
        // consumed, with a norm of 4 at 25, gives -100. A null otkl adds 0.
        g.deviation += c.otkl.toDouble();
        g.components.append(c);
    }
    return goods;
}

// Treats a finished good as a store of its materials: mm totals the good's movements per warehouse
// and article, and the outer select multiplies them by the material each unit holds.
TReportSql MaterialMovementSql(const mrl::db::Dialect &d, const TJournalFilterInputs &in)
{
    productionCheck(in);
    TReportSql q;
    q.params.insert(QStringLiteral("mm_in"), QStringLiteral("П"));
    q.params.insert(QStringLiteral("mm_out"), QStringLiteral("Р"));
    const QString yes = d.boolLiteral(true), no = d.boolLiteral(false);
    const QString returned = QStringLiteral("COALESCE(m.VOZVRAT_PR, %1) = %2").arg(no, yes);
    const QString kept = QStringLiteral("COALESCE(m.VOZVRAT_PR, %1) = %1").arg(no);
    // A line flagged as a return goes to the side opposite its direction: income takes П lines
    // without the flag and Р lines with it, outcome the reverse. A null flag counts as no return.
    const QString income = QStringLiteral("((m.TYPDOCM_PR = :mm_in AND %1) OR (m.TYPDOCM_PR = :mm_out AND %2))").arg(kept, returned);
    const QString outcome = QStringLiteral("((m.TYPDOCM_PR = :mm_out AND %1) OR (m.TYPDOCM_PR = :mm_in AND %2))").arg(kept, returned);
    // Without a date filter everything falls in the period and nothing before it.
    QString inPeriod = QStringLiteral("1 = 1"), before = QStringLiteral("1 = 0");
    // The dates go into the CASE conditions and not the WHERE clause, because the opening balance
    // needs the movements before date_b. Movements from date_e on are read but add 0 to all four
    // sums. With DateTo 31 January, date_e is the start of 1 February, so the whole last day is
    // in.
    if (productionDated(in)) {
        q.params.insert(QStringLiteral("date_b"), StartOfDay(in.values->DateFrom));
        q.params.insert(QStringLiteral("date_e"), StartOfDay(in.values->DateTo.addDays(1)));
        inPeriod = QStringLiteral("m.DATE_PREDM >= :date_b AND m.DATE_PREDM < :date_e");
        before = QStringLiteral("m.DATE_PREDM < :date_b");
    }
    SqlCondition w = productionWarehouses(in, QStringLiteral("m.ID_SCLAD"));
    const TOtborValues &v = *in.values;
    AddMenuFilterCondition({QStringLiteral("Nvidoper"), in.menu->IsChecked(QStringLiteral("Nvidoper"))}, v, w,
                           QStringLiteral("m.VID_DOC"));
    if (in.menu->IsChecked(QStringLiteral("N38")))
        w.add(OrganisationCondition(v, QStringLiteral("n.BRIEFORG"), QStringLiteral("n.ORGANIZNKL")));
    const auto sum = [](const QString &when, const QString &what) {
        return QStringLiteral("SUM(CASE WHEN %1 AND %2 THEN m.KOLC_PREDM ELSE 0 END)").arg(when, what);
    };
    const QString moves = QStringLiteral("SELECT m.ID_SCLAD, m.NAME_PREDM, %1 AS INCOME, %2 AS OUTCOME, %3 AS INCOME_BEF, %4 AS OUTCOME_BEF"
                                         " FROM SCL_MOVE m JOIN SCL_NAKL n ON n.UNICUM_NUM = m.UNICUM_NUM"
                                         " WHERE m.TYPDOCM_PR IN (:mm_in, :mm_out)")
                              .arg(sum(inPeriod, income), sum(inPeriod, outcome), sum(before, income), sum(before, outcome))
        + w.andClause(d, q.params) + QStringLiteral(" GROUP BY m.ID_SCLAD, m.NAME_PREDM");
    SqlCondition kits;
    kits.add(productionWarehouses(in, QStringLiteral("g.ID_SCLAD")));
    // Material per unit of the good: a kit of 2 goods with a component at -6 gives 3.
    const QString k = QStringLiteral("(-c.KOLCHTOVAR / g.KOLCHTOVAR)");
    // Stock of the good at the start of the period; without a date filter it is NACH_KOLCH alone.
    const QString bef = QStringLiteral("(COALESCE(a.NACH_KOLCH, 0) + COALESCE(mm.INCOME_BEF, 0) - COALESCE(mm.OUTCOME_BEF, 0))");
    // With an opening stock of 10, income 5, outcome 4 and 3 units of material per good, the row
    // shows 30, 15, 12 and 33. The left joins keep kits whose good has no card or no movements,
    // counting the gaps as 0.
    q.sql = QStringLiteral("WITH mm AS (%1) SELECT c.ARTICTOVAR, MAX(ca.NAME_ARTIC) AS NAME_ARTIC, SUM(%2 * %3) AS TOTAL_BEF,"
                           " SUM(COALESCE(mm.INCOME, 0) * %3) AS INCOME, SUM(COALESCE(mm.OUTCOME, 0) * %3) AS OUTCOME,"
                           " SUM((%2 + COALESCE(mm.INCOME, 0) - COALESCE(mm.OUTCOME, 0)) * %3) AS TOTAL"
                           " FROM SCL_CMPL g JOIN SCL_CMPL c ON c.NAMECOMPL = g.NAMECOMPL AND c.ID_SCLAD = g.ID_SCLAD AND c.KOLCHTOVAR < 0"
                           " LEFT JOIN SCL_ARTC a ON a.COD_ARTIC = g.ARTICTOVAR AND a.ID_SCLAD = g.ID_SCLAD"
                           " LEFT JOIN SCL_ARTC ca ON ca.COD_ARTIC = c.ARTICTOVAR AND ca.ID_SCLAD = c.ID_SCLAD"
                           " LEFT JOIN mm ON mm.ID_SCLAD = g.ID_SCLAD AND mm.NAME_PREDM = g.ARTICTOVAR"
                           " WHERE g.KOLCHTOVAR > 0")
                .arg(moves, bef, k)
        + kits.andClause(d, q.params) + QStringLiteral(" GROUP BY c.ARTICTOVAR ORDER BY 2, 1");
    return q;
}

QList<TMaterialMovement> LoadMaterialMovement(const mrl::db::Database &db, const TJournalFilterInputs &in)
{
    mrl::db::Query q = RunReportSql(db, MaterialMovementSql(db.dialect(), in));
    QList<TMaterialMovement> out;
    // Fields are filled by position, so the statement's column order and the field order of
    // TMaterialMovement must change together.
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble(),
                    q.value(4).toDouble(), q.value(5).toDouble()});
    return out;
}

} // namespace tvrx
