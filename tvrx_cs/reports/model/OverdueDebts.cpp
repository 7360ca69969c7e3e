/*
 * Builds the report on debts and overpayments around a control period. ControlDebtSql writes one
 * statement of six SELECTs, each giving one kind of amount per organisation, marked by ind: the
 * partner card, all movements, movements before, inside and after the period, and payments.
 * LoadControlDebts reads these rows in the statement's order, and FoldControlDebts merges
 * neighbouring rows of one organisation into a report row, sets payments against the oldest debt
 * and adds the totals. The fold relies on that order, so rows must reach it sorted by name and
 * code.
 */
#include "tvrx_cs/reports/model/OverdueDebts.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/MenuFilterItems.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/FilterConditions.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/db/Db.h"

namespace tvrx {

namespace {

// Must name the same menu items that ControlDebtSql::orgConditions tests: the list decides whether
// partnerJoin drops codes that have no partner row.
const char *const kControlDebtOrgItems[] = {"N38", "NTipPart", "NGORODBANK", "NVidDeat", "NTipOrg"};

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Writes the statement and collects its bound values while doing so. It keeps references to the
// inputs and options, so both must outlive it, and params is complete only after build() has run.
class ControlDebtSql {
public:
    ControlDebtSql(const TJournalFilterInputs &in, const TControlDebtOptions &o)
        : d(*in.dialect), menu(*in.menu), v(*in.values), in(in), o(o)
    {
        orgFilter = ControlDebtOrgFilterOn(in);
        // The period is half open, from the start of the first day up to the start of the day
        // after the last. For 1 to 31 March CLST is 1 April, so a control date of 31 March 15:00
        // still counts as inside.
        params.insert(QStringLiteral("CFST"), StartOfDay(v.ControlDateFrom));
        params.insert(QStringLiteral("CLST"), StartOfDay(v.ControlDateTo.addDays(1)));
        // LST and ctrl_valut are bound under the same conditions that put them into the text; keep
        // the two in step when changing either.
        dates = menu.IsEnabled(QStringLiteral("N66"));
        if (dates)
            params.insert(QStringLiteral("LST"), StartOfDay(v.DateTo.addDays(1)));
        if (o.currency)
            params.insert(QStringLiteral("ctrl_valut"), o.currencyCode);
    }

    const mrl::db::Dialect &d;
    const IFilterMenu &menu;
    const TOtborValues &v;
    const TJournalFilterInputs &in;
    const TControlDebtOptions &o;
    bool orgFilter = false, dates = false;
    // Grows as the parts are rendered, since the condition helpers add their values here.
    QVariantMap params;

    // The organisation-level conditions on the organisation row and Code.
    QStringList orgConditions(const QString &code)
    {
        // Each of the six parts applies these conditions. If one part left them out, organisations
        // outside the filter would come back through it with only that amount filled in.
        SqlCondition c;
        if (menu.IsChecked(QStringLiteral("N38")))
            c.add(TypedMatchCondition(code, v.OrgCode.trimmed(), v.OrgExact, v.OrgPrefix, QStringLiteral("sl_org")));
        const std::pair<const char *, const char *> items[] = {
            {"NTipPart", "ctrl_p.CP_2"}, {"NGORODBANK", "ctrl_p.TOWNB_USER"}, {"NVidDeat", "ctrl_p.CP_1"}};
        for (const auto &[item, column] : items)
            if (menu.IsChecked(QLatin1String(item)))
                AddMenuFilterCondition({QLatin1String(item), true}, v, c, QLatin1String(column));
        if (menu.IsChecked(QStringLiteral("NTipOrg")))
            c.add(SqlCondition::equals(QStringLiteral("ctrl_p.MY_ORGANIZ"), v.OrgType, QStringLiteral("SelTypeOrg")));
        const QString text = c.render(d, params);
        // At most one entry, so an unused filter adds nothing to the caller's list and no empty
        // piece is joined with AND.
        return text.isEmpty() ? QStringList() : QStringList{text};
    }

