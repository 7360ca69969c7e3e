/*
 * Builds and runs one of two statements, chosen by the tab: sold lines with the purchase price of
 * their lot, or the lots' balances at a date. LotSalesSql puts the lots' first receipts into a
 * WITH part, joins them to the lines or cards and adds the filter's conditions, collecting the
 * bound values on the way. LoadLotSales then copies each record into a row, inserts the computed
 * cells and appends a totals row. Three orders are tied together by position: the SELECT list, the
 * copying loops and the column lists, so a column added or moved in one has to be changed in all.
 */
#include "tvrx_cs/reports/model/LotSales.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/FilterConditions.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "platform/db/RepeatedCells.h"

namespace tvrx {

namespace {

// A row of the sale tab has a cell for each entry, in this order. SUM_POST and UCH_SUM have no
// column in the SELECT: they are multiplied out while loading, and OPLATA_SCH becomes a mark, so
// 24 selected columns fill 26 cells.
const QList<TLotSalesColumn> kSaleColumns = {
    {"DATE_PREDM", "Дата", true, false},
    {"NAME_PREDM", "Артикул", true, false},
    {"NAME_ARTIC", "Наименование товара", true, false},
    {"PARTIA", "Партия товара", true, false},
    {"SROK", "Срок годн.", false, false},
    {"KOLC_PREDM", "Количество", true, true},
    {"KOLC_OPL", "Колич. опл.", false, true},
    {"EDIN_IZMER", "Ед. изм.", true, false},
    {"VALUT_CENA", "Цена вал", true, true},
    {"SUM_VALUT", "Сумма вал", true, true},
    {"SUMVAL_OPL", "Сумма опл.", false, true},
    {"NALOGVALUT", "Налог вал", false, true},
    {"NAL_PR_VAL", "Налог с продаж вал", false, true},
    {"PRICE_POST", "Цена пост. вал", true, true},
    {"SUM_POST", "Сумма пост. вал", true, true},
    {"UCH_VAL", "Уч. цена вал", true, true},
    {"UCH_SUM", "Себест. вал", true, true},
    {"CENA_VALT", "Розн. цена вал.", true, true},
    {"COD_VALUT", "Валюта", true, false},
    {"ORG_PREDM", "Организ", true, false},
    {"NAME_USER", "Организация (полн)", false, false},
    {"NUMDOCM_PR", "N докум", true, false},
    {"NUMDCM_DOP", "Доп N", true, false},
    {"NACENKA", "Нац %", false, true},
    {"OPLATA_SCH", "О", false, false},
    {"NAME_POST", "Поставщик", false, false},
};

// As above for the balance tab: 12 selected columns fill 14 cells, the two extra being SUM_POST
// and UCH_SUM. The receipt's date and price both come from the lot's first receipt.
const QList<TLotSalesColumn> kRestColumns = {
    {"ARTICUL", "Артикул", true, false},
    {"NAME_ARTIC", "Наименование товара", true, false},
    {"PARTIA", "Партия товара", true, false},
    {"SROK", "Срок годн.", false, false},
    {"OSTATOK_D", "Ост. на дату", true, true},
    {"EDIN_IZMER", "Ед. изм.", true, false},
    {"PRICE_POST", "Цена пост. вал", true, true},
    {"SUM_POST", "Сумма пост. вал", true, true},
    {"DATE_PRIH", "Дата оприход.", true, false},
    {"UCH_VAL", "Уч. цена вал", true, true},
    {"UCH_SUM", "Себест. вал", true, true},
    {"CENA_VALT", "Розн. цена вал.", true, true},
    {"NAME_POST", "Поставщик", true, false},
    {"NAME_SCLAD", "Склад", false, false},
};

// The first incoming line of every lot (earliest date, then lowest price;
// lines without a date after the dated ones, as the earliest date is the
// least of the dates), taken from one sort or grouping of the receipts;
// Before limits it to the lines before the balance date. The lot's texts
// only part the lines, so they compare byte by byte: PostgreSQL's sort of
// every receipt then needs no collation. Not MATERIALIZED: PostgreSQL
// keeps a statement that scans a materialised part in one process, so the
// sold lines, their joins and their sort would not run in parallel;
// inline, each parallel worker takes the lots' prices itself.
QString lotSalesFirstReceipt(const mrl::db::Dialect &d, bool ignoreExpiry, bool before)
{
    // Receipts of every warehouse are taken, whatever the filter says, so a lot moved between
    // warehouses keeps its first price. A lot that is NULL and one that is an empty text are the
    // same lot here. With Before set, the caller has to bind DT_REST.
    const QString receipts = QStringLiteral("SELECT %1 AS NAME_PREDM, %2 AS LOT_CODE, SROK, DATE_PREDM, VALUT_CENA FROM SCL_MOVE"
                                            " WHERE TYPDOCM_PR = :ls_in%3")
                                 .arg(d.bytewise(QStringLiteral("NAME_PREDM")), d.bytewise(QStringLiteral("COALESCE(PARTIA, '')")),
                                      before ? QStringLiteral(" AND DATE_PREDM < :DT_REST") : QString());
    // This key and the join in lotSalesFirstJoin must use the same columns: with SROK in the key
    // but not in the join, a lot with two expiry dates would match twice and double its lines.
    QStringList lot{QStringLiteral("NAME_PREDM"), QStringLiteral("LOT_CODE")};
    if (!ignoreExpiry)
        lot << QStringLiteral("SROK");
    return QStringLiteral("lot_first AS (") + d.leastPairPerKey(receipts, lot, QStringLiteral("DATE_PREDM"), QStringLiteral("VALUT_CENA"))
        + u')';
}

// A left join, so a line or card whose lot has no receipt stays, with an empty purchase price. The
// byte-by-byte form is applied to both texts just as in the receipts, so that the two sides
// compare alike.
QString lotSalesFirstJoin(const mrl::db::Dialect &d, const QString &alias, const QString &article, bool ignoreExpiry)
{
    QString on = QStringLiteral(" LEFT JOIN lot_first ON lot_first.NAME_PREDM = %1 AND lot_first.LOT_CODE = %2")
                     .arg(d.bytewise(article), d.bytewise(QStringLiteral("COALESCE(%1.PARTIA, '')").arg(alias)));
    // A plain = is never true for two NULLs, and lots without an expiry date would lose their
    // price.
    if (!ignoreExpiry)
        on += QStringLiteral(" AND ") + d.nullSafeEquals(QStringLiteral("lot_first.SROK"), alias + QStringLiteral(".SROK"));
    return on;
}

// The filter's conditions on the lines (Sale) or on the lot cards (Rest).
SqlCondition lotSalesConditions(const TJournalFilterInputs &in, const TLotSalesOptions &o)
{
    const IFilterMenu &menu = *in.menu;
    const TOtborValues &v = *in.values;
    const bool sale = o.tab == TLotSalesTab::Sale;
    const QString t = sale ? QStringLiteral("scl_move.") : QStringLiteral("scl_srok.");
    SqlCondition w;
    // The conditions name the aliases scl_move, scl_srok, scl_artc and scl_nakl, so both
    // statements have to keep them.
    if (!in.allWarehouses) {
        QVariantList ids;
        for (const QString &id : in.warehouseIds)
            ids << id.toInt();
        w.add(SqlCondition::in(t + QStringLiteral("ID_SCLAD"), ids, QStringLiteral("ls_sclad")));
    }
    // The period applies to sales alone; the balance tab is ruled by its own date, bound as
    // DT_REST.
    if (sale && menu.IsEnabled(QStringLiteral("N66")))
        w.add(DayRangeCondition(QStringLiteral("scl_move.DATE_PREDM"), v.DateFrom, v.DateTo, QStringLiteral("Fst"),
                                QStringLiteral("Lst")));
    // Sales only, as the balance statement joins no documents and has no organisation to test.
    if (sale && menu.IsChecked(QStringLiteral("N38")))
        w.add(OrganisationCondition(v, QStringLiteral("scl_move.ORG_PREDM"), QStringLiteral("scl_nakl.ORGANIZNKL")));
    if (menu.IsChecked(QStringLiteral("N43"))) {
        const QString column = t + (sale ? QStringLiteral("NAME_PREDM") : QStringLiteral("ARTICUL"));
        const QString code = v.Article.trimmed();
        // Exact wins over prefix when both are set; with neither, the code is looked for anywhere
        // in the article.
        w.add(v.ArticleExact    ? SqlCondition::equals(column, code, QStringLiteral("ls_tovar"))
              : v.ArticlePrefix ? SqlCondition::prefix(column, code, QStringLiteral("ls_tovar"))
                                : SqlCondition::contains(column, code, QStringLiteral("ls_tovar")));
    }
    if (menu.IsChecked(QStringLiteral("NSelPartia"))) {
        const QString lot = v.Lot.trimmed();
        // With the filter on, an empty lot is a request of its own: it finds the lines that have
        // no lot, whether NULL or an empty text.
        w.add(lot.isEmpty() ? SqlCondition::text(QStringLiteral("COALESCE(%1PARTIA, '') = ''").arg(t))
                            : TypedTextCondition(t + QStringLiteral("PARTIA"), lot, v.LotExact, QStringLiteral("ls_partia")));
    }
    if (menu.IsChecked(QStringLiteral("NSelSrokGodn")))
        w.add(DayRangeCondition(t + QStringLiteral("SROK"), v.ExpiryFrom, v.ExpiryTo, QStringLiteral("FstGodn"),
                                QStringLiteral("LstGodn")));
    if (menu.IsChecked(QStringLiteral("NPostav")))
        w.add(TypedTextCondition(QStringLiteral("scl_artc.DOP2_ARTIC"), v.Supplier, v.SupplierExact, QStringLiteral("ls_postav")));
    if (menu.IsChecked(QStringLiteral("N44")))
        w.add(TypedTextCondition(QStringLiteral("scl_artc.NGROUP_TVR"), v.GoodsGroup, v.GoodsGroupExact,
                                 QStringLiteral("ls_grtovar")));
    w.add(AddGoodsGroupFilter(menu, v));
    if (sale && o.paidOnly)
        w.add(SqlCondition::equals(QStringLiteral("scl_move.OPLATA_SCH"), true, QStringLiteral("ls_paid")));
    return w;
}

// An unknown price gives an empty cell, not 0, so a lot without a receipt is told apart from one
// received free. An empty quantity counts as 0: 2.5 by 4 is 10, 2.5 by nothing is 0.
QVariant lotSalesProduct(const QVariant &price, const QVariant &qty)
{
    return price.isNull() ? QVariant() : QVariant(price.toDouble() * qty.toDouble());
}

} // namespace

const QList<TLotSalesColumn> &LotSalesColumns(TLotSalesTab tab)
{
    return tab == TLotSalesTab::Sale ? kSaleColumns : kRestColumns;
}

// Compares the text of the names, not the pointers, and gives -1 for a name the tab lacks. The
// totals row uses the result as an index directly, so the names it asks for must stay in the
// lists.
int LotSalesColumn(TLotSalesTab tab, const char *field)
{
    const QList<TLotSalesColumn> &columns = LotSalesColumns(tab);
    for (int i = 0; i < columns.size(); ++i)
        if (qstrcmp(columns[i].field, field) == 0)
            return i;
    return -1;
}

TReportSql LotSalesSql(const mrl::db::Dialect &d, const TJournalFilterInputs &in, const TLotSalesOptions &o)
{
    if (!in.menu || !in.values)
        throw mrl::InternalError(QStringLiteral("Анализу продаж по партиям не заданы отборы"));
    TReportSql q;
    q.params.insert(QStringLiteral("ls_in"), QStringLiteral("П"));
    // Finds the card of the sold line's lot, whose N4 is the accounting price shown. Expiry is
    // compared here even when IgnoreExpiry is set; that option affects only the search for the
    // first receipt.
    const QString lotCard = QStringLiteral(" AND COALESCE(scl_srok.PARTIA, '') = COALESCE(scl_move.PARTIA, '') AND ")
        + d.nullSafeEquals(QStringLiteral("scl_srok.SROK"), QStringLiteral("scl_move.SROK"));
    if (o.tab == TLotSalesTab::Sale) {
        q.params.insert(QStringLiteral("ls_out"), QStringLiteral("Р"));
        // A price of 0 drops the line, and so does an empty one, since NULL <> 0 is not true.
        // Databases differ in where they sort NULL, so the CASE puts lines without expiry first on
        // each of them; RECNO settles the order of otherwise equal lines.
        q.sql = QStringLiteral("WITH ") + lotSalesFirstReceipt(d, o.ignoreExpiry, false)
            + QStringLiteral(
                  " SELECT scl_move.DATE_PREDM, scl_move.NAME_PREDM, scl_artc.NAME_ARTIC, scl_move.PARTIA, scl_move.SROK,"
                  " scl_move.KOLC_PREDM, scl_move.KOLC_OPL, scl_artc.EDIN_IZMER, scl_move.VALUT_CENA, scl_move.SUM_VALUT,"
                  " scl_move.SUMVAL_OPL, scl_move.NALOGVALUT, scl_move.NAL_PR_VAL, lot_first.VALUT_CENA, scl_srok.N4,"
                  " scl_artc.CENA_VALT, scl_move.COD_VALUT, scl_move.ORG_PREDM, _partner.NAME_USER, scl_move.NUMDOCM_PR,"
                  " scl_move.NUMDCM_DOP, scl_move.NACENKA, scl_move.OPLATA_SCH, scl_artc.DOP2_ARTIC"
                  " FROM SCL_MOVE scl_move"
                  " JOIN SCL_ARTC scl_artc ON scl_artc.COD_ARTIC = scl_move.NAME_PREDM AND scl_artc.ID_SCLAD = scl_move.ID_SCLAD"
                  " JOIN SCL_NAKL scl_nakl ON scl_nakl.UNICUM_NUM = scl_move.UNICUM_NUM"
                  " LEFT JOIN _PARTNER _partner ON _partner.N_USER = scl_move.ORG_PREDM"
                  " LEFT JOIN SCL_SROK scl_srok ON scl_srok.ARTICUL = scl_move.NAME_PREDM AND scl_srok.ID_SCLAD = scl_move.ID_SCLAD")
            + lotCard + lotSalesFirstJoin(d, QStringLiteral("scl_move"), QStringLiteral("scl_move.NAME_PREDM"), o.ignoreExpiry)
            + QStringLiteral(" WHERE scl_move.TYPDOCM_PR = :ls_out AND scl_move.VALUT_CENA <> 0")
            + lotSalesConditions(in, o).andClause(d, q.params)
            + QStringLiteral(" ORDER BY scl_move.DATE_PREDM, scl_move.ID_SCLAD, scl_move.NAME_PREDM, COALESCE(scl_move.PARTIA, ''),"
                             " CASE WHEN scl_move.SROK IS NULL THEN 0 ELSE 1 END, scl_move.SROK, scl_move.RECNO");
        return q;
    }
    q.params.insert(QStringLiteral("ls_out"), QStringLiteral("Р"));
    // Movements are taken strictly before this moment, so the balance is that of the start of the
    // day: for 10 May the lines of 9 May count and those of 10 May do not. An invalid date means
    // today.
    q.params.insert(QStringLiteral("DT_REST"), StartOfDay(o.restDate.isValid() ? o.restDate : QDate::currentDate()));
    // An opening 10 with 5 received and 8 issued gives 7. A lot that has not moved finds no row in
    // lot_moved and keeps its opening quantity. The expression is a string because WHERE cannot
    // use a name given in the SELECT list and has to repeat it.
    const QString balance = QStringLiteral("(COALESCE(scl_srok.OSTATOK_NEWPERIOD, 0) + COALESCE(lot_moved.QTY, 0))");
    // The filter's conditions choose among the cards and do not reach into lot_moved, so a card
    // that is shown has its full balance. Only a balance of 0 is left out; negative ones are
    // listed.
    q.sql = QStringLiteral("WITH ") + lotSalesFirstReceipt(d, o.ignoreExpiry, true)
        + QStringLiteral(
              ", lot_moved AS (SELECT ID_SCLAD, NAME_PREDM, COALESCE(PARTIA, '') AS LOT_CODE, SROK,"
              " SUM(CASE WHEN TYPDOCM_PR = :ls_in THEN KOLC_PREDM ELSE -KOLC_PREDM END) AS QTY FROM SCL_MOVE"
              " WHERE TYPDOCM_PR IN (:ls_in, :ls_out) AND DATE_PREDM < :DT_REST"
              " GROUP BY ID_SCLAD, NAME_PREDM, COALESCE(PARTIA, ''), SROK)"
              " SELECT scl_srok.ARTICUL, scl_artc.NAME_ARTIC, scl_srok.PARTIA, scl_srok.SROK, ")
        + balance
        + QStringLiteral(", scl_artc.EDIN_IZMER, lot_first.VALUT_CENA, lot_first.DATE_PREDM, scl_srok.N4, scl_artc.CENA_VALT,"
                         " scl_artc.DOP2_ARTIC, sclad_r.NAME_SCLAD"
                         " FROM SCL_SROK scl_srok"
                         " JOIN SCL_ARTC scl_artc ON scl_artc.COD_ARTIC = scl_srok.ARTICUL AND scl_artc.ID_SCLAD = scl_srok.ID_SCLAD"
                         " LEFT JOIN SCLAD_R sclad_r ON sclad_r.ID_SCLAD = scl_srok.ID_SCLAD"
                         " LEFT JOIN lot_moved ON lot_moved.ID_SCLAD = scl_srok.ID_SCLAD AND lot_moved.NAME_PREDM = scl_srok.ARTICUL"
                         " AND lot_moved.LOT_CODE = COALESCE(scl_srok.PARTIA, '') AND ")
        + d.nullSafeEquals(QStringLiteral("lot_moved.SROK"), QStringLiteral("scl_srok.SROK"))
        + lotSalesFirstJoin(d, QStringLiteral("scl_srok"), QStringLiteral("scl_srok.ARTICUL"), o.ignoreExpiry)
        + QStringLiteral(" WHERE ") + balance + QStringLiteral(" <> 0") + lotSalesConditions(in, o).andClause(d, q.params)
        + QStringLiteral(" ORDER BY scl_srok.ID_SCLAD, scl_artc.NGROUP_TVR, scl_artc.NGROUP_TV2, scl_artc.NGROUP_TV3,"
                         " scl_artc.NGROUP_TV4, scl_artc.NGROUP_TV5, scl_artc.NGROUP_TV6, scl_srok.ARTICUL, COALESCE(scl_srok.PARTIA, ''),"
                         " CASE WHEN scl_srok.SROK IS NULL THEN 0 ELSE 1 END, scl_srok.SROK");
    return q;
}

QList<QVariantList> LoadLotSales(const mrl::db::Database &db, const TJournalFilterInputs &in, const TLotSalesOptions &o)
{
    mrl::db::Query query = RunReportSql(db, LotSalesSql(db.dialect(), in, o));
    QList<QVariantList> rows;
    const int width = int(LotSalesColumns(o.tab).size());
    double supplierTotal = 0, costTotal = 0, saleTotal = 0, paidTotal = 0;
    const auto add = [](double &total, const QVariant &v) { total += v.toDouble(); };
    // Lines of one document or article repeat their texts: those cells of
    // "Продажа" share the row before's value instead of a new copy.
    mrl::db::RepeatedCells cells(query, 24);
    while (cells.next()) {
        QVariantList r;
        r.reserve(width);
        if (o.tab == TLotSalesTab::Sale) {
            const auto cell = [&](int column) { r << cells.value(column); };
            // Selected columns 0 to 13 land in cells of the same number. After that each computed
            // cell shifts the rest: column 14 goes to cell 15, columns 15 to 21 to cells 17 to 23,
            // and column 23 to cell 25.
            for (int i = 0; i < 14; ++i)
                cell(i);
            const QVariant qty = r.at(5);
            // Supplier sum: cell 13 is the price of the lot's first receipt, so its place in the
            // SELECT must not change.
            r << lotSalesProduct(r.at(13), qty);
            cell(14);
            r << lotSalesProduct(r.at(15), qty);
            for (int i = 15; i < 22; ++i)
                cell(i);
            // "+" paid, "Ч" paid in part.
            const double paid = query.number(6);
            // The paid flag decides first, whatever the quantities. Without it, 4 paid of 10 gives
            // "Ч", while 0 or the full 10 leave the cell empty.
            r << (query.boolean(22) ? QStringLiteral("+")
                  : paid > 0 && paid < qty.toDouble() ? QStringLiteral("Ч")
                                                      : QString());
            cell(23);
            // Cells 9, 10, 14 and 16 are SUM_VALUT, SUMVAL_OPL, SUM_POST and UCH_SUM. An empty
            // cell adds 0, so a line without a supplier price still counts in the sale total but
            // adds nothing to the supplier total.
            add(saleTotal, r[9]);
            add(paidTotal, r[10]);
            add(supplierTotal, r[14]);
            add(costTotal, r[16]);
        } else {
            // Columns 0 to 6 are copied as they are, column 4 being the balance that both products
            // are multiplied by.
            for (int i = 0; i < 7; ++i)
                r << query.value(i);
            const QVariant qty = query.value(4);
            r << lotSalesProduct(query.value(6), qty) << query.value(7) << query.value(8)
              << lotSalesProduct(query.value(8), qty);
            for (int i = 9; i < 12; ++i)
                r << query.value(i);
            add(supplierTotal, r[7]);
            add(costTotal, r[10]);
        }
        rows.append(r);
    }
    // Starts as a full row of empty cells, so the totals land under their columns and the rest
    // stay blank. It is appended even when nothing was found; callers get at least this row, and
    // it is the last.
    QVariantList total(width);
    total[LotSalesColumn(o.tab, "NAME_ARTIC")] = QStringLiteral("ИТОГО:");
    total[LotSalesColumn(o.tab, "SUM_POST")] = supplierTotal;
    total[LotSalesColumn(o.tab, "UCH_SUM")] = costTotal;
    if (o.tab == TLotSalesTab::Sale) {
        total[LotSalesColumn(o.tab, "SUM_VALUT")] = saleTotal;
        total[LotSalesColumn(o.tab, "SUMVAL_OPL")] = paidTotal;
    }
    rows.append(total);
    return rows;
}

} // namespace tvrx
