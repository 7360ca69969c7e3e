/*
 * Turns one TLotsQueryInput into the SQL, captions and totals for goods lots, which are SCL_SROK
 * rows joined to their SCL_ARTC goods. LotsCondition is the shared core: the list, the movement
 * sums, the zero-lot search and the totals all render it, so they agree on which lots are meant
 * except where TLotsUse makes a difference. Movement sums come from a separate query and are keyed
 * by LotKeyText, so they can be matched to listed lots. Nothing is cached here: each function
 * works from its arguments and the database handle it is given. Notes and removals are written
 * through stored procedures that receive a lot as article, warehouse, lot code and expiry day.
 */
#include "tvrx_cs/goodscard/model/LotsReference.h"

#include "tvrx_cs/core/model/NumberFormats.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <cmath>

namespace tvrx {

using mrl::db::SqlCondition;

namespace {

// A no-break space splits PPRIM into the note before it and the declaration after it. Only the
// first one counts as the split.
const QChar kLotNoteSeparator(0x00A0);
// Limit for the whole PPRIM text: note, separator and declaration together. LotNoteTooLongText
// spells the same number out in its message, so the two must change together.
constexpr int kLotNoteMax = 254;

// Index k is the level in filter.groups and also picks the caption below, so both arrays must keep
// the same order. The numbers differ by one: level 1 is column NGROUP_TV2 but caption "гр1".
const char *const kLotGroupColumns[6] = {"A.NGROUP_TVR", "A.NGROUP_TV2", "A.NGROUP_TV3",
                                         "A.NGROUP_TV4", "A.NGROUP_TV5", "A.NGROUP_TV6"};
const char *const kLotGroupCaptions[6] = {",гр=", ",гр1=", ",гр2=", ",гр3=", ",гр4=", ",гр5="};
// Shares its index with extraOn, extraValues and extraCaptions, and with the index argument of
// LotExtraFieldValues. The names are pasted into SQL text, so they must remain fixed column names.
const char *const kLotExtraColumns[3] = {"S.S50P", "S.S75P", "S.S100P"};

// The inner join drops a lot whose article has no SCL_ARTC row in the same warehouse, and does so
// alike in each query built on it. LotsCondition relies on the aliases S and A.
const QString kLotsFrom = QStringLiteral(" FROM SCL_SROK S JOIN SCL_ARTC A ON A.COD_ARTIC = S.ARTICUL"
                                         " AND A.ID_SCLAD = S.ID_SCLAD");

SqlCondition textTest(const QString &expr, const QString &value, bool exact, const QString &param)
{
    return exact ? SqlCondition::equals(expr, value, param) : SqlCondition::contains(expr, value, param);
}

QVariantList warehouseValues(const QList<int> &ids)
{
    QVariantList values;
    for (int id : ids)
        values << id;
    return values;
}

// Trims as LotsCondition does, so the caption shows the value that is really searched for.
QString quoted(const QString &value)
{
    return QLatin1Char('"') + value.trimmed() + QLatin1Char('"');
}

} // namespace

// The position of an entry is the sortIndex that LotsListSql switches on, so reordering or
// inserting entries means changing that switch too.
QStringList LotSortEntries()
{
    return {QStringLiteral("артикул,партия"),    QStringLiteral("артикул,срок"),
            QStringLiteral("артикул,остаток"),   QStringLiteral("поставщ.,артикул"),
            QStringLiteral("откуда узнал(автогенерация партий)"), QStringLiteral("Наименование товара")};
}

// Each filter that is switched on narrows the result by its own test; a group level has no switch
// and counts as on when its text is not blank. With all warehouses and no filter the condition is
// empty, which is why callers check the rendered text before writing WHERE.
SqlCondition LotsCondition(const TLotsQueryInput &in, TLotsUse use)
{
    const TLotFilterValues &f = in.filter;
    SqlCondition where;
    if (!in.allWarehouses)
        where.add(SqlCondition::in(QStringLiteral("S.ID_SCLAD"), warehouseValues(in.warehouses), QStringLiteral("sclad")));
    for (int k = 0; k < 6; ++k)
        if (!f.groups[k].trimmed().isEmpty())
            where.add(SqlCondition::equals(QString::fromLatin1(kLotGroupColumns[k]), f.groups[k].trimmed(),
                                           QStringLiteral("grp")));
    if (in.supplierOn)
        where.add(textTest(QStringLiteral("A.DOP2_ARTIC"), f.supplier.trimmed(), f.supplierExact, QStringLiteral("post")));
    if (in.lotOn)
        where.add(textTest(QStringLiteral("S.PARTIA"), f.lot.trimmed(), f.lotExact, QStringLiteral("part")));
    // The list leaves this test out when it was opened for a group, while the totals still apply
    // it. LotsCaption follows the list.
    if (in.supplierLotOn && (use == TLotsUse::Totals || !in.openedForGroup))
        where.add(textTest(QStringLiteral("S.PARTIA"), f.supplierLot.trimmed(), f.supplierLotExact,
                           QStringLiteral("partpost")));
    if (in.articleOn)
        where.add(textTest(QStringLiteral("S.ARTICUL"), f.article.trimmed(), f.articleExact, QStringLiteral("art")));
    for (int k = 0; k < 3; ++k)
        if (in.extraOn[k])
            where.add(SqlCondition::contains(QString::fromLatin1(kLotExtraColumns[k]), in.extraValues[k],
                                             QStringLiteral("extra")));
    if (in.goodsTypeOn) {
        // A NULL TIP_TOVR makes the test unknown in SQL, and negating unknown is still unknown, so
        // the negated test alone would lose those goods.
        const SqlCondition type = textTest(QStringLiteral("A.TIP_TOVR"), f.goodsType.trimmed(), f.goodsTypeExact,
                                           QStringLiteral("tip"));
        // Goods without a type are never of the type excepted.
        where.add(f.goodsTypeExcept
                      ? SqlCondition::anyOf({SqlCondition::negate(type), SqlCondition::text(QStringLiteral("A.TIP_TOVR IS NULL"))})
                      : type);
    }
    // The upper bound is the start of the day after expiryTo: a filter up to the 30th tests for
    // less than the 31st, so a SROK with a time of day on the 30th still passes. Lots with a NULL
    // SROK fail both comparisons and drop out.
    if (in.expiryOn) {
        where.add(SqlCondition::compare(QStringLiteral("S.SROK"), SqlCondition::Comparison::GreaterOrEqual,
                                        f.expiryFrom, QStringLiteral("srok1")));
        where.add(SqlCondition::compare(QStringLiteral("S.SROK"), SqlCondition::Comparison::Less,
                                        f.expiryTo.addDays(1), QStringLiteral("srok2")));
    }
    // A NULL OSTATOK fails both comparisons, so such lots disappear once this filter is on,
    // although LotTotals otherwise counts them with a stock of 0.
    if (in.stockOn) {
        where.add(SqlCondition::compare(QStringLiteral("S.OSTATOK"), SqlCondition::Comparison::GreaterOrEqual,
                                        f.stockFrom, QStringLiteral("ost1")));
        where.add(SqlCondition::compare(QStringLiteral("S.OSTATOK"), SqlCondition::Comparison::LessOrEqual,
                                        f.stockTo, QStringLiteral("ost2")));
    }
    // Only the List use is limited by price, so LotTotals also covers lots outside the range.
    // Movement sums and ShownZeroLots use List and do respect it.
    if (in.priceOn && use == TLotsUse::List) {
        where.add(SqlCondition::compare(QStringLiteral("S.N10"), SqlCondition::Comparison::GreaterOrEqual,
                                        in.priceFrom, QStringLiteral("price1")));
        where.add(SqlCondition::compare(QStringLiteral("S.N10"), SqlCondition::Comparison::LessOrEqual,
                                        in.priceTo, QStringLiteral("price2")));
    }
    return where;
}

QString LotsCaption(const TLotsQueryInput &in)
{
    const TLotFilterValues &f = in.filter;
    QString c = QStringLiteral("Партии товаров");
    for (int k = 0; k < 6; ++k)
        if (!f.groups[k].trimmed().isEmpty())
            c += QString::fromUtf8(kLotGroupCaptions[k]) + quoted(f.groups[k]);
    // The "=" marks an exact match: lot "A1" gives ,парт.="A1" when exact and ,парт."A1" when a
    // part of the text is enough.
    auto text = [&c](const char *caption, bool exact, const QString &value) {
        c += QString::fromUtf8(caption) + (exact ? QStringLiteral("=") : QString()) + quoted(value);
    };
    if (in.supplierOn)
        text(",постав.", f.supplierExact, f.supplier);
    if (in.lotOn)
        text(",парт.", f.lotExact, f.lot);
    if (in.supplierLotOn && !in.openedForGroup)
        text(",парт.пост.", f.supplierLotExact, f.supplierLot);
    if (in.articleOn)
        text(",артикул", f.articleExact, f.article);
    // Only the caption of the extra column appears here, not the value searched for.
    for (int k = 0; k < 3; ++k)
        if (in.extraOn[k])
            c += QLatin1Char(',') + in.extraCaptions[k];
    if (in.goodsTypeOn)
        c += QStringLiteral(", назначение товара ") + (f.goodsTypeExact ? QStringLiteral("=") : QString())
             + (f.goodsTypeExcept ? QStringLiteral("кроме") : QString()) + quoted(f.goodsType);
    // Shows expiryTo itself, not the following day used in the condition, since the text already
    // says "<=".
    if (in.expiryOn)
        c += QLatin1Char(',') + f.expiryFrom.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("<=СрокГодн<=")
             + f.expiryTo.toString(QStringLiteral("dd.MM.yyyy"));
    if (in.stockOn)
        c += QLatin1Char(',') + FormatQty(0, 255, f.stockFrom) + QStringLiteral("<Остаток<=") + FormatQty(0, 255, f.stockTo);
    if (in.priceOn)
        c += QLatin1Char(',') + FormatSum(0, 255, in.priceFrom) + QStringLiteral("<Цена<=") + FormatSum(0, 255, in.priceTo);
    return c;
}

QString LotsListSql(const mrl::db::Dialect &dialect, const TLotsQueryInput &in, mrl::db::Params &params)
{
    // ARTC_COUNTRY is selected in both cases, as NULL without the country join, so the result
    // keeps the same columns in the same places. The left join keeps lots that have no SCL_CODE
    // row, but a lot with several matching codes is listed once per code. NULL never equals NULL
    // in SQL, hence COALESCE for the lot code and the separate IS NULL test for the expiry.
    QString sql = QStringLiteral(
        "SELECT S.ARTICUL, A.NAME_ARTIC, S.PARTIA, S.SROK, S.OSTATOK, A.EDN_V_UPAK, S.ID_SCLAD, S.N3, S.N4, S.N9,"
        " S.N10, S.PPRIM, S.N1, S.N2, S.N7, S.N8, S.OSTATOK_NEWPERIOD, C.BARCODE, C.CODE, S.N5, S.N6,"
        " S.S50P, S.S75P, S.S100P, A.CENA_VALT, A.RAZM_IZMER, A.EDIN_IZMER, S.PPRIM AS SERTIF, S.PPRIM AS TAMOGDECL")
        + (in.countryOn ? QStringLiteral(", AA.COUNTRY AS ARTC_COUNTRY") : QStringLiteral(", NULL AS ARTC_COUNTRY"))
        + kLotsFrom
        + QStringLiteral(" LEFT JOIN SCL_CODE C ON C.ARTIC = S.ARTICUL AND COALESCE(C.PARTIA, '') = COALESCE(S.PARTIA, '')"
                         " AND (C.SROK = S.SROK OR (C.SROK IS NULL AND S.SROK IS NULL))");
    if (in.countryOn)
        sql += QStringLiteral(" LEFT JOIN ALL_ARTC AA ON AA.COD_ARTIC = S.ARTICUL");
    // Rendering also fills params with the values behind the placeholders, so the returned text
    // must be run with this same params object.
    const QString where = LotsCondition(in, TLotsUse::List).render(dialect, params);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    // Cases follow the positions in LotSortEntries; entry 0 and any unknown index take the default
    // order by article and lot.
    switch (in.sortIndex) {
    case 1: sql += QStringLiteral(" ORDER BY S.ARTICUL, S.SROK"); break;
    case 2: sql += QStringLiteral(" ORDER BY S.ARTICUL, S.OSTATOK"); break;
    case 3: sql += QStringLiteral(" ORDER BY A.DOP2_ARTIC, S.ARTICUL"); break;
    // For a lot "A7+B12" the sort text is "B12": the + 1 steps past the plus sign, and at most 20
    // characters are compared before the article decides.
    case 4:
        // What follows the first "+" of a generated lot: where the goods came from.
        sql += QStringLiteral(" ORDER BY ")
               + dialect.substring(QStringLiteral("S.PARTIA"),
                                   dialect.position(QStringLiteral("'+'"), QStringLiteral("S.PARTIA")) + QStringLiteral(" + 1"),
                                   QStringLiteral("20"))
               + QStringLiteral(", S.ARTICUL");
        break;
    case 5: sql += QStringLiteral(" ORDER BY A.NAME_ARTIC"); break;
    default: sql += QStringLiteral(" ORDER BY S.ARTICUL, S.PARTIA"); break;
    }
    return sql;
}

// Brings an expiry to a plain day whichever type the database driver returns. Text is read from
// its first ten characters as yyyy-MM-dd, so a time after them is ignored. Null and unreadable
// values both give an invalid QDate, which callers treat as no expiry.
QDate LotDay(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate: return value.toDate();
    case QMetaType::QDateTime: return value.toDateTime().date();
    default: return QDate::fromString(value.toString().left(10), Qt::ISODate);
    }
}