    QString warehouses(const QString &column)
    {
        // An empty result means no restriction; callers test for it before adding it to their
        // conditions.
        if (in.allWarehouses)
            return {};
        QVariantList ids;
        for (const QString &id : in.warehouseIds)
            ids << id.toInt();
        return SqlCondition::in(column, ids, QStringLiteral("ctrl_sclad")).render(d, params);
    }

    static QString extras()
    {
        // The same three columns close each SELECT, as the parts of a UNION must match in number
        // and order. Nulls become '' because the fold looks for empty text to find a row that
        // carries these details.
        return QStringLiteral(", COALESCE(ctrl_p.TOWNB_USER, '') AS town, COALESCE(ctrl_p.CP_2, '') AS manager,"
                              " COALESCE(ctrl_p.MY_ORGANIZ, '') AS org_type");
    }

    static QString groupBy(const QString &code)
    {
        // Has to name each plain column that the select list and extras() read, or the grouped
        // statement is rejected.
        return QStringLiteral(" GROUP BY ctrl_p.NAME_USER, %1, ctrl_p.TOWNB_USER, ctrl_p.CP_2, ctrl_p.MY_ORGANIZ").arg(code);
    }

    static QString where(const QStringList &conditions)
    {
        return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    }

    QString partnerJoin(const QString &code) const
    {
        // With an organisation filter on, a code without a partner row cannot match and is
        // dropped. Without one, LEFT keeps its movements, and the code itself then stands in for
        // the name.
        return QStringLiteral(" %1 JOIN _PARTNER ctrl_p ON ctrl_p.N_USER = %2")
            .arg(orgFilter ? QStringLiteral("INNER") : QStringLiteral("LEFT"), code);
    }

    // The balance and credit limit stored with the partner. Neither the warehouse choice nor the
    // date limit applies to this part. Partners with both values zero are skipped here but can
    // still appear through their movements or payments.
    QString card()
    {
        QStringList w;
        const QString debt = o.currency ? QStringLiteral("ctrl_p.DOLGVALUT") : QStringLiteral("ctrl_p.DOLG");
        w << QStringLiteral("(COALESCE(ctrl_p.KREDIT, 0) <> 0 OR COALESCE(%1, 0) <> 0)").arg(debt);
        w += orgConditions(QStringLiteral("ctrl_p.N_USER"));
        if (o.currency)
            w << QStringLiteral("ctrl_p.VALUTA = :ctrl_valut");
        // The literal 0 has to equal ControlDebtCard, by which the fold recognises these rows.
        // Only this part fills amount2, the limit; the others send 0.
        return QStringLiteral("SELECT COALESCE(ctrl_p.NAME_USER, ctrl_p.N_USER) AS name_org, ctrl_p.N_USER AS brief_org,"
                              " 0 AS ind, COALESCE(%1, 0) AS amount, COALESCE(ctrl_p.KREDIT, 0) AS amount2")
                   .arg(debt)
            + extras() + QStringLiteral(" FROM _PARTNER ctrl_p") + where(w);
    }

    // The lines of kind Ind: Sign the signed sum, Own the part's own test.
    QString lines(int ind, const QString &sum, const QString &own)
    {
        const QString code = QStringLiteral("ctrl_m.ORG_PREDM");
        QStringList w{QStringLiteral("COALESCE(ctrl_m.ORG_PREDM, '') <> ''")}; // no organisation: no debt of one
        w += orgConditions(code);
        if (o.currency)
            w << QStringLiteral("ctrl_m.COD_VALUT = :ctrl_valut");
        if (const QString s = warehouses(QStringLiteral("ctrl_m.ID_SCLAD")); !s.isEmpty())
            w << s;
        w << own;
        if (dates)
            w << QStringLiteral("ctrl_m.DATE_PREDM < :LST");
        // Only the parts that test the control date need the invoice. The overall sum leaves the
        // join out, so a movement without a SCL_NAKL row still counts there.
        const bool document = ind != ControlDebtAll;
        return QStringLiteral("SELECT COALESCE(ctrl_p.NAME_USER, %1) AS name_org, %1 AS brief_org, %2 AS ind,"
                              " SUM(%3) AS amount, 0 AS amount2")
                   .arg(code)
                   .arg(ind)
                   .arg(sum)
            + extras() + QStringLiteral(" FROM SCL_MOVE ctrl_m")
            + (document ? QStringLiteral(" JOIN SCL_NAKL ctrl_n ON ctrl_n.UNICUM_NUM = ctrl_m.UNICUM_NUM") : QString())
            + partnerJoin(code) + where(w) + groupBy(code);
    }

