/*
 * Loads the goods payment figures with one UNION ALL query and folds them in memory into supplier
 * and goods rows with totals. LoadGoodsPayment fills TGoodsPaymentData, with ageing rows when they
 * are asked for and the date filter is on; BuildGoodsPaymentRows works on that data alone. A query
 * line is booked by its kind into an array indexed by TGoodsPaymentValue, the unpaid columns are
 * derived per goods, and after that the values go into the totals. Both steps rely on the same
 * keys: supplier and code trimmed, upper-cased and cut to 50 and 20 characters.
 */
#include "tvrx_cs/reports/model/GoodsPayment.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/FilterConditions.h"
#include "tvrx_cs/registers/model/JournalFilter.h"
#include "tvrx_cs/registers/model/PaymentRegisterFilter.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <map>

namespace tvrx {

namespace {

// Takes the place of an article code on the payments' own lines, and BuildGoodsPaymentRows
// recognises them by it. It must stay upper-case and within 20 characters, or keyOf would change
// it and the comparison with the map key would fail.
const QString kPaymentsCode = QStringLiteral("ПЛАТЕЖИ");

// An id that is no number becomes 0, the result of toInt when it cannot convert.
QVariantList goodsPaymentIds(const QStringList &ids)
{
    QVariantList out;
    for (const QString &id : ids)
        out << id.toInt();
    return out;
}

// Restricts the catalogue table itself, for the opening stock parts that read SCL_ARTC without
// SCL_MOVE. For all warehouses the condition is empty, so callers add the result without testing
// it.
SqlCondition goodsPaymentWarehouses(const TJournalFilterInputs &in)
{
    if (in.allWarehouses)
        return {};
    return SqlCondition::in(QStringLiteral("scl_artc.ID_SCLAD"), goodsPaymentIds(in.warehouseIds), QStringLiteral("gp_sclad"));
}

// The cut comes after trimming, so leading blanks do not use up the length: "  ab1 " with length 2
// gives "AB".
QString keyOf(const QString &text, int length)
{
    return text.trimmed().toUpper().left(length);
}

// The line break keeps the halves apart: without it supplier "AB" with code "C" and supplier "A"
// with code "BC" would share a key. BuildGoodsPaymentRows puts the same key together from its map
// keys, so a change here must be made there as well.
QString ageingKey(const QString &supplier, const QString &code)
{
    return keyOf(supplier, 50) + QLatin1Char('\n') + keyOf(code, 20);
}

bool anyChecked(const IFilterMenu &menu, std::initializer_list<const char *> items)
{
    for (const char *item : items)
        if (menu.IsChecked(QLatin1String(item)))
            return true;
    return false;
}

QString sumColumn(bool currency, const char *rouble, const char *other)
{
    return QStringLiteral("scl_move.") + QLatin1String(currency ? other : rouble);
}

// Collects the rows for CalcTurnover per supplier and article from three parts: the period's lines
// by date, the movement before the period summed into undated rows per kind, and the catalogue's
// opening quantity as an undated receipt.
void loadAgeing(const mrl::db::Database &db, const TJournalFilterInputs &in, TGoodsPaymentData &data)
{
    mrl::db::Params params;
    // Opening stock has no document, so its kind is bound as a constant; the cast in the SQL gives
    // the parameter a text type to go with the kind column of the other parts.
    params.insert(QStringLiteral("gp_kindp"), QStringLiteral("П"));
    const mrl::db::Dialect &d = db.dialect();
    TJournalFilterOptions period;
    period.docKind = 5;
    period.goodsJoined = true;
    const TJournalFilter inPeriod = BuildJournalFilterSQL(in, period);
    // Copied from the period's options so that the two movement parts differ in nothing but their
    // dates; an option changed above reaches both.
    TJournalFilterOptions before = period;
    before.beforePeriod = true;
    const TJournalFilter beforePeriod = BuildJournalFilterSQL(in, before);
    SqlCondition opening = SqlCondition::text(QStringLiteral("scl_artc.NACH_KOLCH <> 0"));
    opening.add(goodsPaymentWarehouses(in));
    opening.add(GoodsCatalogueCondition(*in.menu, *in.values, QStringLiteral("gp_")));
    QString sql = QStringLiteral("SELECT scl_artc.DOP2_ARTIC, scl_move.NAME_PREDM, scl_move.TYPDOCM_PR, scl_move.DATE_PREDM,"
                                 " SUM(scl_move.KOLC_PREDM), CAST(scl_move.VOZVRAT_PR AS INTEGER) FROM SCL_MOVE scl_move")
        + inPeriod.sql.joinText() + inPeriod.sql.whereClause(d, params)
        + QStringLiteral(" GROUP BY scl_artc.DOP2_ARTIC, scl_move.NAME_PREDM, scl_move.DATE_PREDM, scl_move.TYPDOCM_PR,"
                         " scl_move.VOZVRAT_PR"
                         " UNION ALL SELECT scl_artc.DOP2_ARTIC, scl_move.NAME_PREDM, scl_move.TYPDOCM_PR, NULL,"
                         " SUM(scl_move.KOLC_PREDM), 0 FROM SCL_MOVE scl_move")
        + beforePeriod.sql.joinText() + beforePeriod.sql.whereClause(d, params)
        + QStringLiteral(" GROUP BY scl_artc.DOP2_ARTIC, scl_move.NAME_PREDM, scl_move.TYPDOCM_PR"
                         " UNION ALL SELECT scl_artc.DOP2_ARTIC, scl_artc.COD_ARTIC, CAST(:gp_kindp AS VARCHAR(1)), NULL,"
                         " scl_artc.NACH_KOLCH, 0 FROM SCL_ARTC scl_artc WHERE ")
        + opening.render(d, params);
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
    struct Dated {
        TTurnoverRow row;
        int order;
    };
    QHash<QString, QList<Dated>> rows;
    int order = 0;
    while (q.next()) {
        // Other kinds must be skipped here: the row type knows just receipt or not, so they would
        // pass for issues.
        const QString kind = q.value(2).toString().trimmed();
        if (kind != QStringLiteral("П") && kind != QStringLiteral("Р"))
            continue;
        TTurnoverRow r;
        r.receipt = kind == QStringLiteral("П");
        // The NULL date of earlier movement and of opening stock leaves r.date invalid, which is
        // what the sort below goes by.
        if (!q.value(3).isNull())
            r.date = q.value(3).toDateTime().date();
        r.quantity = q.value(4).toDouble();
        r.returned = q.value(5).toInt() != 0;
        rows[ageingKey(q.value(0).toString(), q.value(1).toString())].append({r, order++});
    }
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        QList<Dated> &list = it.value();
        // Undated rows first, then by day, receipts before issues on one day.
        std::stable_sort(list.begin(), list.end(), [](const Dated &a, const Dated &b) {
            // An invalid date counts as day 0, far below the Julian day of a real document (1
            // January 2000 is 2451545).
            const qint64 da = a.row.date.isValid() ? a.row.date.toJulianDay() : 0;
            const qint64 db = b.row.date.isValid() ? b.row.date.toJulianDay() : 0;
            if (da != db)
                return da < db;
            // For two receipts or two issues of one day this is false both ways, which makes them
            // equal and leaves them in query order, the sort being stable.
            return a.row.receipt && !b.row.receipt;
        });
        QList<TTurnoverRow> &out = data.ageing[it.key()];
        for (const Dated &x : list)
            out.append(x.row);
    }
}

} // namespace