// Both sides of a match must build their key here. The U+001F separators keep the parts apart:
// article "A1" in warehouse 2 and article "A" in warehouse 12 would otherwise both read "A12". A
// null lot and an empty one give the same key, the time of day does not count, and a lot without a
// valid expiry ends at the last separator.
QString LotKeyText(const QString &article, int warehouse, const QVariant &lot, const QVariant &expiry)
{
    // Made twice for every listed lot: one string, the day as its number
    // (a date's text cost more than the rest of the key).
    const QDate day = LotDay(expiry);
    const QString code = lot.toString();
    QString key;
    // 24 covers the three separators, a warehouse id of up to 11 characters and a seven-digit day
    // number, so the appends need no reallocation.
    key.reserve(article.size() + code.size() + 24);
    key.append(article).append(QChar(0x1F)).append(QString::number(warehouse)).append(QChar(0x1F)).append(code).append(QChar(0x1F));
    if (day.isValid())
        key.append(QString::number(day.toJulianDay()));
    return key;
}

// These names cannot be matched to the columns of LotMovementSumsSql by position, because the
// three OplProdannoe names have no sum there. REZERV, for example, is entry 10 here but column 12
// in that query.
QStringList LotMovementFields()
{
    return {QStringLiteral("ball1"),        QStringLiteral("ball2"),           QStringLiteral("ball3"),
            QStringLiteral("ball4"),        QStringLiteral("OplPostavKol"),    QStringLiteral("OplPostav"),
            QStringLiteral("ProdanoKol"),   QStringLiteral("Prodano"),         QStringLiteral("OplProdannoeKol"),
            QStringLiteral("OplProdannoe"), QStringLiteral("REZERV"),          QStringLiteral("OPLREZERV"),
            QStringLiteral("OplPostavVal"), QStringLiteral("ProdanoVal"),      QStringLiteral("OplProdannoeVal")};
}