    QString payments()
    {
        const QString code = QStringLiteral("ctrl_pl.ORG_PREDM");
        const QString sum = o.currency ? QStringLiteral("ctrl_pl.SUMVAL_POR") : QStringLiteral("ctrl_pl.SUM_POR");
        QStringList w{QStringLiteral("COALESCE(ctrl_pl.ORG_PREDM, '') <> ''")};
        w += orgConditions(code);
        if (o.currency)
            w << QStringLiteral("ctrl_pl.COD_VALUT = :ctrl_valut");
        if (const QString s = warehouses(QStringLiteral("ctrl_pl.ID_SCLAD")); !s.isEmpty())
            w << s;
        if (dates)
            w << QStringLiteral("ctrl_pl.DATE_P_POR < :LST");
        // Payments with TYPE_POR true count as positive and the rest as negative, because the fold
        // subtracts this sum from the debt.
        return QStringLiteral("SELECT COALESCE(ctrl_p.NAME_USER, %1) AS name_org, %1 AS brief_org, %2 AS ind,"
                              " SUM(CASE WHEN ctrl_pl.TYPE_POR = %3 THEN COALESCE(%4, 0) ELSE -COALESCE(%4, 0) END) AS amount,"
                              " 0 AS amount2")
                   .arg(code)
                   .arg(int(ControlDebtPayments))
                   .arg(d.boolLiteral(true), sum)
            + extras() + QStringLiteral(" FROM SCL_PLAT ctrl_pl") + partnerJoin(code) + where(w) + groupBy(code);
    }