// Gathers the movement up to the period's end, the opening stock and the payments tied to no
// goods. Every SELECT has to return the ten columns the read loop takes by number: supplier, code,
// name, kind, returned mark, sum, quantity, book sum, paid sum, paid quantity. The parts bind into
// one params map, so a name used twice must carry one value.
TGoodsPaymentData LoadGoodsPayment(const mrl::db::Database &db, const TJournalFilterInputs &in,
                                   const TGoodsPaymentOptions &options)
{
    if (!in.menu || !in.values || !in.dialect)
        throw mrl::InternalError(QStringLiteral("Отчёту об оплате товаров не заданы отборы"));
    const IFilterMenu &menu = *in.menu;
    const TOtborValues &v = *in.values;
    const mrl::db::Dialect &d = db.dialect();
    TGoodsPaymentData data;
    // The period travels with the data, so that BuildGoodsPaymentRows can compute turnover without
    // seeing the filter again.
    data.dateFilter = menu.IsEnabled(QStringLiteral("N66"));
    data.from = v.DateFrom;
    data.to = v.DateTo;
    const bool cur = options.currency;

    mrl::db::Params params;
    TJournalFilterOptions o;
    o.docKind = 5;
    o.goodsJoined = true;
    // Lines before the period count too, because what is unpaid at its end includes older receipts
    // and shipments.
    o.upToPeriodEnd = true;
    const TJournalFilter f = BuildJournalFilterSQL(in, o);
    // arg binds tighter than +, so only this literal is searched for %1 to %3 and a percent sign
    // in the filter text added later is left alone. The returned mark is part of the grouping
    // because book() sends returned lines elsewhere than ordinary ones.
    QString sql = QStringLiteral("SELECT scl_artc.DOP2_ARTIC, scl_move.NAME_PREDM, scl_artc.NAME_ARTIC, scl_move.TYPDOCM_PR,"
                                 " CAST(scl_move.VOZVRAT_PR AS INTEGER), SUM(%1), SUM(scl_move.KOLC_PREDM), SUM(%2), SUM(%3),"
                                 " SUM(scl_move.KOLC_OPL) FROM SCL_MOVE scl_move")
                      .arg(sumColumn(cur, "SUM_PREDM", "SUM_VALUT"), sumColumn(cur, "SUM_UCHET", "SUM_UCVAL"),
                           sumColumn(cur, "SUM_OPL", "SUMVAL_OPL"))
        + f.sql.joinText() + f.sql.whereClause(d, params)
        + QStringLiteral(" GROUP BY scl_artc.DOP2_ARTIC, scl_move.NAME_PREDM, scl_artc.NAME_ARTIC, scl_move.TYPDOCM_PR,"
                         " scl_move.VOZVRAT_PR");
    // The opening stock counts as received and paid.
    if (!anyChecked(menu, {"N41", "NSaler", "N38"})) {
        // The part is left out when N41, NSaler or N38 is checked. Its lines carry a NULL kind,
        // which reads back as an empty string and which book() takes for a receipt.
        SqlCondition w = SqlCondition::text(QStringLiteral("scl_artc.NACH_KOLCH <> 0"));
        w.add(goodsPaymentWarehouses(in));
        w.add(GoodsCatalogueCondition(menu, v, QStringLiteral("gp_")));
        const QString price = cur ? QStringLiteral("scl_artc.CENA_VALT") : QStringLiteral("scl_artc.CENA_ARTIC");
        const QString uch = cur ? QStringLiteral("scl_artc.UCHET_VALT") : QStringLiteral("scl_artc.UCHET_CENA");
        sql += QStringLiteral(" UNION ALL SELECT scl_artc.DOP2_ARTIC, scl_artc.COD_ARTIC, scl_artc.NAME_ARTIC, NULL, 0,"
                              " %1 * scl_artc.NACH_KOLCH, scl_artc.NACH_KOLCH, %2 * scl_artc.NACH_KOLCH,"
                              " %2 * scl_artc.NACH_KOLCH, scl_artc.NACH_KOLCH FROM SCL_ARTC scl_artc WHERE ")
                   .arg(price, uch)
            + w.render(d, params);
    }
    // The payments' part tied to no goods, up to the period's end.
    if (data.dateFilter && !anyChecked(menu, {"N41", "NSaler", "N43"})) {
        // Built from the same menu, values and warehouses as the goods, so that payments and
        // movement answer to one selection.
        TPaymentFilterInputs p;
        p.dialect = &d;
        p.menu = in.menu;
        p.values = in.values;
        p.allWarehouses = in.allWarehouses;
        p.warehouseIds = in.warehouseIds;
        SqlCondition extra = SqlCondition::text(QStringLiteral("scl_plat.UCHET_MOVE = :gp_uchmove AND scl_plat.NOTOVAROST <> 0"),
                                                {{QStringLiteral("gp_uchmove"), true}});
        if (menu.IsChecked(QStringLiteral("NPostav")))
            extra.add(TypedTextCondition(QStringLiteral("scl_plat.L_NAME_POR"), v.Supplier, v.SupplierExact,
                                         QStringLiteral("gp_platpostav")));
        if (menu.IsChecked(QStringLiteral("N38"))) {
            // The exact mark wins over the prefix mark, and with neither the code is looked for
            // anywhere in ORG_PREDM. The branches can share the name gp_org, since one of them
            // alone is built.
            const QString org = v.OrgCode.trimmed(), column = QStringLiteral("scl_plat.ORG_PREDM");
            extra.add(v.OrgExact    ? SqlCondition::equals(column, org, QStringLiteral("gp_org"))
                      : v.OrgPrefix ? SqlCondition::prefix(column, org, QStringLiteral("gp_org"))
                                    : SqlCondition::contains(column, org, QStringLiteral("gp_org")));
        }
        const mrl::db::SqlFilter pf = BuildPaymentRegisterFilterSQL(p, 0, 255, TPaymentPeriod::UpToEnd, extra);
        params.insert(QStringLiteral("gp_paycode"), kPaymentsCode);
        params.insert(QStringLiteral("gp_payname"), QStringLiteral("НЕТОВАРНЫЙ ОСТАТОК"));
        params.insert(QStringLiteral("gp_incoming"), true);
        // L_NAME_POR takes the supplier's place. The sum and the quantities are 0 and just the
        // paid sum is filled, so in book() kind '1' raises what customers paid and kind '0' what
        // was paid to suppliers, and the matching unpaid sum falls by the same amount.
        sql += QStringLiteral(" UNION ALL SELECT SUBSTR(scl_plat.L_NAME_POR, 1, 50), CAST(:gp_paycode AS VARCHAR(20)),"
                              " CAST(:gp_payname AS VARCHAR(200)),"
                              " CASE WHEN scl_plat.TYPE_POR = :gp_incoming THEN '1' ELSE '0' END, 0, 0, 0, 0, SUM(%1), 0"
                              " FROM SCL_PLAT scl_plat")
                   .arg(cur ? QStringLiteral("scl_plat.NOTOVARVAL") : QStringLiteral("scl_plat.NOTOVAROST"))
            + pf.joinText() + pf.whereClause(d, params)
            + QStringLiteral(" GROUP BY SUBSTR(scl_plat.L_NAME_POR, 1, 50), scl_plat.TYPE_POR");
    }
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
    while (q.next()) {
        TGoodsPaymentLine l;
        l.supplier = q.value(0).toString();
        l.code = q.value(1).toString();
        l.name = q.value(2).toString();
        l.kind = q.value(3).toString().trimmed();
        l.returned = q.value(4).toInt() != 0;
        l.sum = q.value(5).toDouble();
        l.qty = q.value(6).toDouble();
        l.accountingSum = q.value(7).toDouble();
        l.paidSum = q.value(8).toDouble();
        l.paidQty = q.value(9).toDouble();
        data.lines.append(l);
    }
    // Turnover is measured over a period, so it needs the date filter; the extra query is spared
    // when no ageing column is wanted.
    if (options.ageing && data.dateFilter)
        loadAgeing(db, in, data);
    return data;
}