// Gives one row for each lot that has at least one movement with a nonzero quantity; other lots
// are absent from the result. The filter is applied in the inner query of lots, and the movements
// are joined to what it leaves.
QString LotMovementSumsSql(const mrl::db::Dialect &d, const TLotsQueryInput &in, mrl::db::Params &params)
{
    params.insert(QStringLiteral("mv_in"), QStringLiteral("П"));
    params.insert(QStringLiteral("mv_out"), QStringLiteral("Р"));
    params.insert(QStringLiteral("mv_bill"), QStringLiteral("С"));
    // Limits a sum to movements in the lot's own warehouse. The balances and both reserve sums use
    // it; the paid and sold sums do not, so the same lot held in two warehouses gets the same paid
    // and sold figures on both rows, and adding them up would count them twice.
    const QString here = QStringLiteral("M.ID_SCLAD = L.ID_SCLAD");
    // ELSE 0 and COALESCE keep each sum a number even when no movement of the group meets the
    // condition or the value is NULL.
    auto sum = [](const QString &when, const QString &value) {
        return QStringLiteral("SUM(CASE WHEN %1 THEN COALESCE(%2, 0) ELSE 0 END)").arg(when, value);
    };
    QStringList columns;
    // Each balance is incoming minus outgoing: 10 and 4 in with 3 out gives 11.
    for (int b = 1; b <= 4; ++b) {
        const QString ball = QStringLiteral("M.BALL%1").arg(b);
        columns << sum(here + QStringLiteral(" AND M.TYPDOCM_PR = :mv_in"), ball) + QStringLiteral(" - ")
                       + sum(here + QStringLiteral(" AND M.TYPDOCM_PR = :mv_out"), ball);
    }
    // The paid part of a movement's sum: 100 for 10 pieces of which 4 are paid gives 100 * 4 / 10
    // = 40. The join excludes movements with a zero KOLC_PREDM, which would otherwise be a
    // division by zero.
    const QString share = QStringLiteral("%1 * M.KOLC_OPL / M.KOLC_PREDM");
    columns << sum(QStringLiteral("M.TYPDOCM_PR = :mv_in"), QStringLiteral("M.KOLC_OPL"))
            << sum(QStringLiteral("M.TYPDOCM_PR = :mv_in"), QStringLiteral("M.SUM_OPL"))
            << sum(QStringLiteral("M.TYPDOCM_PR = :mv_out"), QStringLiteral("M.KOLC_OPL"))
            << sum(QStringLiteral("M.TYPDOCM_PR = :mv_out"), share.arg(QStringLiteral("M.SUM_UCHET")))
            << sum(here + QStringLiteral(" AND M.TYPDOCM_PR = :mv_bill AND M.STND_UCHET = ") + d.boolLiteral(true),
                   QStringLiteral("M.KOLC_PREDM"))
            << sum(here + QStringLiteral(" AND M.TYPDOCM_PR = :mv_bill AND M.STND_UCHET = ") + d.boolLiteral(true),
                   QStringLiteral("M.KOLC_OPL"))
            << sum(QStringLiteral("M.TYPDOCM_PR = :mv_in"), QStringLiteral("M.SUMVAL_OPL"))
            << sum(QStringLiteral("M.TYPDOCM_PR = :mv_out"), share.arg(QStringLiteral("M.SUM_UCVAL")));
    // DISTINCT matters because a lot repeated in this subquery would join each of its movements
    // again and multiply the sums.
    QString lots = QStringLiteral("SELECT DISTINCT S.ARTICUL, S.ID_SCLAD, S.PARTIA, S.SROK") + kLotsFrom;
    const QString where = LotsCondition(in, TLotsUse::List).render(d, params);
    if (!where.isEmpty())
        lots += QStringLiteral(" WHERE ") + where;
    return QStringLiteral("SELECT L.ARTICUL, L.ID_SCLAD, L.PARTIA, L.SROK, %1 FROM (%2) L"
                       " JOIN SCL_MOVE M ON M.NAME_PREDM = L.ARTICUL AND COALESCE(M.PARTIA, '') = COALESCE(L.PARTIA, '')"
                       " AND M.KOLC_PREDM <> 0 AND (M.SROK = L.SROK OR (M.SROK IS NULL AND L.SROK IS NULL))"
                       " GROUP BY L.ARTICUL, L.ID_SCLAD, L.PARTIA, L.SROK")
        .arg(columns.join(QStringLiteral(", ")), lots);
}

