/*
 * Joins several grouped results in memory into one row per article and warehouse. The side results
 * are read into hashes first: storage time is keyed by article and warehouse, while requests,
 * deliveries and stock history are keyed by article alone, so the warehouse rows of an article
 * share the same request and delivery. The main statement then drives the loop, and an article
 * without lines in the filter gets no row, whatever the hashes hold.
 */
#include "tvrx_cs/reports/model/StockRequests.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QHash>

#include <algorithm>

namespace tvrx {

namespace {

// An invalid day means that no row has been taken yet.
struct StockRequestsDay {
    QDate day;
    double quantity = 0;
};

// The separator keeps pairs apart that would otherwise join to the same text, such as article A1
// on warehouse 2 and article A on warehouse 12.
QString stockRequestsKey(const QString &article, int warehouse)
{
    return article + QLatin1Char('\x1f') + QString::number(warehouse);
}

// Per article the earliest (or, with Latest, the latest) day of Kind's
// lines on Warehouse and the quantity of that day.
QHash<QString, StockRequestsDay> stockRequestsEdgeDays(const mrl::db::Database &db, int warehouse, const QString &kind,
                                                      bool latest)
{
    QHash<QString, StockRequestsDay> out;
    if (warehouse == 0)
        return out;
    // Grouping is by the full DATE_PREDM value; where it carries a time, one calendar day comes
    // back as several rows, which the loop adds up again. The report's period does not apply here.
    mrl::db::Query q(db, QStringLiteral("SELECT NAME_PREDM, DATE_PREDM, SUM(KOLC_PREDM) FROM SCL_MOVE"
                                        " WHERE ID_SCLAD = :w AND TYPDOCM_PR = :k AND DATE_PREDM IS NOT NULL"
                                        " GROUP BY NAME_PREDM, DATE_PREDM"));
    q.bind(QStringLiteral("w"), warehouse);
    q.bind(QStringLiteral("k"), kind);
    q.exec();
    while (q.next()) {
        const QDate day = q.value(1).toDateTime().date();
        StockRequestsDay &e = out[q.value(0).toString()];
        // A better day restarts the sum at 0 and the next test then adds this row, so the order of
        // the rows does not matter. For the earliest day, 5 May with 3, 2 May with 4 and 2 May
        // with 1 end as 2 May with 5.
        if (!e.day.isValid() || (latest ? day > e.day : day < e.day))
            e = {day, 0};
        if (day == e.day)
            e.quantity += q.value(2).toDouble();
    }
    return out;
}

// Null rather than 0 for a zero divisor, so that "no basis" stays distinct from a real zero.
QVariant stockRequestsRatio(double a, double b)
{
    return b != 0 ? QVariant(a / b) : QVariant();
}

} // namespace

QList<TStockRequestsRow> LoadStockRequests(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                           const TStockRequestsSettings &s)
{
    if (!inputs.menu || !inputs.values || !inputs.menu->IsEnabled(QStringLiteral("N66")))
        throw mrl::Error(QString::fromUtf8(SalesStockNoDatesText));
    const QDate from = inputs.values->DateFrom, to = inputs.values->DateTo;
    // Both ends count, so 1 to 31 March gives 31; the floor of 1 keeps the divisions by n defined
    // when the dates are reversed.
    const int n = std::max<qint64>(1, from.daysTo(to) + 1);
    const bool currency = s.sales.currency;

    // The filter's lines with a quantity per article and warehouse.
    TJournalFilterOptions o;
    o.docKind = 0;
    o.goodsJoined = true;
    o.first = SqlCondition::text(QStringLiteral("scl_move.KOLC_PREDM <> 0"));
    const TJournalFilter f = BuildJournalFilterSQL(inputs, o);
    mrl::db::Params mp{{QStringLiteral("sr_out"), QStringLiteral("Р")}, {QStringLiteral("sr_in"), QStringLiteral("П")}};
    const auto when = [](const char *kind, const QString &column) {
        return QStringLiteral("SUM(CASE WHEN scl_move.TYPDOCM_PR = :%1 THEN COALESCE(scl_move.%2, 0) ELSE 0 END)")
            .arg(QLatin1String(kind), column);
    };
    // The loop reads these columns by position, 0 to 12, so inserting one shifts the indexes after
    // it. MIN is there because the article's own fields are not in the GROUP BY. DEPARTAM has no
    // COALESCE, so a missing value reaches the row as null.
    const QString lines = QStringLiteral("SELECT scl_artc.COD_ARTIC, scl_artc.ID_SCLAD, MIN(scl_artc.NAME_ARTIC),"
                                         " MIN(COALESCE(scl_artc.REZ_KOLCH, 0)), MIN(COALESCE(scl_artc.KON_KOLCH, 0)),"
                                         " MIN(scl_artc.DEPARTAM), MIN(COALESCE(scl_artc.UCHET_CENA, 0)),"
                                         " MIN(COALESCE(scl_artc.EDN_V_UPAK, 0)), MIN(COALESCE(scl_artc.MIN_PARTIA, 0)), ")
        + when("sr_out", QStringLiteral("KOLC_PREDM")) + QStringLiteral(", ")
        + when("sr_out", currency ? QStringLiteral("SUM_VALUT") : QStringLiteral("SUM_PREDM")) + QStringLiteral(", ")
        + when("sr_in", QStringLiteral("KOLC_PREDM")) + QStringLiteral(", ")
        + when("sr_in", currency ? QStringLiteral("SUM_UCVAL") : QStringLiteral("SUM_UCHET"))
        + QStringLiteral(" FROM SCL_MOVE scl_move") + f.sql.joinText() + f.sql.whereClause(db.dialect(), mp)
        + QStringLiteral(" GROUP BY scl_artc.COD_ARTIC, scl_artc.ID_SCLAD ORDER BY scl_artc.COD_ARTIC, scl_artc.ID_SCLAD");

    // How long the period's sold lines with an expiry date lay in store.
    QHash<QString, QPair<double, double>> storage;
    {
        const QString days = db.dialect().daysBetween(QStringLiteral("SROK"), QStringLiteral("DATE_PREDM"));
        // Of the filter only the dates apply here. The days are weighted by quantity: 2 pieces at
        // 10 days and 8 at 5 days give 60 / 10 = 6.
        mrl::db::Query q(db, QStringLiteral("SELECT NAME_PREDM, ID_SCLAD, SUM(") + days
                                 + QStringLiteral(" * KOLC_PREDM), SUM(KOLC_PREDM) FROM SCL_MOVE WHERE TYPDOCM_PR = :k"
                                                  " AND SROK IS NOT NULL AND KOLC_PREDM <> 0 AND DATE_PREDM >= :f"
                                                  " AND DATE_PREDM < :t GROUP BY NAME_PREDM, ID_SCLAD"));
        q.bind(QStringLiteral("k"), QStringLiteral("Р"));
        q.bind(QStringLiteral("f"), from.startOfDay());
        // The bound is the start of the day after the last one, so sales at any hour of the last
        // day count.
        q.bind(QStringLiteral("t"), to.addDays(1).startOfDay());
        q.exec();
        while (q.next())
            storage.insert(stockRequestsKey(q.value(0).toString(), q.value(1).toInt()),
                           {q.value(2).toDouble(), q.value(3).toDouble()});
    }
    const QHash<QString, StockRequestsDay> requests =
        stockRequestsEdgeDays(db, s.requestsWarehouse, QStringLiteral("С"), false);
    const QHash<QString, StockRequestsDay> deliveries =
        stockRequestsEdgeDays(db, s.transitWarehouse, QStringLiteral("П"), true);
    const QHash<QString, QList<TStockDayRow>> history = LoadStockDayHistory(db, inputs, from, to);
    const double typed = TypedMinimumQuantity(s.sales.typedMinimum);

    QList<TStockRequestsRow> out;
    mrl::db::Query q(db, lines);
    // whereClause is handed mp while the text is built, so binding has to come after that.
    q.bindAll(mp);
    q.exec();
    while (q.next()) {
        TStockRequestsRow r;
        r.article = q.value(0).toString();
        r.warehouse = q.value(1).toInt();
        r.name = q.value(2).toString();
        r.free = q.value(3).toDouble();
        r.actual = q.value(4).toDouble();
        r.delivery = q.value(5);
        const double price = q.value(6).toDouble();
        const double sold = q.value(9).toDouble();
        const double stock = s.sales.actualStock ? r.actual : r.free;
        const QPair<double, double> kept = storage.value(stockRequestsKey(r.article, r.warehouse));
        r.storageDays = stockRequestsRatio(kept.first, kept.second);
        // Calendar days first; the trading days then stretch them.
        const double calendar = sold / n;
        TTradingDayRules rules;
        rules.mode = s.sales.mode;
        rules.threshold = TradingDayThreshold(s.sales.mode, q.value(7).toDouble(), q.value(8).toDouble(), typed);
        rules.typedMinimum = typed;
        rules.sundayTrading = s.sales.sundayTrading;
        // With AllDays d equals n and the two corrections below cancel out.
        const int d = s.sales.mode == TTradingThreshold::AllDays ? n
                                                                 : CountTradingDays(history.value(r.article), from, to, rules).days;
        // Sold 60 in 30 calendar days of which 20 were trading days: calendar is 2, perDay 2 * 30
        // / 20 = 3. A stock of 30 then lasts 15 calendar days, or 15 * 20 / 30 = 10 trading days.
        r.perDay = d > 0 ? QVariant(calendar * n / d) : QVariant(0.0);
        const QVariant left = stockRequestsRatio(stock, calendar);
        // Null when nothing was sold, but 0 when there were sales and no day counted as a trading
        // day.
        r.daysLeft = left.isNull() ? left : QVariant(d > 0 ? left.toDouble() * d / n : 0.0);
        if (const auto it = requests.constFind(r.article); it != requests.constEnd()) {
            r.requestDate = it->day;
            r.requestQuantity = it->quantity;
        }
        if (const auto it = deliveries.constFind(r.article); it != deliveries.constEnd()) {
            r.deliveryDate = it->day;
            r.deliveryQuantity = it->quantity;
        }
        // Takes the calendar rate, not perDay: 2 a day and a delivery of 7 give 14. A null
        // delivery counts as 0 and makes the minimum 0.
        r.minStock = calendar * r.delivery.toDouble();
        r.minStockValue = r.minStock * price;
        r.actualValue = r.actual * price;
        r.receiptPrice = stockRequestsRatio(q.value(12).toDouble(), q.value(11).toDouble());
        r.salePrice = stockRequestsRatio(q.value(10).toDouble(), sold);
        out.append(r);
    }
    return out;
}

} // namespace tvrx
