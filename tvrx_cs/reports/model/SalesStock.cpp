/*
 * Computes stock, trading days and monthly sales norms per article. One query lists the articles,
 * one sums the filtered sales lines and one reads the stock history; the last two are held in
 * hashes by article code and looked up while the first is read. The article list therefore decides
 * which rows exist. The catalogue condition built here is shared by the article list and the
 * history, so both cover the same goods, and each use needs its own parameter prefix.
 */
#include "tvrx_cs/reports/model/SalesStock.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QHash>

namespace tvrx {

namespace {

// The members start at zero, so an article without sales lines reads as zero sums.
struct SalesStockSums {
    double quantity = 0, sold = 0, booked = 0;
};


} // namespace

// The chosen warehouses and the catalogue's conditions of the filter on scl_artc.
SqlCondition CatalogueRowsCondition(const TJournalFilterInputs &in, const QString &prefix)
{
    SqlCondition w;
    if (!in.allWarehouses) {
        QVariantList ids;
        for (const QString &id : in.warehouseIds)
            ids.append(id.toInt());
        w.add(SqlCondition::in(QStringLiteral("scl_artc.ID_SCLAD"), ids, prefix + QStringLiteral("sclad")));
    }
    w.add(GoodsCatalogueCondition(*in.menu, *in.values, prefix));
    return w;
}

// The condition's values are added to params while its text is rendered, so the same map has to be
// bound to the statement that receives the text.
QString CatalogueRowsFilter(const mrl::db::Database &db, const TJournalFilterInputs &in, const QString &prefix,
                            mrl::db::Params &params)
{
    const QString text = CatalogueRowsCondition(in, prefix).render(db.dialect(), params);
    return text.isEmpty() ? QString() : QStringLiteral(" AND ") + text;
}

QHash<QString, QList<TStockDayRow>> LoadStockDayHistory(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                                       const QDate &from, const QDate &to)
{
    // The stock history: openings, movement before the period, the period by day.
    mrl::db::Params hp{{QStringLiteral("ss_fst"), QDateTime(from, QTime(0, 0))},
                       {QStringLiteral("ss_lst"), QDateTime(to.addDays(1), QTime(0, 0))},
                       {QStringLiteral("ss_bill"), QStringLiteral("С")}};
    // The three parts of the union share one parameter map, so each renders the condition under
    // its own prefix.
    const QString goods1 = CatalogueRowsFilter(db, inputs, QStringLiteral("ss_h1_"), hp);
    const QString goods2 = CatalogueRowsFilter(db, inputs, QStringLiteral("ss_h2_"), hp);
    const QString goods3 = CatalogueRowsFilter(db, inputs, QStringLiteral("ss_h3_"), hp);
    // Lines are joined to the card of the same article and warehouse, because the catalogue
    // condition speaks of scl_artc. The opening quantities in the union come from the cards
    // themselves, as undated rows of kind "П".
    const QString moved = QStringLiteral(" FROM SCL_MOVE m JOIN SCL_ARTC scl_artc ON scl_artc.COD_ARTIC = m.NAME_PREDM"
                                         " AND scl_artc.ID_SCLAD = m.ID_SCLAD WHERE m.TYPDOCM_PR <> :ss_bill");
    // The dated part comes first, so the day column takes its type from it.
    const QString history = QStringLiteral("SELECT scl_artc.COD_ARTIC AS ss_art, m.TYPDOCM_PR AS ss_kind, m.DATE_PREDM AS ss_day,"
                                           " SUM(m.KOLC_PREDM) AS ss_q")
        + moved + QStringLiteral(" AND m.DATE_PREDM >= :ss_fst AND m.DATE_PREDM < :ss_lst") + goods3
        + QStringLiteral(" GROUP BY scl_artc.COD_ARTIC, m.TYPDOCM_PR, m.DATE_PREDM"
                         " UNION ALL SELECT scl_artc.COD_ARTIC, 'П', NULL, SUM(scl_artc.NACH_KOLCH)"
                         " FROM SCL_ARTC scl_artc WHERE scl_artc.NACH_KOLCH <> 0")
        + goods1 + QStringLiteral(" GROUP BY scl_artc.COD_ARTIC UNION ALL SELECT scl_artc.COD_ARTIC, m.TYPDOCM_PR, NULL,"
                                  " SUM(m.KOLC_PREDM)")
        + moved + QStringLiteral(" AND m.DATE_PREDM < :ss_fst") + goods2
        + QStringLiteral(" GROUP BY scl_artc.COD_ARTIC, m.TYPDOCM_PR");

    QHash<QString, QList<TStockDayRow>> moves;
    {
        mrl::db::Query q(db, history);
        q.bindAll(hp);
        q.exec();
        while (q.next()) {
            QList<TStockDayRow> &rows = moves[q.value(0).toString()];
            // A null day marks an opening or a sum of movement before the period; it becomes an
            // invalid date, which the test below relies on.
            const QVariant day = q.value(2);
            TStockDayRow r{q.value(1).toString(), day.isNull() ? QDate() : day.toDateTime().date(), q.value(3).toDouble()};
            // Undated rows first, then by date: the walk needs no order from the server.
            if (!r.date.isValid())
                rows.prepend(r);
            else
                rows.append(r);
        }
    }
    return moves;
}

QList<TSalesStockRow> LoadSalesStock(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                     const TSalesStockSettings &s)
{
    if (!inputs.menu || !inputs.values || !inputs.menu->IsEnabled(QStringLiteral("N66")))
        throw mrl::Error(QString::fromUtf8(SalesStockNoDatesText));
    const QDate from = inputs.values->DateFrom, to = inputs.values->DateTo;
    // Both ends count: from the 1st to the 31st is 30 days apart, so n is 31. Reversed dates, or a
    // missing one, still give at least 1.
    const int n = std::max<qint64>(1, from.daysTo(to) + 1);
    const double typed = TypedMinimumQuantity(s.typedMinimum);
    const QString stockColumn = s.actualStock ? QStringLiteral("KON_KOLCH") : QStringLiteral("REZ_KOLCH");

    // The articles.
    mrl::db::Params ap;
    // An article has one card per warehouse, folded here into one row: stock is summed, while the
    // price is the plain average of the cards, so 10 and 20 give 15 whatever the stock. The left
    // join keeps articles that ALL_ARTC does not have.
    const QString articles = QStringLiteral("SELECT scl_artc.COD_ARTIC, MIN(a.S50), MIN(scl_artc.NAME_ARTIC),"
                                            " SUM(COALESCE(scl_artc.") + stockColumn
        + QStringLiteral(", 0)), AVG(COALESCE(scl_artc.") + (s.currency ? QStringLiteral("UCHET_VALT") : QStringLiteral("UCHET_CENA"))
        + QStringLiteral(", 0)), MIN(COALESCE(scl_artc.EDN_V_UPAK, 0)), MIN(COALESCE(scl_artc.MIN_PARTIA, 0))"
                         " FROM SCL_ARTC scl_artc LEFT JOIN ALL_ARTC a ON a.COD_ARTIC = scl_artc.COD_ARTIC WHERE 1 = 1")
        + CatalogueRowsFilter(db, inputs, QStringLiteral("ss_a_"), ap)
        + QStringLiteral(" GROUP BY scl_artc.COD_ARTIC ORDER BY scl_artc.COD_ARTIC");

    // Q, A and U per article over the filter's lines, returns negative.
    TJournalFilterOptions o;
    o.docKind = 0;
    // Admits issues and those receipts that are marked as returns; ordinary receipts stay out of
    // the sales.
    o.first = SqlCondition::text(
        QStringLiteral("(scl_move.TYPDOCM_PR = :ss_issue OR (scl_move.TYPDOCM_PR = :ss_receipt AND scl_move.VOZVRAT_PR = :ss_ret))"),
        {{QStringLiteral("ss_issue"), QStringLiteral("Р")}, {QStringLiteral("ss_receipt"), QStringLiteral("П")},
         {QStringLiteral("ss_ret"), true}});
    const TJournalFilter f = BuildJournalFilterSQL(inputs, o);
    // Everything but an issue counts as negative, which holds only because the condition above
    // lets in nothing but issues and returns. An issue of 10 and a return of 3 give 7.
    const QString sign = QStringLiteral("(CASE WHEN scl_move.TYPDOCM_PR = 'Р' THEN 1 ELSE -1 END)");
    mrl::db::Params mp;
    // The filter's text is appended after arg(), so a percent sign in it cannot be taken for a
    // place marker.
    const QString sums = QStringLiteral("SELECT scl_move.NAME_PREDM, SUM(%1 * COALESCE(scl_move.KOLC_PREDM, 0)),"
                                        " SUM(%1 * COALESCE(scl_move.%2, 0)), SUM(%1 * COALESCE(scl_move.%3, 0))"
                                        " FROM SCL_MOVE scl_move")
                             .arg(sign, s.currency ? QStringLiteral("SUM_VALUT") : QStringLiteral("SUM_PREDM"),
                                  s.currency ? QStringLiteral("SUM_UCVAL") : QStringLiteral("SUM_UCHET"))
        + f.sql.joinText() + f.sql.whereClause(db.dialect(), mp) + QStringLiteral(" GROUP BY scl_move.NAME_PREDM");

    QHash<QString, SalesStockSums> lineSums;
    {
        mrl::db::Query q(db, sums);
        q.bindAll(mp);
        q.exec();
        while (q.next())
            lineSums.insert(q.value(0).toString(), {q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()});
    }
    const QHash<QString, QList<TStockDayRow>> moves = LoadStockDayHistory(db, inputs, from, to);
    const int month = TradingDaysInMonth(s.sundayTrading);
    QList<TSalesStockRow> out;
    mrl::db::Query q(db, articles);
    q.bindAll(ap);
    q.exec();
    while (q.next()) {
        TSalesStockRow r;
        r.article = q.value(0).toString();
        r.s50 = q.value(1).toString();
        r.name = q.value(2).toString();
        r.stock = q.value(3).toDouble();
        r.price = q.value(4).toDouble();
        TTradingDayRules rules;
        rules.mode = s.mode;
        rules.threshold = TradingDayThreshold(s.mode, q.value(5).toDouble(), q.value(6).toDouble(), typed);
        rules.typedMinimum = typed;
        rules.sundayTrading = s.sundayTrading;
        const TTradingDays t = CountTradingDays(moves.value(r.article), from, to, rules);
        // In AllDays mode every calendar day of the period counts, Sundays included. The count is
        // still made, as the sale days come from it.
        r.tradingDays = s.mode == TTradingThreshold::AllDays ? n : t.days;
        r.saleDays = t.saleDays;
        const SalesStockSums sum = lineSums.value(r.article);
        r.quantity = sum.quantity;
        r.sold = sum.sold;
        r.booked = sum.booked;
        // Without trading days both norms stay 0 instead of dividing by zero. The product is
        // formed first and in double, so nothing is cut off: 20 sold in 10 trading days, with a
        // month of 30, gives 60.
        if (r.tradingDays > 0) {
            r.monthQuantity = r.quantity * month / r.tradingDays;
            r.monthSum = r.sold * month / r.tradingDays;
        }
        // A stock of 90 at 60 a month lasts 1.5 months. Zero here can also mean that there is no
        // monthly quantity, not just that the stock is empty.
        r.monthsLeft = r.monthQuantity != 0 ? r.stock / r.monthQuantity : 0;
        r.stockValue = r.stock * r.price;
        r.monthSumBooked = r.price * r.monthQuantity;
        // The average accounting price of the net quantity; 0 when sales and returns cancel out.
        r.bookedPrice = r.quantity != 0 ? r.booked / r.quantity : 0;
        out.append(r);
    }
    return out;
}

} // namespace tvrx