// A listed lot that is missing from the returned hash had no movement to count, so a lookup has to
// allow for that.
QHash<QString, TLotMovement> LotMovementSums(mrl::db::Database db, const TLotsQueryInput &in)
{
    mrl::db::Params params;
    const QString sql = LotMovementSumsSql(db.dialect(), in, params);
    mrl::db::Query q(db);
    q.exec(sql, params);
    QHash<QString, TLotMovement> sums;
    while (q.next()) {
        TLotMovement m;
        // Columns are read by position: 0 to 3 identify the lot, 4 to 7 are the balances and 8 to
        // 15 the remaining sums in the order LotMovementSumsSql adds them. A column added or moved
        // there must be followed here.
        for (int b = 0; b < 4; ++b)
            m.balls[b] = q.number(4 + b);
        m.paidIncomingQty = q.number(8);
        m.paidIncoming = q.number(9);
        m.soldQty = q.number(10);
        m.sold = q.number(11);
        m.reserve = q.number(12);
        m.paidReserve = q.number(13);
        m.paidIncomingCur = q.number(14);
        m.soldCur = q.number(15);
        sums.insert(LotKeyText(q.text(0), int(q.integer(1)), q.value(2), q.value(3)), m);
    }
    return sums;
}

// Sums in the database over the Totals condition, without the barcode join of the list, so a lot
// with several codes is counted once. COALESCE turns an empty stock or price into 0 for that lot:
// a stock of 5 at N10 = 12 adds 60 to the retail sum, and an empty N10 adds 0.
TLotTotals LotTotals(mrl::db::Database db, const TLotsQueryInput &in)
{
    mrl::db::Params params;
    QString sql = QStringLiteral("SELECT COUNT(*), SUM(COALESCE(S.OSTATOK, 0)), SUM(COALESCE(S.OSTATOK, 0) * COALESCE(S.N10, 0)),"
                                 " SUM(COALESCE(S.OSTATOK, 0) * COALESCE(S.N3, 0)),"
                                 " SUM(COALESCE(S.OSTATOK, 0) * COALESCE(A.CENA_VALT, 0)),"
                                 " SUM(COALESCE(S.OSTATOK, 0) * COALESCE(S.N4, 0))")
                  + kLotsFrom;
    const QString where = LotsCondition(in, TLotsUse::Totals).render(db.dialect(), params);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    mrl::db::Query q(db);
    q.exec(sql, params);
    TLotTotals t;
    if (q.next()) {
        t.count = q.value(0).toInt();
        t.stock = q.number(1);
        t.retail = q.number(2);
        t.accounting = q.number(3);
        t.retailCur = q.number(4);
        t.accountingCur = q.number(5);
    }
    return t;
}