// The 22 names after Tovar and Articul follow TGoodsPaymentValue, so value i belongs to name i +
// 2: GpSumPrih, 0, to Sum_prih at 2 and GpZalegTovar, 21, to zalegtovar at 23. A value added to
// the enum needs its name and label at the matching places.
QStringList GoodsPaymentFieldNames()
{
    return {QStringLiteral("Tovar"),         QStringLiteral("Articul"),        QStringLiteral("Sum_prih"),
            QStringLiteral("Sum_rash"),      QStringLiteral("Sum_rashUch"),    QStringLiteral("Kol_Prih"),
            QStringLiteral("Kol_rash"),      QStringLiteral("SumVozvr_Prih"),  QStringLiteral("SumVozvr_rash"),
            QStringLiteral("KolVozvr_Prih"), QStringLiteral("KolVozvr_Rash"),  QStringLiteral("SumOpl_Prih"),
            QStringLiteral("SumOPL_Rash"),   QStringLiteral("SumNopl_prih"),   QStringLiteral("SumNopl_rash"),
            QStringLiteral("KolOpl_Prih"),   QStringLiteral("KolOpl_Rash"),    QStringLiteral("KolNopl_prih"),
            QStringLiteral("KolNOPL_Rash"),  QStringLiteral("Torg_Nadb"),      QStringLiteral("TovarObor"),
            QStringLiteral("SUMOPL_UCHCEN"), QStringLiteral("SUMNOPL_UCHCEN"), QStringLiteral("zalegtovar")};
}