    QString build()
    {
        const QString money = o.currency ? QStringLiteral("COALESCE(ctrl_m.SUM_VALUT, 0)")
                                         : QStringLiteral("COALESCE(ctrl_m.SUM_PREDM, 0)");
        // Outgoing lines raise the debt and incoming ones lower it: 'Р' of 100 and 'П' of 30 leave
        // 70.
        const QString signedSum = QStringLiteral("CASE WHEN ctrl_m.TYPDOCM_PR = 'Р' THEN %1"
                                                 " WHEN ctrl_m.TYPDOCM_PR = 'П' THEN -%1 ELSE 0 END")
                                      .arg(money);
        const QString notBill = QStringLiteral("ctrl_m.TYPDOCM_PR <> 'С'");
        const QString shipment = QStringLiteral("ctrl_m.TYPDOCM_PR = 'Р'");
        const QStringList parts = {
            card(),
            lines(ControlDebtAll, signedSum, notBill),
            lines(ControlDebtBefore, signedSum,
                  notBill + QStringLiteral(" AND (ctrl_m.TYPDOCM_PR <> 'Р' OR ctrl_n.CONTRLDATE < :CFST)")),
            lines(ControlDebtInside, money,
                  shipment + QStringLiteral(" AND ctrl_n.CONTRLDATE >= :CFST AND ctrl_n.CONTRLDATE < :CLST")),
            lines(ControlDebtAfter, money, shipment + QStringLiteral(" AND ctrl_n.CONTRLDATE >= :CLST")),
            payments(),
        };
        // The sort puts all rows of one organisation next to each other, which FoldControlDebts
        // needs. The column names come from the first SELECT, the card.
        return parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY name_org, brief_org, ind");
    }
};

} // namespace

bool ControlDebtOrgFilterOn(const TJournalFilterInputs &in)
{
    for (const char *item : kControlDebtOrgItems)
        if (in.menu->IsChecked(QLatin1String(item)))
            return true;
    return false;
}

TControlDebtQuery BuildControlDebtQuery(const TJournalFilterInputs &inputs, const TControlDebtOptions &options)
{
    ControlDebtSql s(inputs, options);
    TControlDebtQuery q;
    // build() must run before params is copied, because it adds the values of the filters.
    q.sql = s.build();
    q.params = s.params;
    return q;
}

QList<TControlDebtQueryRow> LoadControlDebts(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                             const TControlDebtOptions &options)
{
    mrl::db::Query query = RunReportSql(db, BuildControlDebtQuery(inputs, options));
    QList<TControlDebtQueryRow> out;
    while (query.next()) {
        TControlDebtQueryRow r;
        r.name = query.value(QStringLiteral("name_org")).toString();
        r.code = query.value(QStringLiteral("brief_org")).toString();
        r.ind = query.value(QStringLiteral("ind")).toInt();
        r.amount = query.value(QStringLiteral("amount")).toDouble();
        r.second = query.value(QStringLiteral("amount2")).toDouble();
        r.town = query.value(QStringLiteral("town")).toString();
        r.manager = query.value(QStringLiteral("manager")).toString();
        r.type = query.value(QStringLiteral("org_type")).toString();
        out.append(r);
    }
    return out;
}

// Expects rows sorted by name and code. An organisation whose rows were scattered would come out
// as several report rows, each with part of the amounts.
QList<TControlDebtRow> FoldControlDebts(const QList<TControlDebtQueryRow> &rows)
{
    QList<TControlDebtRow> out;
    TControlDebtRow total;
    total.org = QStringLiteral("ИТОГО");
    total.hasValues = true;
    for (qsizetype i = 0; i < rows.size();) {
        const TControlDebtQueryRow &first = rows[i];
        double card = 0, limit = 0, all = 0, before = 0, inside = 0, after = 0, paid = 0;
        TControlDebtRow r;
        r.org = first.name;
        r.code = first.code;
        r.hasValues = true;
        // Takes at least the row it starts on, so the outer loop, which has no step of its own,
        // always moves on.
        for (; i < rows.size() && rows[i].name == first.name && rows[i].code == first.code; ++i) {
            const TControlDebtQueryRow &q = rows[i];
            switch (q.ind) {
            case ControlDebtCard: card += q.amount; limit += q.second; break;
            case ControlDebtAll: all += q.amount; break;
            case ControlDebtBefore: before += q.amount; break;
            case ControlDebtInside: inside += q.amount; break;
            case ControlDebtAfter: after += q.amount; break;
            case ControlDebtPayments: paid += q.amount; break;
            default: break;
            }
            // The three details are taken together from the first row that has any of them, so
            // they are not mixed from different rows.
            if (r.town.isEmpty() && r.manager.isEmpty() && r.type.isEmpty()) {
                r.town = q.town;
                r.manager = q.manager;
                r.type = q.type;
            }
        }
        double *v = r.values;
        v[CtrlDolgVsego] = card + all - paid;
        // Payments go to the oldest debt first: what is left before the
        // period lowers what falls due in it, and then what falls due after.
        const double x = card + before - paid;
        v[CtrlProsrNach] = x > 0 ? x : 0;
        // In the same example y is 80 - 50 = 30, so 30 falls due in the period and the later 40
        // stays whole. The parts add up to the total debt, 220 - 150 = 70.
        const double y = x > 0 ? inside : inside + x;
        v[CtrlPeriod] = y > 0 ? y : 0;
        // Whatever overpayment remains ends here and may turn the value negative. With paid 250 in
        // that example y is -70 and this becomes 40 - 70 = -30, again equal to the total debt.
        v[CtrlPoslePeriod] = y > 0 ? after : after + y;
        v[CtrlDolgPeriod] = v[CtrlProsrNach] + v[CtrlPeriod];
        v[CtrlLimit] = limit;
        // A zero limit gives 0 percent instead of a division by zero.
        v[CtrlProcent] = limit != 0 ? v[CtrlDolgVsego] * 100 / limit : 0;
        // The room left under the limit; negative once the debt exceeds it.
        v[CtrlZapolnAbs] = limit - v[CtrlDolgVsego];
        // The percentage is left out because percentages cannot be added up; the total row gets
        // its own below.
        for (int k : {CtrlDolgVsego, CtrlProsrNach, CtrlPeriod, CtrlPoslePeriod, CtrlDolgPeriod, CtrlLimit, CtrlZapolnAbs})
            total.values[k] += v[k];
        out.append(r);
    }
    // The blank row and the total are added even when there are no organisations, so the result
    // has at least two rows.
    TControlDebtRow separator;
    separator.org = QStringLiteral("  ");
    out.append(separator);
    // Taken from the summed columns: debts of 50 on a limit of 100 and 30 on 300 give 80 * 100 /
    // 400 = 20, not 50 + 10.
    total.values[CtrlProcent] =
        total.values[CtrlLimit] != 0 ? total.values[CtrlDolgVsego] * 100 / total.values[CtrlLimit] : 0;
    out.append(total);
    return out;
}

QString ControlDebtCaption(const TJournalFilterInputs &in, const TControlDebtOptions &o, const QString &dateText,
                           const QString &orgTypeCaption)
{
    const IFilterMenu &menu = *in.menu;
    const TOtborValues &v = *in.values;
    QString caption = QStringLiteral("Отчет о просроченных долгах и переплатах");
    // The same menu item switches the date limit in the query, so the caption names a period only
    // when one was applied.
    if (menu.IsEnabled(QStringLiteral("N66")))
        caption += QStringLiteral(" за ") + dateText;
    if (o.currency)
        caption += QStringLiteral(" в ") + o.currencyCode;
    if (menu.IsChecked(QStringLiteral("N38")))
        caption += QStringLiteral(" по организации ")
            + (v.OrgExact ? QStringLiteral("=") : v.OrgPrefix ? QStringLiteral("=нач") : QString()) + quoted(v.OrgCode);
    // value refers to the text inside the filter values, which outlive this local table.
    const struct {
        const char *item, *label;
        const QString &value;
        bool exact;
    } texts[] = {{"NTipPart", ", тип контакт.орг.", v.ContactType, v.ContactTypeExact},
                 {"NVidDeat", ", вид деят.орг.", v.Activity, v.ActivityExact},
                 {"NGORODBANK", ", город банка орг.", v.BankCity, v.BankCityExact}};
    for (const auto &t : texts)
        if (menu.IsChecked(QLatin1String(t.item)))
            caption += QString::fromUtf8(t.label) + (t.exact ? QStringLiteral("=") : QString()) + quoted(t.value);
    if (menu.IsChecked(QStringLiteral("NTipOrg")))
        caption += QStringLiteral(",тип орг.") + quoted(orgTypeCaption);
    return caption;
}

QStringList ControlDebtFieldNames()
{
    // Runs parallel to ControlDebtFieldLabels: position n in one list belongs to position n in the
    // other, so a column must be added, moved or removed in both.
    return {QStringLiteral("Org"),          QStringLiteral("Dolg_Vsego"),     QStringLiteral("Prosrocheno_Nach"),
            QStringLiteral("Period"),       QStringLiteral("Posle_period"),   QStringLiteral("Dolg_Period"),
            QStringLiteral("Limit"),        QStringLiteral("Procent_zapoln"), QStringLiteral("Zapoln_abs"),
            QStringLiteral("n_user"),       QStringLiteral("townb_user"),     QStringLiteral("cp_2"),
            QStringLiteral("MY_ORGANIZ")};
}

QStringList ControlDebtFieldLabels()
{
    return {QStringLiteral("Организация"),     QStringLiteral("Долг всего"),       QStringLiteral("Нач.Просрочено"),
            QStringLiteral("ПериодПросрочено"), QStringLiteral("ПослеПросрочено"),  QStringLiteral("Долг за период"),
            QStringLiteral("Лимит"),           QStringLiteral("% заполнения"),     QStringLiteral("Заполнение Абс."),
            QStringLiteral("Кр. Имя"),         QStringLiteral("Город"),            QStringLiteral("Менеджер"),
            QStringLiteral("Тип")};
}

} // namespace tvrx