QString LotTotalsText(const TLotTotals &t)
{
    return QStringLiteral("Кол-во наимен.-") + FormatQty(0, 255, t.count) + QStringLiteral(",кол-во предметов-")
           + FormatQty(0, 255, t.stock) + QStringLiteral(",розн.сумма-") + FormatSum(0, 255, t.retail)
           + QStringLiteral(",учетн.сумма-") + FormatSum(0, 255, t.accounting);
}

QString LotCurrencyTotalsText(const TLotTotals &t)
{
    return QStringLiteral("Остаток в валюте:розн.сумма-") + FormatSum(0, 255, t.retailCur) + QStringLiteral(",учетн.сумма-")
           + FormatSum(0, 255, t.accountingCur);
}

// A stock of 30 with 12 units per pack gives 2.5. A zero or empty pack size gives a null value
// instead of a division by zero.
QVariant PackRemainder(const QVariant &stock, const QVariant &unitsPerPack)
{
    const double units = unitsPerPack.toDouble();
    const double qty = stock.toDouble();
    if (units > 0)
        return qty / units;
    if (units < 0)
        return qty * units;
    return {};
}

// A lot with empty, zero or negative stock, or without an expiry, is never reported.
bool LotExpiredWithStock(const QVariant &stock, const QVariant &expiry, const QDateTime &now)
{
    if (stock.isNull() || !(stock.toDouble() > 0) || expiry.isNull())
        return false;
    // An expiry without a time counts from the start of its day, so a lot that expires today is
    // already expired once midnight has passed. A QDateTime keeps its own time. Unreadable text
    // gives an invalid moment, which the return line turns into false.
    const QDateTime at = expiry.typeId() == QMetaType::QDateTime ? expiry.toDateTime()
                                                                 : QDateTime(LotDay(expiry), QTime(0, 0));
    return at.isValid() && at < now;
}