// Parallel to GoodsPaymentFieldNames, entry by entry.
QStringList GoodsPaymentFieldLabels()
{
    return {QStringLiteral("Имя товара"),
            QStringLiteral("Артикул"),
            QStringLiteral("Принято на сумму"),
            QStringLiteral("Отпущено на сумму "),
            QStringLiteral("Отпущено на уч.сумму "),
            QStringLiteral("Принято,кол."),
            QStringLiteral("Отпущено,кол"),
            QStringLiteral("Возвращено нам на сумму"),
            QStringLiteral("Возвращено поставщикам на сумму"),
            QStringLiteral("Возвращено нам,кол."),
            QStringLiteral("Возвращено поставщику,кол."),
            QStringLiteral("Оплачено нами поставщику,сумма"),
            QStringLiteral("Оплачено покупателями,сумма"),
            QStringLiteral("Не оплачено нами,сумма"),
            QStringLiteral("Не оплачено покупателями,сумма"),
            QStringLiteral("Оплачено нами,кол."),
            QStringLiteral("Оплачено покупателями,кол."),
            QStringLiteral("Не оплачено нами,кол."),
            QStringLiteral("Не оплачено покупателями,кол."),
            QStringLiteral("Торговая надбавка"),
            QStringLiteral("Товарооборачиваемость"),
            QStringLiteral("Оплачено покупателями в учетных ценах"),
            QStringLiteral("Остатки товара в учетных ценах"),
            QStringLiteral("Залеживаемость товара,%")};
}

