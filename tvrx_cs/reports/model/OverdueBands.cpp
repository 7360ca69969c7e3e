/*
 * Finds the organisations that owe money past an invoice's control date, splits the overdue rest
 * into day bands, and lists the invoices behind one organisation and band. The Build functions
 * only produce SQL text with its bound values; the Load functions run that SQL and copy the rows
 * out. Both queries take their lines and day count from overdueLines and their day test from
 * bandCondition, so a change there reaches the table and the drill-down together. The column names
 * hold it together: they are SQL aliases, keys for reading the result and the source of each
 * band's bounds.
 */
#include "tvrx_cs/reports/model/OverdueBands.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/FilterSql.h"
#include "tvrx_cs/core/model/MenuFilterItems.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/FilterConditions.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/db/Db.h"

namespace tvrx {

namespace {

struct BandDef {
    const char *field, *caption;
    int low, high;
};
// The order matters. Entry 0 must stay the total without a day test, because the query builder
// starts its banded sums at 1, and LoadOverdueBands stores by index into an array of seven places.
// A new entry needs that array enlarged too.
const BandDef kOverdueBands[] = {
    {"OLD_DEBT", "Долг просроч.", -1, -1},         {"OLD_DEBT_1_7", "Менее недели", 1, 7},
    {"OLD_DEBT_8_14", "Менее 2 нед.", 8, 14},      {"OLD_DEBT_15_30", "Менее месяца", 15, 30},
    {"OLD_DEBT_31_90", "Менее кварт.", 31, 90},    {"OLD_DEBT_91_365", "Менее года", 91, 365},
    {"OLD_DEBT_365_UP", "Более года", 365, -1},
};

// The lines whose rest is overdue: issue lines of issue invoices with a
// control date before Now, in the chosen warehouses; Days is their whole
// days past it.
struct OverdueLines {
    QString from, where, days;
};

// Returns a ready " AND ..." piece, or nothing when all warehouses are chosen, so callers append
// it to an existing WHERE without a check. The ids arrive as text and are bound as integers
// through params.
QString warehouseOf(const TJournalFilterInputs &in, const QString &column, QVariantMap &params)
{
    if (in.allWarehouses)
        return {};
    QVariantList ids;
    for (const QString &id : in.warehouseIds)
        ids << id.toInt();
    return QStringLiteral(" AND ") + SqlCondition::in(column, ids, QStringLiteral("od_sclad")).render(*in.dialect, params);
}

// Only names :od_now, in the date test and in the day count; the caller must put od_now into
// params itself. The result is SQL text, not data: days is an expression that can stand in a
// select list or in a condition.
OverdueLines overdueLines(const TJournalFilterInputs &in, QVariantMap &params)
{
    const mrl::db::Dialect &d = *in.dialect;
    OverdueLines l;
    l.from = QStringLiteral(" FROM SCL_MOVE od_m JOIN SCL_NAKL od_n ON od_n.UNICUM_NUM = od_m.UNICUM_NUM");
    l.where = QStringLiteral(" WHERE od_m.TYPDOCM_PR = 'Р' AND od_n.TYPE_DOC = 'Р' AND od_n.CONTRLDATE IS NOT NULL"
                             " AND od_n.CONTRLDATE < :od_now");
    l.where += warehouseOf(in, QStringLiteral("od_m.ID_SCLAD"), params);
    l.days = d.daysBetween(QStringLiteral("od_n.CONTRLDATE"), QStringLiteral(":od_now"));
    return l;
}

// Days within the band (the overdue test itself is the lines' own).
QString bandCondition(const QString &days, const TOverdueBand &b)
{
    // The bounds are included: 8 and 14 give "days BETWEEN 8 AND 14", so day 14 belongs here and
    // day 15 to the next band.
    if (b.low > 0 && b.high > 0)
        return QStringLiteral("%1 BETWEEN %2 AND %3").arg(days).arg(b.low).arg(b.high);
    // A lone lower bound is excluded: 365 gives "> 365", because day 365 already belongs to the
    // band 91 to 365 and would otherwise be summed twice.
    if (b.low > 0)
        return QStringLiteral("%1 > %2").arg(days).arg(b.low);
    if (b.high > 0)
        return QStringLiteral("%1 < %2").arg(days).arg(b.high);
    // No bounds, no text: callers must test for an empty result before they put " AND " in front
    // of it.
    return {};
}

// Turns the checked organisation filters into conditions on the alias p, so the text fits only a
// query that reads _PARTNER as p. It is appended straight after "WHERE 0 = 0", which keeps the
// statement valid when no filter is checked.
QString orgConditions(const TJournalFilterInputs &in, QVariantMap &params)
{
    const IFilterMenu &menu = *in.menu;
    const TOtborValues &v = *in.values;
    SqlCondition c;
    if (menu.IsChecked(QStringLiteral("N38")))
        c.add(OrganisationCondition(v, QStringLiteral("p.N_USER"), QStringLiteral("p.NAME_USER")));
    if (menu.IsChecked(QStringLiteral("NTipOrg")))
        c.add(SqlCondition::equals(QStringLiteral("p.MY_ORGANIZ"), v.OrgType, QStringLiteral("SelTypeOrg")));
    const std::pair<const char *, const char *> items[] = {
        {"NVidDeat", "p.CP_1"}, {"NTipPart", "p.CP_2"}, {"NGORODBANK", "p.TOWNB_USER"}};
    for (const auto &[item, column] : items)
        if (menu.IsChecked(QLatin1String(item)))
            AddMenuFilterCondition({QLatin1String(item), true}, v, c, QLatin1String(column));
    QString text = c.andClause(*in.dialect, params);
    // The folder filter comes as finished text rather than through SqlCondition, so it needs its
    // own " AND ".
    if (menu.IsChecked(QStringLiteral("NFolderOrg")))
        text += QStringLiteral(" AND ") + BuildCrmGroupFilter(QStringLiteral("p.N_USER"), v, *in.dialect, params);
    return text;
}

} // namespace

QStringList OverdueBandFields()
{
    QStringList out;
    for (const BandDef &b : kOverdueBands)
        out << QLatin1String(b.field);
    return out;
}

QStringList OverdueBandCaptions()
{
    QStringList out;
    for (const BandDef &b : kOverdueBands)
        out << QString::fromUtf8(b.caption);
    return out;
}

TOverdueBand OverdueBandOfField(const QString &field)
{
    TOverdueBand band;
    // An unknown column leaves with valid false and both bounds -1. The match ignores case, so a
    // name returned in lower case is still recognised.
    if (!OverdueBandFields().contains(field, Qt::CaseInsensitive))
        return band;
    band.valid = true;
    // The name carries the band: the numbers after "OLD_DEBT_", "UP" or
    // nothing meaning no bound.
    const QStringList parts = field.split(QLatin1Char('_'));
    bool ok = false;
    // "OLD_DEBT_8_14" splits into OLD, DEBT, 8, 14 and gives 8 and 14. "OLD_DEBT" has only two
    // parts and keeps both bounds at -1.
    if (parts.size() > 2) {
        const int low = parts[2].toInt(&ok);
        band.low = ok ? low : -1;
    }
    if (parts.size() > 3) {
        const int high = parts[3].toInt(&ok);
        // "UP" fails the conversion, so OLD_DEBT_365_UP becomes 365 and -1.
        band.high = ok ? high : -1;
    }
    return band;
}

TOverdueSql BuildOverdueBandsQuery(const TJournalFilterInputs &in, const QDateTime &now)
{
    TOverdueSql q;
    q.params.insert(QStringLiteral("od_now"), now);
    const OverdueLines l = overdueLines(in, q.params);
    QStringList bandSums{QStringLiteral("SUM(od_x.rest) AS OLD_DEBT")};
    const QStringList fields = OverdueBandFields();
    // Each band sums the same rest under its own day test, so one pass over the lines fills all
    // the columns. A line whose day count is 0 enters OLD_DEBT but none of the six bands, which
    // start at day 1.
    for (qsizetype i = 1; i < fields.size(); ++i)
        bandSums << QStringLiteral("SUM(CASE WHEN %1 THEN od_x.rest ELSE 0 END) AS %2")
                        .arg(bandCondition(QStringLiteral("od_x.days"), OverdueBandOfField(fields[i])), fields[i]);
    QStringList outer;
    // An organisation without overdue lines has no row in od_o; the zero lets the final OLD_DEBT
    // <> 0 test drop it.
    for (const QString &f : fields)
        outer << QStringLiteral("COALESCE(od_o.%1, 0) AS %1").arg(f);
    const QString lineWarehouse = warehouseOf(in, QStringLiteral("od_dm.ID_SCLAD"), q.params);
    const QString paymentWarehouse = warehouseOf(in, QStringLiteral("od_pl.ID_SCLAD"), q.params);
    // Goods, payments and overdue lines are each grouped by organisation before they are joined.
    // Joined line by line they would multiply: 3 movements and 2 payments would make 6 rows and
    // inflate both sums. The outer SELECT exists so that WHERE can use the aliases CUR_DEBT and
    // OLD_DEBT.
    q.sql = QStringLiteral(
                "SELECT * FROM (SELECT p.N_USER AS N_USER, p.NAME_USER AS NAME_USER,"
                " COALESCE(od_d.s, 0) + COALESCE(od_pay.s, 0) AS CUR_DEBT, %1 FROM _PARTNER p"
                " LEFT JOIN (SELECT od_dm.ORG_PREDM AS org, SUM(CASE WHEN od_dm.TYPDOCM_PR = 'Р' THEN od_dm.SUM_PREDM"
                " ELSE -od_dm.SUM_PREDM END) AS s FROM SCL_MOVE od_dm JOIN SCL_NAKL od_dn ON od_dn.UNICUM_NUM = od_dm.UNICUM_NUM"
                " WHERE od_dm.TYPDOCM_PR IN ('П', 'Р') AND od_dn.TYPE_DOC IN ('П', 'Р')%2 GROUP BY od_dm.ORG_PREDM) od_d"
                " ON od_d.org = p.N_USER"
                " LEFT JOIN (SELECT od_pl.ORG_PREDM AS org, SUM(CASE WHEN od_pl.TYPE_POR = %3 THEN -od_pl.SUM_POR"
                " ELSE od_pl.SUM_POR END) AS s FROM SCL_PLAT od_pl WHERE od_pl.TYPE_POR IS NOT NULL%4"
                " GROUP BY od_pl.ORG_PREDM) od_pay ON od_pay.org = p.N_USER"
                " LEFT JOIN (SELECT od_x.org AS org, %5 FROM (SELECT od_n.BRIEFORG AS org,"
                " COALESCE(od_m.SUM_PREDM, 0) - COALESCE(od_m.SUM_OPL, 0) AS rest, %6 AS days%7%8) od_x"
                " GROUP BY od_x.org) od_o ON od_o.org = p.N_USER WHERE 0 = 0")
                .arg(outer.join(QStringLiteral(", ")), lineWarehouse, in.dialect->boolLiteral(true), paymentWarehouse,
                     bandSums.join(QStringLiteral(", ")), l.days, l.from, l.where)
        + orgConditions(in, q.params)
        + QStringLiteral(") t1 WHERE CUR_DEBT <> 0 AND OLD_DEBT <> 0 ORDER BY N_USER");
    return q;
}

QList<TOverdueBandRow> LoadOverdueBands(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                        const QDateTime &now)
{
    mrl::db::Query query = RunReportSql(db, BuildOverdueBandsQuery(inputs, now));
    const QStringList fields = OverdueBandFields();
    QList<TOverdueBandRow> out;
    while (query.next()) {
        TOverdueBandRow r;
        r.code = query.value(QStringLiteral("N_USER")).toString();
        r.name = query.value(QStringLiteral("NAME_USER")).toString();
        r.current = query.value(QStringLiteral("CUR_DEBT")).toDouble();
        // Index i is the same in fields and overdue, so place 0 is the whole overdue rest and 1 to
        // 6 are the bands.
        for (qsizetype i = 0; i < fields.size(); ++i)
            r.overdue[i] = query.value(fields[i]).toDouble();
        out.append(r);
    }
    return out;
}

TOverdueSql BuildOverdueInvoicesQuery(const TJournalFilterInputs &in, const QString &org, const TOverdueBand &band,
                                      const QDateTime &now)
{
    TOverdueSql q;
    q.params.insert(QStringLiteral("od_now"), now);
    q.params.insert(QStringLiteral("od_org"), org);
    const OverdueLines l = overdueLines(in, q.params);
    QString where = l.where + QStringLiteral(" AND od_n.BRIEFORG = :od_org");
    if (const QString b = bandCondition(l.days, band); !b.isEmpty())
        where += QStringLiteral(" AND ") + b;
    // Grouping by UNICUM_NUM keeps two invoices with the same number and date apart. The rest is
    // tested after the sum, so lines of 100 and -100 cancel and the invoice is left out.
    q.sql = QStringLiteral("SELECT N_PLAT_POR, DOPN_SCHET, DATE_P_POR, SUM_POR, SUM_NEOPL FROM (SELECT od_n.UNICUM_NUM AS id,"
                           " od_n.N_PLAT_POR AS N_PLAT_POR, od_n.DOPN_SCHET AS DOPN_SCHET, od_n.DATE_P_POR AS DATE_P_POR,"
                           " od_n.SUM_POR AS SUM_POR, SUM(COALESCE(od_m.SUM_PREDM, 0) - COALESCE(od_m.SUM_OPL, 0)) AS SUM_NEOPL")
        + l.from + where
        + QStringLiteral(" GROUP BY od_n.UNICUM_NUM, od_n.N_PLAT_POR, od_n.DOPN_SCHET, od_n.DATE_P_POR, od_n.SUM_POR) t1"
                         " WHERE SUM_NEOPL > 0 ORDER BY DATE_P_POR, N_PLAT_POR, DOPN_SCHET");
    return q;
}

QList<TOverdueInvoice> LoadOverdueInvoices(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                           const QString &org, const TOverdueBand &band, const QDateTime &now)
{
    mrl::db::Query query = RunReportSql(db, BuildOverdueInvoicesQuery(inputs, org, band, now));
    QList<TOverdueInvoice> out;
    while (query.next()) {
        TOverdueInvoice r;
        const QVariant number = query.value(QStringLiteral("N_PLAT_POR"));
        // A missing number stays an empty string instead of turning into "0".
        r.number = number.isNull() ? QString() : QString::number(number.toLongLong());
        r.extra = query.value(QStringLiteral("DOPN_SCHET")).toString();
        r.date = query.value(QStringLiteral("DATE_P_POR")).toDateTime();
        r.sum = query.value(QStringLiteral("SUM_POR")).toDouble();
        r.unpaid = query.value(QStringLiteral("SUM_NEOPL")).toDouble();
        out.append(r);
    }
    return out;
}

QString OverdueInvoicesCaption(const QString &org, const QString &bandCaption)
{
    QString caption = QStringLiteral("Накладные, организ. \"") + org + QLatin1Char('"');
    if (!bandCaption.isEmpty())
        caption += QStringLiteral(", ") + bandCaption;
    return caption;
}

} // namespace tvrx