// Text without a separator is all note, and LotDeclarationOf then returns nothing for it.
QString LotNoteOf(const QString &pprim)
{
    const int at = pprim.indexOf(kLotNoteSeparator);
    return at < 0 ? pprim : pprim.left(at);
}

QString LotDeclarationOf(const QString &pprim)
{
    const int at = pprim.indexOf(kLotNoteSeparator);
    return at < 0 ? QString() : pprim.mid(at + 1);
}

// Replaces one half of PPRIM and keeps the other. Writing "|" for the separator, "N|D" with "X"
// typed becomes "N|X" for the declaration and "X|D" for the note. A declaration typed where there
// was none adds the separator; a note typed there simply replaces the whole text.
std::optional<QString> LotNoteWith(const QString &pprim, const QString &typed, bool declaration)
{
    const int at = pprim.indexOf(kLotNoteSeparator);
    QString whole;
    if (declaration)
        whole = LotNoteOf(pprim) + kLotNoteSeparator + typed;
    else
        whole = at < 0 ? typed : typed + pprim.mid(at);
    // The limit applies to the joined text: a 200-character note leaves room for a declaration of
    // 53, since the separator takes one. With 54 the result is nullopt, and there is nothing to
    // save.
    if (whole.size() > kLotNoteMax)
        return std::nullopt;
    return whole;
}