// The two ageing figures are no quantities either and come out as false, as does a number outside
// the enum.
bool GoodsPaymentIsQuantity(int value)
{
    switch (value) {
    case GpKolPrih: case GpKolRash: case GpKolVozvrPrih: case GpKolVozvrRash: case GpKolOplPrih: case GpKolOplRash:
    case GpKolNoplPrih: case GpKolNoplRash:
        return true;
    default:
        return false;
    }
}

namespace {

using Values = std::array<double, GpValueCount>;

// Returns are handled unevenly: a customer's return is taken off the shipped and paid figures at
// once, while a return to the supplier leaves the received figures whole and is subtracted in
// derive(). An unknown kind is booked nowhere.
void book(Values &v, const TGoodsPaymentLine &l)
{
    const QString &k = l.kind;
    // The empty kind is opening stock and "0" a payment made; the returned mark matters for "П"
    // and "Р" alone.
    const bool receipt = k.isEmpty() || k == QStringLiteral("0") || (k == QStringLiteral("П") && !l.returned);
    const bool issue = !receipt && (k == QStringLiteral("1") || (k == QStringLiteral("Р") && !l.returned));
    if (receipt) {
        v[GpSumPrih] += l.sum;
        v[GpKolPrih] += l.qty;
        v[GpSumOplPrih] += l.paidSum;
        v[GpKolOplPrih] += l.paidQty;
    } else if (issue) {
        v[GpSumRash] += l.sum;
        v[GpSumRashUch] += l.accountingSum;
        v[GpKolRash] += l.qty;
        v[GpSumOplRash] += l.paidSum;
        v[GpKolOplRash] += l.paidQty;
    } else if (k == QStringLiteral("П")) { // a customer's return
        v[GpSumVozvrPrih] += l.sum;
        v[GpKolVozvrPrih] += l.qty;
        // Shipped 200 and taken back 30 leave 170 in GpSumRash, with the 30 kept in
        // GpSumVozvrPrih.
        v[GpSumRash] -= l.sum;
        v[GpSumRashUch] -= l.accountingSum;
        v[GpKolRash] -= l.qty;
        v[GpSumOplRash] -= l.paidSum;
        v[GpKolOplRash] -= l.paidQty;
    } else if (k == QStringLiteral("Р")) { // a return to the supplier
        v[GpSumVozvrRash] += l.sum;
        v[GpKolVozvrRash] += l.qty;
        // The paid part of returned goods lowers what counts as paid: received 100, paid 60 and 10
        // sent back with a paid sum of 10 give 50 here, and derive() leaves 100 - 50 - 10 = 40
        // unpaid.
        v[GpSumOplPrih] -= l.paidSum;
        v[GpKolOplPrih] -= l.paidQty;
    }
}

// Has to run after the last book() of the goods and before the values go into a total. Totals are
// sums of derived values and are not derived again.
void derive(Values &v)
{
    v[GpSumNoplPrih] = v[GpSumPrih] - v[GpSumOplPrih] - v[GpSumVozvrRash];
    v[GpKolNoplPrih] = v[GpKolPrih] - v[GpKolOplPrih] - v[GpKolVozvrRash];
    v[GpSumNoplRash] = v[GpSumRash] - v[GpSumOplRash];
    v[GpKolNoplRash] = v[GpKolRash] - v[GpKolOplRash];
    v[GpTorgNadb] = v[GpSumRash] - v[GpSumRashUch];
    // Brings the customers' payments to book prices: shipped 200, book 150, paid 100 give 100 *
    // 150 / 200 = 75. Without a positive shipped sum there is no usable ratio and the paid sum
    // stands. The quotient is why totals must not be derived anew: 75 plus another article's 50
    // (shipped 100, book 50, paid 100) is 125, while the summed figures would give 200 * 200 / 300
    // = 133.33.
    v[GpSumOplUchCen] = v[GpSumRash] > 0 ? v[GpSumOplRash] * v[GpSumRashUch] / v[GpSumRash] : v[GpSumOplRash];
    // With received goods of 300, customers' returns of 20 and the 75 from above this is 245.
    v[GpSumNoplUchCen] = v[GpSumPrih] + v[GpSumVozvrPrih] - v[GpSumOplUchCen];
}

// The tolerance absorbs what is left over from adding doubles. The ageing figures are skipped
// because they are filled in later than this test.
bool allZero(const Values &v)
{
    for (int i = 0; i < GpValueCount; ++i)
        if (i != GpTovarObor && i != GpZalegTovar && std::abs(v[i]) > 0.0001)
            return false;
    return true;
}

// The sums a total carries: everything but the two averages.
void addSums(Values &total, const Values &v)
{
    // Averages cannot be added up; AgeingMean::storeInto writes the two skipped cells afterwards.
    for (int i = 0; i < GpValueCount; ++i)
        if (i != GpTovarObor && i != GpZalegTovar)
            total[i] += v[i];
}

// The mean of the ageing figures over the lines (or suppliers) that have one.
struct AgeingMean {
    double obor = 0, zaleg = 0;
    int count = 0;
    void add(double turnover, double staleness)
    {
        // Goods without ageing stay out of the divisor: 10, 20 and a line of zeros average to 15,
        // not 10. One figure other than zero is enough to count the line in both means.
        if (turnover == 0 && staleness == 0)
            return;
        ++count;
        obor += turnover;
        zaleg += staleness;
    }
    void storeInto(Values &v) const
    {
        v[GpTovarObor] = count > 0 ? obor / count : 0;
        v[GpZalegTovar] = count > 0 ? zaleg / count : 0;
    }
};

} // namespace

