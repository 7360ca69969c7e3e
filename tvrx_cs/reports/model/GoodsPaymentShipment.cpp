/*
 * Builds three reports on shipped and paid goods: goods paid by payment dates, goods shipped and
 * paid in a period, and shipment against payment with the balance at the period's end. Each loader
 * checks the inputs, runs a UNION ALL query whose leading number tells the parts apart, turns the
 * result into PayShipLine values and hands them to payShipFold, which groups them and adds totals.
 * The figures travel in arrays by position, so a report's SELECT order, its indexes and its column
 * list have to agree.
 */
#include "tvrx_cs/reports/model/GoodsPaymentShipment.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/FilterConditions.h"
#include "tvrx_cs/registers/model/JournalFilter.h"
#include "tvrx_cs/registers/model/PaymentRegisterFilter.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"

#include <algorithm>
#include <map>
#include <vector>

namespace tvrx {

namespace {

// The loaders call this first, because menu and values are dereferenced without a test from then
// on.
void payShipCheckInputs(const TJournalFilterInputs &in)
{
    if (!in.menu || !in.values || !in.dialect)
        throw mrl::InternalError(QStringLiteral("Отчёту об оплате товаров не заданы отборы"));
}

// Text that is no number yields 0.
QVariantList payShipIds(const QStringList &ids)
{
    QVariantList out;
    for (const QString &id : ids)
        out << id.toInt();
    return out;
}

// Packs of Quantity: by the units per pack, the quantity itself for 0.
double payShipPacks(double quantity, double perPack)
{
    // 24 pieces at 6 per pack are 4 packs. The queries replace a NULL pack size by 1, so what is
    // left to catch here is a stored 0, which would make the division infinite.
    return perPack == 0 ? quantity : quantity / perPack;
}

// A goods line (scl_move) and a payment line (Pmov) of one document,
// warehouse, article, lot and expiry, NULL lot or expiry equal to NULL.
QString payShipLineMatch(const mrl::db::Dialect &d, const QString &pmov)
{
    // Expects the goods line under the alias scl_move and takes the payment line's alias as a
    // parameter, so that it serves a join as well as a correlated subquery. A plain = would be
    // unknown for two NULL lots or expiry dates and lose the match.
    return QStringLiteral("scl_move.UNICUM_NUM = %1.UNICUM_NUM AND scl_move.ID_SCLAD = %1.ID_SCLAD"
                          " AND scl_move.NAME_PREDM = %1.NAME_PREDM AND ")
               .arg(pmov)
        + d.nullSafeEquals(QStringLiteral("scl_move.PARTIA"), pmov + QStringLiteral(".PARTIA")) + QStringLiteral(" AND ")
        + d.nullSafeEquals(QStringLiteral("scl_move.SROK"), pmov + QStringLiteral(".SROK"));
}

// Passes the journal's filter on unchanged, so that goods and payments are selected by the same
// menu, values and warehouses. The pointers are borrowed and must outlive the result.
TPaymentFilterInputs payShipPaymentInputs(const TJournalFilterInputs &in)
{
    TPaymentFilterInputs p;
    p.dialect = in.dialect;
    p.menu = in.menu;
    p.values = in.values;
    p.allWarehouses = in.allWarehouses;
    p.warehouseIds = in.warehouseIds;
    return p;
}

// The contract left out, compared as the old server did: without regard to
// case and trailing blanks; lines without a contract stay.
SqlCondition payShipContractCondition(const mrl::db::Dialect &d, const QString &column, const std::optional<QString> &contract)
{
    // Without a contract nothing is restricted; the empty condition can be added like any other.
    if (!contract)
        return {};
    // The NULL test has to be spelled out, as NULL <> 'X' is unknown in SQL and would drop the
    // lines without a contract. Column and value are both trimmed and upper-cased, so "ab-1 " is
    // left out by "AB-1".
    return SqlCondition::anyOf({SqlCondition::text(column + QStringLiteral(" IS NULL")),
                                SqlCondition::compare(d.upper(d.trim(column)), SqlCondition::Comparison::NotEqual,
                                                      contract->trimmed().toUpper(), QStringLiteral("ps_contract"))});
}

// One query row folded into its article: Add are the additive values in the
// report's column order, Extras the values taken from the article's first
// row (the average prices).
struct PayShipLine {
    // Rank of the query part the line came from: lower ranks are folded first and so supply an
    // article's name and extras. Where it stays 0, lines keep the order of the query.
    int order = 0;
    QString group, code, name;
    std::vector<double> add;
    QVariantList extras;
};

// The settings by which one folding routine serves the three reports. valueCount fixes how many
// sums an article and a total hold; a line's values beyond it are ignored, and a shorter line adds
// to the leading ones.
struct PayShipFold {
    int valueCount = 0;
    bool splitByName = true;    // an article is its code and its exact name
    bool paidByDates = false;   // the wording of the paid-by-dates report
    TPayShipLayout layout;
    // Unpaid columns derived from the sums, applied to articles.
    void (*derive)(std::vector<double> &) = nullptr;
};

// Sums first and extras after them, as in the report's columns.
QVariantList payShipValues(const std::vector<double> &v, const QVariantList &extras = {})
{
    QVariantList out;
    for (double x : v)
        out << x;
    out += extras;
    return out;
}

// Takes the lines by value because it sorts them. Groups and articles lie in ordered maps, so the
// result is sorted by upper-cased group and code, whatever order the query returned. A group
// yields a header, its articles and a total; the grand total closes the list.
QList<TPayShipRow> payShipFold(QList<PayShipLine> lines, const PayShipFold &fold)
{
    QList<TPayShipRow> out;
    if (lines.isEmpty()) {
        TPayShipRow r;
        r.kind = TPayShipRowKind::Empty;
        r.tovar = QStringLiteral("Отсутствуют товары");
        out.append(r);
        return out;
    }
    // Has to come before the grouping, since the first line of an article decides its name and
    // extras. The sort is stable, so lines of equal rank stay as they were read.
    std::stable_sort(lines.begin(), lines.end(), [](const PayShipLine &a, const PayShipLine &b) { return a.order < b.order; });
    struct Article {
        QString code, name;
        std::vector<double> sums;
        QVariantList extras;
    };
    struct Group {
        QString text;
        std::map<QString, Article> articles;
    };
    std::map<QString, Group> groups;
    for (const PayShipLine &l : lines) {
        // Groups that differ in letter case or outer blanks fall together. The header shows the
        // first spelling met, the total row the upper-cased key.
        const QString groupKey = l.group.trimmed().toUpper().left(50);
        Group &g = groups[groupKey];
        if (g.articles.empty() && g.text.isEmpty())
            g.text = l.group.trimmed().left(50);
        const QString code = l.code.trimmed().toUpper().left(20);
        // With the name in the key, one code under two names makes two articles; without it the
        // code alone decides and the first name is shown.
        const QString key = fold.splitByName ? code + QLatin1Char('\n') + l.name : code;
        auto [it, fresh] = g.articles.try_emplace(key);
        Article &a = it->second;
        if (fresh) {
            a.code = code;
            a.name = l.name;
            a.sums.assign(size_t(fold.valueCount), 0.0);
            a.extras = l.extras;
        }
        for (size_t i = 0; i < l.add.size() && i < a.sums.size(); ++i)
            a.sums[i] += l.add[i];
    }
    const int extraCount = lines.first().extras.size();
    // Averages cannot be added up, so total rows get empty cells in their place, as many as the
    // articles have extras, to keep the rows equally wide.
    const QVariantList noExtras(extraCount);
    std::vector<double> grand(size_t(fold.valueCount), 0.0);
    bool first = true;
    for (auto &[key, g] : groups) {
        // Here the blank row goes before each group but the first and once before the grand total,
        // otherwise after each group. Both ways put one blank row between groups and one ahead of
        // the grand total.
        if (fold.paidByDates && !first) {
            TPayShipRow blank;
            blank.kind = TPayShipRowKind::Blank;
            blank.tovar = QStringLiteral(" ");
            out.append(blank);
        }
        first = false;
        TPayShipRow header;
        header.kind = TPayShipRowKind::Header;
        header.tovar = QStringLiteral("Гр.") + g.text;
        if (fold.layout.tovarHidden)
            header.articul = header.tovar;
        out.append(header);
        std::vector<double> total(size_t(fold.valueCount), 0.0);
        for (auto &[articleKey, a] : g.articles) {
            // Runs once per article, on its finished sums and before they go into the total.
            // Adding up derived values agrees with deriving from the totals as long as the derived
            // columns are plain differences.
            if (fold.derive)
                fold.derive(a.sums);
            TPayShipRow r;
            r.tovar = a.name;
            r.articul = a.code;
            r.values = payShipValues(a.sums, a.extras);
            out.append(r);
            for (size_t i = 0; i < total.size(); ++i)
                total[i] += a.sums[i];
        }
        TPayShipRow t;
        t.kind = TPayShipRowKind::GroupTotal;
        t.tovar = (fold.paidByDates ? QStringLiteral("Итого гр.") : QString()) + key;
        t.articul = QStringLiteral("ИТОГО");
        t.values = payShipValues(total, noExtras);
        out.append(t);
        if (!fold.paidByDates) {
            TPayShipRow blank;
            blank.kind = TPayShipRowKind::Blank;
            blank.tovar = QStringLiteral(" ");
            out.append(blank);
        }
        for (size_t i = 0; i < grand.size(); ++i)
            grand[i] += total[i];
    }
    if (fold.paidByDates) {
        TPayShipRow blank;
        blank.kind = TPayShipRowKind::Blank;
        blank.tovar = QStringLiteral(" ");
        out.append(blank);
    }
    TPayShipRow g;
    g.kind = TPayShipRowKind::GrandTotal;
    g.tovar = QStringLiteral("ИТОГО ПО ВСЕМ ТОВАРАМ");
    g.articul = QStringLiteral("ИТОГО");
    g.values = payShipValues(grand, noExtras);
    out.append(g);
    return out;
}

// --- paid goods by payment dates ---------------------------------------

// The report's own filter conditions on both parts: organisation type and
// organisation, the catalogue's goods items and the chosen warehouses.
SqlCondition paidGoodsFilter(const TJournalFilterInputs &in)
{
    const IFilterMenu &menu = *in.menu;
    const TOtborValues &v = *in.values;
    // The result goes into both halves of the query, so it may name just tables that both of them
    // join. _partner is there under NTipOrg alone; LoadPaidGoodsByDates tests the same item before
    // it joins the table, and the two tests have to stay in step.
    SqlCondition w;
    if (menu.IsChecked(QStringLiteral("NTipOrg")))
        w.add(SqlCondition::equals(QStringLiteral("_partner.MY_ORGANIZ"), v.OrgType, QStringLiteral("pg_orgtype")));
    if (menu.IsChecked(QStringLiteral("N38")))
        w.add(TypedMatchCondition(QStringLiteral("scl_move.ORG_PREDM"), v.OrgCode.trimmed(), v.OrgExact, v.OrgPrefix,
                                  QStringLiteral("pg_org")));
    w.add(GoodsCatalogueCondition(menu, v, QStringLiteral("pg_")));
    if (!in.allWarehouses)
        w.add(SqlCondition::in(QStringLiteral("scl_move.ID_SCLAD"), payShipIds(in.warehouseIds), QStringLiteral("pg_sclad")));
    // A login kept to accounted sales sees no other lines here either.
    if (in.allowed && !in.allowed(QStringLiteral("N86_only_uch_rsh")))
        w.add(SqlCondition::equals(QStringLiteral("scl_move.STND_UCHET"), true, QStringLiteral("pg_uchet")));
    return w;
}

// Dates of one part: Paid the payment's date column, Shipped the shipment's.
SqlCondition paidGoodsDates(const TJournalFilterInputs &in, bool prepayment, const QString &paid, const QString &shipped)
{
    // The column names differ by half: the lines without payment lines take both dates from
    // SCL_NAKL, the payments theirs from SCL_PLAT and the shipment's from SCL_MOVE. With N66 off
    // the condition is empty and prepayment has no effect.
    const TOtborValues &v = *in.values;
    if (!in.menu->IsEnabled(QStringLiteral("N66")))
        return {};
    // next is the start of the day after the period. Comparing with < keeps shipments made at any
    // hour of the last day, which a comparison with that day's own start would lose.
    const QVariant from = StartOfDay(v.DateFrom), next = StartOfDay(v.DateTo.addDays(1));
    SqlCondition inPeriod = DayRangeCondition(paid, v.DateFrom, v.DateTo, QStringLiteral("pg_fst"), QStringLiteral("pg_lst"));
    if (!prepayment)
        return inPeriod;
    // Paid in the period for shipments up to its end, or shipped in it and
    // paid before it.
    inPeriod.add(SqlCondition::text(shipped + QStringLiteral(" < :pg_next"), {{QStringLiteral("pg_next"), next}}));
    // With March as the period, a payment of 10 March for a shipment of 20 February counts through
    // the first branch, and a payment of 25 February for a shipment of 5 March through this one. A
    // payment of 10 March for goods shipped on 2 April counts in neither, though without
    // prepayment it would. Both ranges bind pg_fst and pg_lst, which works because they cover the
    // same days.
    SqlCondition ahead = DayRangeCondition(shipped, v.DateFrom, v.DateTo, QStringLiteral("pg_fst"), QStringLiteral("pg_lst"));
    ahead.add(SqlCondition::text(paid + QStringLiteral(" < :pg_from"), {{QStringLiteral("pg_from"), from}}));
    return SqlCondition::anyOf({inPeriod, ahead});
}

} // namespace

// After Tovar and Articul come five sums and then four averages, in the order LoadPaidGoodsByDates
// reads them from its SELECT.
QList<TPayShipColumn> PaidGoodsColumns()
{
    return {{QStringLiteral("Tovar"), QStringLiteral("Имя товара"), 0},
            {QStringLiteral("Articul"), QStringLiteral("Артикул"), 0},
            {QStringLiteral("Sum_opl"), QStringLiteral("Оплачено"), 11},
            {QStringLiteral("Sum_OplUchet"), QStringLiteral("Оплачено,учетн."), 11},
            {QStringLiteral("Sum_OplVal"), QStringLiteral("Оплачено,вал."), 12},
            {QStringLiteral("Sum_OplUchetVal"), QStringLiteral("Оплачено,учетн.вал."), 12},
            {QStringLiteral("Sumofkolc_opl"), QStringLiteral("Количество"), 10},
            {QStringLiteral("cena"), QStringLiteral("Ср.Цена"), 11},
            {QStringLiteral("cena_uchet"), QStringLiteral("Ср.Цена учет."), 11},
            {QStringLiteral("cena_val"), QStringLiteral("Вал.ср.цена "), 12},
            {QStringLiteral("cena_uchetval"), QStringLiteral("Учет вал.ср.цена"), 12}};
}

// Adds up two sources that do not overlap: shipped lines with no payment line, whose paid figures
// stand on the line itself, and payment lines joined to the goods they pay. The first is dated by
// OPLTDATE, the second by the date of the payment.
QList<TPayShipRow> LoadPaidGoodsByDates(const mrl::db::Database &db, const TJournalFilterInputs &in, bool prepayment,
                                        const TPayShipLayout &layout)
{
    payShipCheckInputs(in);
    const mrl::db::Dialect &d = db.dialect();
    mrl::db::Params params;
    const bool partner = in.menu->IsChecked(QStringLiteral("NTipOrg"));
    // The inner join is itself a filter, dropping lines whose ORG_PREDM has no match in _PARTNER,
    // so it is made only when the organisation type is asked for.
    const QString partnerJoin = partner ? QStringLiteral(" JOIN _PARTNER _partner ON scl_move.ORG_PREDM = _partner.N_USER")
                                        : QString();
    const SqlCondition filter = paidGoodsFilter(in);
    // Given to both halves, which use the same :pg_kind, so that neither takes in receipts.
    const QVariantMap outgoing{{QStringLiteral("pg_kind"), QStringLiteral("Р")}};
    // A line paid through its paid mark: no payment line is tied to it.
    SqlCondition lineWhere = SqlCondition::text(QStringLiteral("scl_move.KOLC_PREDM <> 0 AND scl_move.TYPDOCM_PR = :pg_kind"
                                                               " AND NOT EXISTS (SELECT 1 FROM SCL_PMOV scl_pmov WHERE ")
                                                    + payShipLineMatch(d, QStringLiteral("scl_pmov")) + QStringLiteral(")"),
                                                outgoing);
    // NOT EXISTS above keeps a line out of this half as soon as one payment line matches it.
    // Without that test the line would count here with its SUM_OPL and again with its payments.
    lineWhere.add(filter);
    lineWhere.add(paidGoodsDates(in, prepayment, QStringLiteral("scl_nakl.OPLTDATE"), QStringLiteral("scl_nakl.DATE_P_POR")));
    // The FROM part ties the two tables by document number alone, so warehouse, article, lot and
    // expiry have to be matched here. Otherwise a payment line would be repeated for each goods
    // line of its document.
    SqlCondition payWhere = SqlCondition::text(QStringLiteral("scl_move.TYPDOCM_PR = :pg_kind AND ")
                                               + payShipLineMatch(d, QStringLiteral("scl_pmov")),
                                               outgoing);
    payWhere.add(filter);
    payWhere.add(paidGoodsDates(in, prepayment, QStringLiteral("scl_plat.DATE_P_POR"), QStringLiteral("scl_move.DATE_PREDM")));
    // The book value of the paid part: the line's book sum times the paid
    // share of its quantity; a line of quantity 0 has none.
    const QString sql =
        QStringLiteral("SELECT 0, scl_artc.NGROUP_TVR, scl_move.NAME_PREDM, scl_artc.NAME_ARTIC,"
                       " SUM(scl_move.SUM_OPL), SUM(scl_move.SUM_UCHET * scl_move.KOLC_OPL / NULLIF(scl_move.KOLC_PREDM, 0)),"
                       " SUM(scl_move.SUMVAL_OPL), SUM(scl_move.SUM_UCVAL * scl_move.KOLC_OPL / NULLIF(scl_move.KOLC_PREDM, 0)),"
                       " SUM(scl_move.KOLC_OPL), AVG(scl_move.CENA_PREDM), AVG(scl_move.SUM_UCHET / NULLIF(scl_move.KOLC_PREDM, 0)),"
                       " AVG(scl_move.VALUT_CENA), AVG(scl_move.SUM_UCVAL / NULLIF(scl_move.KOLC_PREDM, 0))"
                       " FROM SCL_MOVE scl_move"
                       " JOIN SCL_ARTC scl_artc ON scl_move.NAME_PREDM = scl_artc.COD_ARTIC AND scl_move.ID_SCLAD = scl_artc.ID_SCLAD"
                       " JOIN SCL_NAKL scl_nakl ON scl_move.UNICUM_NUM = scl_nakl.UNICUM_NUM")
        + partnerJoin + QStringLiteral(" WHERE ") + lineWhere.render(d, params)
        + QStringLiteral(" GROUP BY scl_artc.NGROUP_TVR, scl_move.NAME_PREDM, scl_artc.NAME_ARTIC"
                         " UNION ALL SELECT 1, scl_artc.NGROUP_TVR, scl_move.NAME_PREDM, scl_artc.NAME_ARTIC,"
                         " SUM(scl_pmov.SUM_PREDM), SUM(scl_move.SUM_UCHET * scl_pmov.KOLC_PREDM / NULLIF(scl_move.KOLC_PREDM, 0)),"
                         " SUM(scl_pmov.SUM_VALUT), SUM(scl_move.SUM_UCVAL * scl_pmov.KOLC_PREDM / NULLIF(scl_move.KOLC_PREDM, 0)),"
                         " SUM(scl_pmov.KOLC_PREDM), AVG(scl_move.CENA_PREDM), AVG(scl_move.SUM_UCHET / NULLIF(scl_move.KOLC_PREDM, 0)),"
                         " AVG(scl_move.VALUT_CENA), AVG(scl_move.SUM_UCVAL / NULLIF(scl_move.KOLC_PREDM, 0))"
                         " FROM SCL_PMOV scl_pmov"
                         " JOIN SCL_PLAT scl_plat ON scl_plat.UNICUM_PLT = scl_pmov.UNICUM_PLT"
                         " JOIN SCL_MOVE scl_move ON scl_move.UNICUM_NUM = scl_pmov.UNICUM_NUM"
                         " JOIN SCL_ARTC scl_artc ON scl_move.NAME_PREDM = scl_artc.COD_ARTIC AND scl_move.ID_SCLAD = scl_artc.ID_SCLAD")
        + partnerJoin + QStringLiteral(" WHERE ") + payWhere.render(d, params)
        + QStringLiteral(" GROUP BY scl_artc.NGROUP_TVR, scl_move.NAME_PREDM, scl_artc.NAME_ARTIC");
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
    QList<PayShipLine> lines;
    while (q.next()) {
        PayShipLine l;
        // 0 for lines without payment lines, 1 for payments. Where both halves have an article,
        // its average prices come from the first.
        l.order = q.value(0).toInt();
        l.group = q.value(1).toString();
        l.code = q.value(2).toString();
        l.name = q.value(3).toString();
        // Columns 4 to 8 can be added up. The book values among them are shares: a book sum of 150
        // for 10 pieces of which 4 are paid enters as 150 * 4 / 10 = 60. A NULL sum reads as 0.
        for (int c = 4; c < 9; ++c)
            l.add.push_back(q.value(c).toDouble());
        // An average over no usable row is NULL and stays an empty cell instead of turning into a
        // price of 0.
        for (int c = 9; c < 13; ++c)
            l.extras << (q.value(c).isNull() ? QVariant() : QVariant(q.value(c).toDouble()));
        lines.append(l);
    }
    PayShipFold fold;
    // Five is the number of columns read into add above. The code alone makes the article, so
    // warehouses that name it differently share one row.
    fold.valueCount = 5;
    fold.splitByName = false;
    fold.paidByDates = true;
    fold.layout = layout;
    return payShipFold(lines, fold);
}

// Words the active filters after the title in a fixed order. "=" marks an exact match and "=нач" a
// match by prefix, so the exact article A1 gives арт.="A1". Group, supplier and purpose show the
// exact mark or none.
QString PaidGoodsCaption(const IFilterMenu &menu, const TOtborValues &v, bool prepayment, const QString &dateText)
{
    QString caption = QStringLiteral("Отчет об оплате реализованных товаров по диапазону оплаты");
    if (prepayment)
        caption += QStringLiteral(" и предоплате");
    // The date text comes ready from the caller and is taken only while the filter is on, so that
    // a leftover text does not get into the caption.
    if (menu.IsEnabled(QStringLiteral("N66")) && !dateText.isEmpty())
        caption += QLatin1Char(',') + dateText;
    auto quoted = [](const QString &s) { return QLatin1Char('"') + s + QLatin1Char('"'); };
    if (menu.IsChecked(QStringLiteral("N43")))
        caption += QStringLiteral(" арт.")
            + (v.ArticleExact ? QStringLiteral("=") : v.ArticlePrefix ? QStringLiteral("=нач") : QString())
            + quoted(v.Article.trimmed());
    if (menu.IsChecked(QStringLiteral("N44")))
        caption += QStringLiteral(" гр.") + (v.GoodsGroupExact ? QStringLiteral("=") : QString()) + quoted(v.GoodsGroup);
    if (menu.IsChecked(QStringLiteral("NPostav")))
        caption += QStringLiteral(" пост.") + (v.SupplierExact ? QStringLiteral("=") : QString()) + quoted(v.Supplier);
    if (menu.IsChecked(QStringLiteral("notbnazntov")))
        caption += QStringLiteral(" назн.тов.") + (v.PurposeExact ? QStringLiteral("=") : QString()) + quoted(v.Purpose);
    return caption;
}

// --- shipped in the period ---------------------------------------------

namespace {

// Three blocks of four, shipped, paid and unpaid, in the same inner order. LoadShippedAndPaidGoods
// fills a block by its first index plus 0 to 3 and ShippedGoodsColumns lists the same sequence, so
// an entry cannot be moved by itself.
enum PayShipShippedValue { ShKol, ShFas, ShLitr, ShSumval, ShKolopl, ShFasopl, ShLitropl, ShSumvalopl, ShKolnopl, ShFasnopl,
                    ShLitrnopl, ShSumvalnopl, ShCount };

// The query fills the first two blocks; the third is overwritten here from them. Shipped 10 and
// paid 7 leave 3.
void payShipShippedDerive(std::vector<double> &v)
{
    v[ShKolnopl] = v[ShKol] - v[ShKolopl];
    v[ShFasnopl] = v[ShFas] - v[ShFasopl];
    v[ShLitrnopl] = v[ShLitr] - v[ShLitropl];
    v[ShSumvalnopl] = v[ShSumval] - v[ShSumvalopl];
}

// upToEnd takes in the lines before the period as well, and first carries a condition of the
// caller's own into the filter. The goods are joined because the SELECTs read scl_artc.
TJournalFilter payShipLineFilter(const TJournalFilterInputs &in, int docKind, bool upToEnd, const SqlCondition &first = {})
{
    TJournalFilterOptions o;
    o.docKind = docKind;
    o.goodsJoined = true;
    o.upToPeriodEnd = upToEnd;
    o.first = first;
    return BuildJournalFilterSQL(in, o);
}

} // namespace

// ShipmentBalanceColumns starts from this list and PayShipBalanceValue repeats its order, so a
// column added or moved here affects that report too.
QList<TPayShipColumn> ShippedGoodsColumns()
{
    return {{QStringLiteral("Tovar"), QStringLiteral("Имя товара"), 0},
            {QStringLiteral("Articul"), QStringLiteral("Артикул"), 0},
            {QStringLiteral("kol"), QStringLiteral("Колич.отгр."), 10},
            {QStringLiteral("fas"), QStringLiteral("Фасов.отгр."), 10},
            {QStringLiteral("litr"), QStringLiteral("Литры отгр."), 10},
            {QStringLiteral("sumval"), QStringLiteral("Сумма,$,отгр."), 12},
            {QStringLiteral("kolopl"), QStringLiteral("Кол.опл."), 10},
            {QStringLiteral("fasopl"), QStringLiteral("Фасов.опл."), 10},
            {QStringLiteral("litropl"), QStringLiteral("Литры опл."), 10},
            {QStringLiteral("sumvalopl"), QStringLiteral("Сумма,$,опл."), 12},
            {QStringLiteral("kolnopl"), QStringLiteral("Кол.н/опл."), 10},
            {QStringLiteral("fasnopl"), QStringLiteral("Фасов.н/опл."), 10},
            {QStringLiteral("litrnopl"), QStringLiteral("Литры н/опл."), 10},
            {QStringLiteral("sumvalnopl"), QStringLiteral("Сумма,$,н/опл."), 12}};
}

// Sets the period's shipments against the payments that belong to these very lines. With the date
// filter on, a payment made in the period for an older shipment is left out, since the goods line
// has to pass the filter as well as the payment its date.
QList<TPayShipRow> LoadShippedAndPaidGoods(const mrl::db::Database &db, const TJournalFilterInputs &in,
                                           const TPayShipLayout &layout)
{
    payShipCheckInputs(in);
    const mrl::db::Dialect &d = db.dialect();
    mrl::db::Params params;
    const bool dated = in.menu->IsEnabled(QStringLiteral("N66"));
    const TJournalFilter shipped = payShipLineFilter(in, 1, false);
    // Each payment line once, when it pays a line the filter keeps.
    const QString shippedWhere = shipped.sql.whereClause(d, params);
    // Rendered a second time for the subquery, where the bare condition is needed without the
    // WHERE that whereClause puts before it.
    const QString lineFilter = shipped.sql.where.render(d, params);
    // EXISTS counts a payment line once even if several goods lines match it, where a join would
    // repeat its sums. The parentheses keep an OR in the filter from taking in the match that
    // follows. The outer tables have ps_ aliases because the scl_ names inside the subquery would
    // hide equal names outside.
    QString paidWhere = QStringLiteral("EXISTS (SELECT 1 FROM SCL_MOVE scl_move") + shipped.sql.joinText()
        + QStringLiteral(" WHERE ") + (lineFilter.isEmpty() ? QString() : QStringLiteral("(") + lineFilter + QStringLiteral(") AND "))
        + payShipLineMatch(d, QStringLiteral("ps_pmov")) + QStringLiteral(")");
    // Limits the payment itself to the period; the subquery tests the goods line and not the
    // payment's date.
    if (dated)
        paidWhere += QStringLiteral(" AND ")
            + DayRangeCondition(QStringLiteral("ps_plat.DATE_P_POR"), in.values->DateFrom, in.values->DateTo,
                                QStringLiteral("ps_fst"), QStringLiteral("ps_lst"))
                  .render(d, params);
    const QString sql =
        QStringLiteral("SELECT 0, scl_artc.NGROUP_TVR, scl_move.NAME_PREDM, scl_artc.NAME_ARTIC, COALESCE(scl_artc.EDN_V_UPAK, 1),"
                       " SUM(scl_move.KOLC_PREDM), SUM(COALESCE(scl_move.BALL1, 0)), SUM(scl_move.SUM_VALUT)"
                       " FROM SCL_MOVE scl_move")
        + shipped.sql.joinText() + shippedWhere
        + QStringLiteral(" GROUP BY scl_artc.NGROUP_TVR, scl_move.NAME_PREDM, scl_artc.NAME_ARTIC, COALESCE(scl_artc.EDN_V_UPAK, 1)"
                         " UNION ALL SELECT 1, ps_artc.NGROUP_TVR, ps_pmov.NAME_PREDM, ps_artc.NAME_ARTIC,"
                         " COALESCE(ps_artc.EDN_V_UPAK, 1), SUM(COALESCE(ps_pmov.KOLC_PREDM, 0)),"
                         " SUM(COALESCE(ps_pmov.KOLC_PREDM, 0) * COALESCE(ps_artc.BALL1, 0)), SUM(COALESCE(ps_pmov.SUM_VALUT, 0))"
                         " FROM SCL_PMOV ps_pmov"
                         " JOIN SCL_ARTC ps_artc ON ps_pmov.NAME_PREDM = ps_artc.COD_ARTIC AND ps_pmov.ID_SCLAD = ps_artc.ID_SCLAD"
                         " JOIN SCL_PLAT ps_plat ON ps_plat.UNICUM_PLT = ps_pmov.UNICUM_PLT WHERE ")
        + paidWhere
        + QStringLiteral(" GROUP BY ps_artc.NGROUP_TVR, ps_pmov.NAME_PREDM, ps_artc.NAME_ARTIC, COALESCE(ps_artc.EDN_V_UPAK, 1)");
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
    QList<PayShipLine> lines;
    while (q.next()) {
        PayShipLine l;
        l.group = q.value(1).toString();
        l.code = q.value(2).toString();
        l.name = q.value(3).toString();
        // The pack size is part of the grouping, so an article with two sizes arrives as two
        // lines, each divided by its own size, and the fold adds the packs: 12 at 6 and 10 at 5
        // make 4.
        const double perPack = q.value(4).toDouble();
        // The second figure is found in two ways: shipments sum BALL1 of the goods lines, payments
        // multiply the paid quantity by BALL1 of the article.
        const double kol = q.value(5).toDouble(), litr = q.value(6).toDouble(), sum = q.value(7).toDouble();
        l.add.assign(ShCount, 0.0);
        // A shipped row fills cells 0 to 3 and a paid row cells 4 to 7. The others stay 0, so the
        // fold merges the two by adding.
        const int base = q.value(0).toInt() == 0 ? ShKol : ShKolopl;
        l.add[size_t(base)] = kol;
        l.add[size_t(base + 1)] = payShipPacks(kol, perPack);
        l.add[size_t(base + 2)] = litr;
        l.add[size_t(base + 3)] = sum;
        lines.append(l);
    }
    PayShipFold fold;
    fold.valueCount = ShCount;
    fold.layout = layout;
    // Needed for cells 8 to 11, which the loop above leaves at 0.
    fold.derive = payShipShippedDerive;
    return payShipFold(lines, fold);
}

// --- shipped and paid in the period, the balance at its end --------------

namespace {

// The first twelve repeat PayShipShippedValue in order and the rouble values follow. The order
// also matters for the NonGoods row, which uses BlSumRubOpl as a boundary.
enum PayShipBalanceValue { BlKol, BlFas, BlLitr, BlSumval, BlKolopl, BlFasopl, BlLitropl, BlSumvalopl, BlKolnopl, BlFasnopl,
                    BlLitrnopl, BlSumvalnopl, BlSumrub, BlSumRubOpl, BlSumRubNopl, BlSumVozvr, BlSumNNvozvr, BlCount };

} // namespace

// The columns appended have to stay in the order of BlSumrub to BlSumNNvozvr.
QList<TPayShipColumn> ShipmentBalanceColumns()
{
    QList<TPayShipColumn> c = ShippedGoodsColumns();
    c << TPayShipColumn{QStringLiteral("sumrub"), QStringLiteral("Сумма,руб,отгр."), 11}
      << TPayShipColumn{QStringLiteral("SumRubOpl"), QStringLiteral("Сумма,руб,опл."), 11}
      << TPayShipColumn{QStringLiteral("SumRubNopl"), QStringLiteral("Сумма,руб,н/опл."), 11}
      << TPayShipColumn{QStringLiteral("SumVozvr"), QStringLiteral("Возврт,руб"), 11}
      << TPayShipColumn{QStringLiteral("SumNNvozvr"), QStringLiteral("Неоп. и невозвр (руб)"), 0};
    return c;
}

// Joins seven SELECTs, told apart by an indicator: 10 and 11 are shipped and paid in the period, 0
// and 1 the same up to its end, 100 and 101 the two sides of the balance, 2 the returns. The
// unpaid columns look at the period's end and are no difference of the period's own columns:
// shipped 100 and paid 40 earlier, then shipped 50 and paid 70 in the period, leaves 150 - 110 =
// 40.
QList<TPayShipRow> LoadShipmentPaymentBalance(const mrl::db::Database &db, const TJournalFilterInputs &in,
                                              const std::optional<QString> &excludedContract,
                                              const TPayShipLayout &layout)
{
    payShipCheckInputs(in);
    const mrl::db::Dialect &d = db.dialect();
    const IFilterMenu &menu = *in.menu;
    const TOtborValues &v = *in.values;
    mrl::db::Params params;
    // These four serve the CASE texts of parts 100 and 101, which refer to them by name; the
    // conditions of the other parts bring their own values.
    params.insert(QStringLiteral("ps_kind_out"), QStringLiteral("Р"));
    params.insert(QStringLiteral("ps_kind_in"), QStringLiteral("П"));
    params.insert(QStringLiteral("ps_yes"), true);
    params.insert(QStringLiteral("ps_no"), false);
    const TPaymentFilterInputs payIn = payShipPaymentInputs(in);

    // The payments' part tied to no goods, over the period.
    double nonGoodsRub = 0, nonGoodsVal = 0;
    {
        // A map of its own, so that this query binds just the names it contains.
        mrl::db::Params p;
        const mrl::db::SqlFilter pf = BuildPaymentRegisterFilterSQL(payIn, 10, 255, TPaymentPeriod::Period);
        mrl::db::Query q(db, QStringLiteral("SELECT SUM(scl_plat.NOTOVAROST), SUM(scl_plat.NOTOVARVAL) FROM SCL_PLAT scl_plat")
                                 + pf.joinText() + pf.whereClause(d, p));
        q.bindAll(p);
        q.exec();
        if (q.next()) {
            nonGoodsRub = q.value(0).toDouble();
            nonGoodsVal = q.value(1).toDouble();
        }
    }

    const SqlCondition lineContract = payShipContractCondition(d, QStringLiteral("scl_move.CONTRACT_N"), excludedContract);
    // Meant for payPart, which joins scl_artc, the table the group condition names. The query
    // above, on SCL_PLAT, is built without these conditions.
    SqlCondition payExtra = payShipContractCondition(d, QStringLiteral("scl_plat.CONTR_POR"), excludedContract);
    if (menu.IsChecked(QStringLiteral("N44")))
        payExtra.add(TypedTextCondition(QStringLiteral("scl_artc.NGROUP_TVR"), v.GoodsGroup, v.GoodsGroupExact,
                                        QStringLiteral("ps_group")));
    payExtra.add(AddGoodsGroupFilter(menu, v));

    const QString pack = QStringLiteral("COALESCE(scl_artc.EDN_V_UPAK, 1)");
    // Shared by both kinds of part so that the UNION ALL columns line up. The name comes before
    // the code here, unlike in the other two loaders.
    const QString head = QStringLiteral("scl_artc.NGROUP_TVR, scl_artc.NAME_ARTIC, scl_artc.COD_ARTIC, ") + pack;
    // Repeats the pack expression, since a selected column outside an aggregate has to be grouped
    // by.
    const QString groupBy = QStringLiteral(" GROUP BY scl_artc.NGROUP_TVR, scl_artc.COD_ARTIC, scl_artc.NAME_ARTIC, ") + pack;
    // Three measures for goods lines against four for payments, whose fourth is the rouble sum.
    // Hence linePart expects three more columns in rest and payPart two, to come to eleven either
    // way.
    const QString lineMeasures = QStringLiteral("SUM(scl_move.KOLC_PREDM), SUM(COALESCE(scl_move.BALL1, 0)), SUM(scl_move.SUM_VALUT)");
    const QString payMeasures = QStringLiteral("SUM(COALESCE(scl_pmov.KOLC_PREDM, 0)),"
                                               " SUM(COALESCE(scl_pmov.KOLC_PREDM, 0) * COALESCE(scl_artc.BALL1, 0)),"
                                               " SUM(COALESCE(scl_pmov.SUM_VALUT, 0)), SUM(COALESCE(scl_pmov.SUM_PREDM, 0))");
    QStringList parts;
    // Appends one SELECT and binds its values at once. own narrows the part beyond the contract,
    // as the returned mark does for part 2; rest fills the places of roubles, returns and balance.
    auto linePart = [&](int indicator, int docKind, bool upToEnd, const SqlCondition &own, const QString &rest) {
        // A copy, so that own does not pile up in the contract condition the parts share.
        SqlCondition first = lineContract;
        first.add(own);
        const TJournalFilter f = payShipLineFilter(in, docKind, upToEnd, first);
        parts << QStringLiteral("SELECT %1, ").arg(indicator) + head + QStringLiteral(", ") + lineMeasures + QStringLiteral(", ")
                + rest + QStringLiteral(" FROM SCL_MOVE scl_move") + f.sql.joinText() + f.sql.whereClause(d, params) + groupBy;
    };
    // outgoingOnly keeps the payment lines of kind "Р". The balance part turns it off, so that
    // lines of the other kind reach its CASE too.
    auto payPart = [&](int indicator, TPaymentPeriod period, bool outgoingOnly, const QString &rest) {
        SqlCondition extra = payExtra;
        if (outgoingOnly)
            extra.add(SqlCondition::text(QStringLiteral("scl_pmov.TYPDOCM_PR = :ps_pkind"),
                                         {{QStringLiteral("ps_pkind"), QStringLiteral("Р")}}));
        const mrl::db::SqlFilter pf = BuildPaymentRegisterFilterSQL(payIn, 10, 255, period, extra);
        parts << QStringLiteral("SELECT %1, ").arg(indicator) + head + QStringLiteral(", ") + payMeasures + QStringLiteral(", ")
                + rest
                + QStringLiteral(" FROM SCL_PLAT scl_plat JOIN SCL_PMOV scl_pmov ON scl_plat.UNICUM_PLT = scl_pmov.UNICUM_PLT"
                                 " JOIN SCL_ARTC scl_artc ON scl_pmov.NAME_PREDM = scl_artc.COD_ARTIC"
                                 " AND scl_pmov.ID_SCLAD = scl_artc.ID_SCLAD")
                + pf.joinText() + pf.whereClause(d, params) + groupBy;
    };
    const QString zeros = QStringLiteral("0, 0");
    linePart(10, 1, false, {}, QStringLiteral("SUM(scl_move.SUM_PREDM), ") + zeros);
    payPart(11, TPaymentPeriod::Period, true, zeros);
    linePart(0, 1, true, {}, QStringLiteral("SUM(scl_move.SUM_PREDM), ") + zeros);
    payPart(1, TPaymentPeriod::UpToEnd, true, zeros);
    // Shipped less taken back, and refunds paid out less money received.
    linePart(100, 0, true, {},
             QStringLiteral("0, 0, SUM(CASE WHEN scl_move.TYPDOCM_PR = :ps_kind_out AND scl_move.VOZVRAT_PR = :ps_no"
                            " THEN scl_move.SUM_PREDM WHEN scl_move.TYPDOCM_PR = :ps_kind_in AND scl_move.VOZVRAT_PR = :ps_yes"
                            " THEN -scl_move.SUM_PREDM ELSE 0 END)"));
    // Completes part 100: shipped 500, taken back 80, refunded 50 and received 300 give 500 - 80 +
    // 50 - 300 = 170. A payment line whose marks fit neither WHEN adds 0.
    payPart(101, TPaymentPeriod::UpToEnd, false,
            QStringLiteral("0, SUM(CASE WHEN scl_plat.TYPE_POR = :ps_no AND scl_pmov.VOZVRAT_PR = :ps_yes"
                           " THEN scl_pmov.SUM_PREDM WHEN scl_plat.TYPE_POR = :ps_yes AND scl_pmov.VOZVRAT_PR = :ps_no"
                           " THEN -scl_pmov.SUM_PREDM ELSE 0 END)"));
    // Feeds the returns column alone, so its sum stands in the second place of rest.
    linePart(2, 2, false, SqlCondition::text(QStringLiteral("scl_move.VOZVRAT_PR = :ps_ret"), {{QStringLiteral("ps_ret"), true}}),
             QStringLiteral("0, SUM(scl_move.SUM_PREDM), 0"));

    mrl::db::Query q(db, parts.join(QStringLiteral(" UNION ALL ")));
    q.bindAll(params);
    q.exec();
    QList<PayShipLine> lines;
    while (q.next()) {
        const int indicator = q.value(0).toInt();
        PayShipLine l;
        l.group = q.value(1).toString();
        l.name = q.value(2).toString();
        l.code = q.value(3).toString();
        const double perPack = q.value(4).toDouble();
        const double kol = q.value(5).toDouble(), litr = q.value(6).toDouble(), val = q.value(7).toDouble(),
                     rub = q.value(8).toDouble(), returned = q.value(9).toDouble(), balance = q.value(10).toDouble();
        l.add.assign(BlCount, 0.0);
        // Writes a block of four cells beginning at at, and the rouble sum that goes with it but
        // lies outside the block.
        auto put = [&](int at, int rubAt, double sign) {
            l.add[size_t(at)] = sign * kol;
            l.add[size_t(at + 1)] = sign * payShipPacks(kol, perPack);
            l.add[size_t(at + 2)] = sign * litr;
            l.add[size_t(at + 3)] = sign * val;
            l.add[size_t(rubAt)] = sign * rub;
        };
        // A row touches just the cells of its own part and leaves the others 0, so the fold can
        // add up the parts of an article.
        switch (indicator) {
        case 10: put(BlKol, BlSumrub, 1); break;
        case 11: put(BlKolopl, BlSumRubOpl, 1); break;
        case 0: put(BlKolnopl, BlSumRubNopl, 1); break;
        // The minus lets the fold subtract: 150 from part 0 and 110 from part 1 leave 40. An
        // article that has part 1 alone ends below zero.
        case 1: put(BlKolnopl, BlSumRubNopl, -1); break;
        case 2: l.add[BlSumVozvr] = returned; break;
        // Parts 100 and 101 both land here, their signs already set in the SQL, and the fold adds
        // them to one balance.
        default: l.add[BlSumNNvozvr] = balance; break;
        }
        lines.append(l);
    }
    // derive stays unset: the unpaid cells hold signed sums up to the period's end, and
    // differences of the period's columns would overwrite them.
    PayShipFold fold;
    fold.valueCount = BlCount;
    fold.layout = layout;
    QList<TPayShipRow> rows = payShipFold(lines, fold);
    // Without goods the report is the single Empty row, and the payments tied to no goods are not
    // shown.
    if (rows.size() == 1 && rows.first().kind == TPayShipRowKind::Empty)
        return rows;
    // Comes after the grand total and is not included in it.
    TPayShipRow r;
    r.kind = TPayShipRowKind::NonGoods;
    r.tovar = QStringLiteral("НЕТОВАРНЫЕ ОСТАТКИ");
    r.articul = QStringLiteral("ИТОГО");
    // The two paid sums get their figures, the other cells up to BlSumrub a 0, and the three from
    // BlSumRubNopl on stay empty. BlSumvalopl has to be tested before the range, which would make
    // it 0.
    for (int c = 0; c < BlCount; ++c)
        r.values << (c == BlSumvalopl ? QVariant(nonGoodsVal) : c == BlSumRubOpl ? QVariant(nonGoodsRub)
                     : c < BlSumRubOpl                         ? QVariant(0.0)
                                                               : QVariant());
    rows.append(r);
    return rows;
}

} // namespace tvrx