QString LotNoteTooLongText(const QString &noteCaption, const QString &declarationCaption)
{
    return noteCaption + QLatin1Char('+') + declarationCaption + QStringLiteral(" не более 254 символов!");
}

namespace {

// Both write procedures get a lot under these four names. The expiry is reduced to its day, or
// sent as null when there is no valid one.
QVariantMap lotParams(const TLotKey &key)
{
    return {{QStringLiteral("articul"), key.article},
            {QStringLiteral("id_sclad"), key.warehouse},
            {QStringLiteral("partia"), key.lot.isNull() ? QString() : key.lot.toString()},
            {QStringLiteral("srok"), LotDay(key.expiry).isValid() ? QVariant(LotDay(key.expiry)) : QVariant()}};
}

} // namespace

// Takes PPRIM whole, note and declaration together, and does not check its length; LotNoteWith is
// where the limit is applied. The result is the row count the procedure reports.
int SaveLotNote(mrl::db::Database db, const TLotKey &key, const QString &pprim)
{
    mrl::db::Params params;
    const QVariantMap lot = lotParams(key);
    for (auto it = lot.cbegin(); it != lot.cend(); ++it)
        params.insert(it.key(), it.value());
    params.insert(QStringLiteral("pprim"), pprim);
    return mrl::db::callProcedure(db, QStringLiteral("I_SET_LOT_NOTE"), params).output(QStringLiteral("rows")).toInt();
}