// Groups through ordered maps, so suppliers and goods come out sorted by upper-cased key, and
// lines that differ in letter case or outer blanks fall together. A supplier whose goods are all
// zero leaves no row, but the grand total closes the list even then.
QList<TGoodsPaymentRow> BuildGoodsPaymentRows(const TGoodsPaymentData &data, const TGoodsPaymentLayout &layout)
{
    QList<TGoodsPaymentRow> out;
    if (data.lines.isEmpty()) {
        TGoodsPaymentRow r;
        r.kind = TGoodsPaymentRowKind::Empty;
        r.tovar = QStringLiteral("Отсутствуют товары");
        out.append(r);
        return out;
    }
    struct Goods {
        QString code, name;
        // Points into data.lines, which is const here and outlives the maps, so no line is copied.
        QList<const TGoodsPaymentLine *> lines;
    };
    std::map<QString, std::map<QString, Goods>> suppliers;
    for (const TGoodsPaymentLine &l : data.lines) {
        Goods &g = suppliers[keyOf(l.supplier, 50)][keyOf(l.code, 20)];
        // The first line read decides the name. The code is shown in full, while the key holds 20
        // characters of it.
        if (g.lines.isEmpty()) {
            g.code = l.code.trimmed().toUpper();
            g.name = l.name;
        }
        g.lines.append(&l);
    }
    const bool ageing = layout.ageing && data.dateFilter;
    const QString prefix = layout.onlySuppliers ? QString() : QStringLiteral("ИТОГО ");
    Values grand{};
    AgeingMean grandMean;
    for (const auto &[supplier, goods] : suppliers) {
        Values total{};
        AgeingMean mean;
        bool kept = false;
        for (const auto &[code, g] : goods) {
            Values v{};
            for (const TGoodsPaymentLine *l : g.lines)
                book(v, *l);
            derive(v);
            if (allZero(v))
                continue;
            // The header waits for the first goods with figures, so that it never stands alone.
            // kept is set in the suppliers-only layout too, as it also decides on the total below.
            if (!kept && !layout.onlySuppliers) {
                TGoodsPaymentRow h;
                h.kind = TGoodsPaymentRowKind::Header;
                h.tovar = QStringLiteral("Поставщик ") + supplier;
                if (layout.tovarHidden)
                    h.articul = h.tovar;
                out.append(h);
            }
            kept = true;
            const bool payments = code == kPaymentsCode;
            // Payments have no stock to age. Goods missing from data.ageing give an empty list,
            // since value() returns a default for an absent key.
            if (!payments && ageing) {
                const TTurnover t = CalcTurnover(data.ageing.value(supplier + QLatin1Char('\n') + code), data.from, data.to);
                v[GpTovarObor] = t.turnover;
                v[GpZalegTovar] = t.staleness;
                mean.add(t.turnover, t.staleness);
            }
            if (!layout.onlySuppliers) {
                TGoodsPaymentRow r;
                r.kind = payments ? TGoodsPaymentRowKind::Payments : TGoodsPaymentRowKind::Goods;
                r.tovar = g.name;
                r.articul = g.code;
                r.values = v;
                out.append(r);
            }
            addSums(total, v);
        }
        if (!kept)
            continue;
        // Fills the cells addSums left alone; it has to come before grandMean reads them below.
        mean.storeInto(total);
        TGoodsPaymentRow t;
        t.kind = TGoodsPaymentRowKind::SupplierTotal;
        t.tovar = prefix + supplier;
        t.articul = QStringLiteral("ИТОГО");
        t.values = total;
        out.append(t);
        if (!layout.onlySuppliers) {
            TGoodsPaymentRow s;
            s.kind = TGoodsPaymentRowKind::Separator;
            s.tovar = QStringLiteral(" ");
            out.append(s);
        }
        addSums(grand, total);
        // A mean of supplier means, each supplier weighing the same: three goods averaging 10 at
        // one and a single one of 30 at another give 20, not the 15 of all four.
        grandMean.add(total[GpTovarObor], total[GpZalegTovar]);
    }
    grandMean.storeInto(grand);
    TGoodsPaymentRow g;
    g.kind = TGoodsPaymentRowKind::GrandTotal;
    g.tovar = QStringLiteral("ИТОГО ПО ВСЕМ ПОСТАВЩИКАМ");
    g.articul = QStringLiteral("ИТОГО");
    g.values = grand;
    out.append(g);
    return out;
}

} // namespace tvrx