// Finds the lots of the current list filter whose stock is zero in both columns; a NULL in either
// one does not equal 0 and keeps the lot out. Because this test is always added, the condition
// cannot be empty and WHERE needs no check. The keys have the form RemoveZeroLots expects.
QList<TLotKey> ShownZeroLots(mrl::db::Database db, const TLotsQueryInput &in)
{
    SqlCondition where = LotsCondition(in, TLotsUse::List);
    where.add(SqlCondition::text(QStringLiteral("S.OSTATOK = 0 AND S.OSTATOK_NEWPERIOD = 0")));
    mrl::db::Params params;
    const QString sql = QStringLiteral("SELECT DISTINCT S.ARTICUL, S.ID_SCLAD, S.PARTIA, S.SROK") + kLotsFrom
                        + QStringLiteral(" WHERE ") + where.render(db.dialect(), params);
    mrl::db::Query q(db);
    q.exec(sql, params);
    QList<TLotKey> keys;
    while (q.next())
        keys.append({q.value(0).toString(), q.value(1).toInt(), q.isNull(2) ? QVariant() : q.value(2),
                     q.isNull(3) ? QVariant() : q.value(3)});
    return keys;
}

// Sends all keys in a single procedure call. onlyUnmoved is just passed on, so the choice of lots
// to spare is made in the database, and the returned count can be lower than the number of keys.
int RemoveZeroLots(mrl::db::Database db, const QList<TLotKey> &keys, bool onlyUnmoved)
{
    QVariantList lots;
    for (const TLotKey &key : keys)
        lots << lotParams(key);
    return mrl::db::callProcedure(db, QStringLiteral("I_REMOVE_EMPTY_LOTS"), {{"lots", lots}, {"only_unmoved", onlyUnmoved}})
        .output(QStringLiteral("rows"))
        .toInt();
}

// Two prices match when they differ by less than about one unit of the last digit. With 2 digits
// the tolerance is 0.00999, so 10.00 matches 10.009 but not 10.01; with 0 digits or fewer it is
// 0.9999, so 10 matches 10.99.
bool LotPriceMatches(double price, double typed, int sumDigits)
{
    const double tolerance = sumDigits <= 0 ? 0.9999 : 0.999 * std::pow(10.0, -sumDigits);
    return std::abs(price - typed) < tolerance;
}

QStringList LotExtraFieldValues(mrl::db::Database db, int index, bool allWarehouses, const QList<int> &warehouses)
{
    // Checked before the array is read, since an index outside 0 to 2 would run past
    // kLotExtraColumns.
    if (index < 0 || index > 2)
        throw mrl::InternalError(QStringLiteral("LotExtraFieldValues: index %1").arg(index));
    const QString column = QString::fromLatin1(kLotExtraColumns[index]);
    SqlCondition where;
    where.add(SqlCondition::text(column + QStringLiteral(" IS NOT NULL")));
    if (!allWarehouses)
        where.add(SqlCondition::in(QStringLiteral("S.ID_SCLAD"), warehouseValues(warehouses), QStringLiteral("sclad")));
    mrl::db::Params params;
    mrl::db::Query q(db);
    // Reads SCL_SROK alone, so values can also come from lots that the list drops for lack of a
    // goods row. ORDER BY 1 sorts by the only selected column.
    q.exec(QStringLiteral("SELECT DISTINCT %1 FROM SCL_SROK S WHERE ").arg(column) + where.render(db.dialect(), params)
               + QStringLiteral(" ORDER BY 1"),
           params);
    QStringList values;
    while (q.next())
        values << q.value(0).toString();
    return values;
}

} // namespace tvrx
