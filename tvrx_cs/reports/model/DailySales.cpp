/*
 * Combines catalogue rows with the stock history of their articles and works out sales per day,
 * days of stock left and markup. The caller passes in the rate, which TodayUsdRate supplies.
 * LoadDailySales reads the whole history into a hash by article code, then goes through the
 * catalogue rows, hands each article's history to CountTradingDays and derives the other figures
 * from the result.
 */
#include "tvrx_cs/reports/model/DailySales.h"

#include "tvrx_cs/catalogue/model/CurrencyRates.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/JournalFilter.h"
#include "tvrx_cs/reports/model/SalesStock.h"
#include "tvrx_cs/reports/model/TradingDays.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QHash>

#include <algorithm>

namespace tvrx {

namespace {

// Units below which an article without a package size counts as short.
constexpr double kDailySalesLooseMinimum = 5;

// One part of the history: the filter's lines of every kind per article and
// kind, and per day too with Daily.
QString dailySalesMoves(const mrl::db::Database &db, const TJournalFilterInputs &inputs, bool daily, mrl::db::Params &params)
{
    TJournalFilterOptions o;
    o.docKind = 0;
    o.goodsJoined = true;
    // The call without days takes what lies before the period. Its NULL day column gives both
    // calls the same four columns, so they fit one UNION ALL.
    o.beforePeriod = !daily;
    const TJournalFilter f = BuildJournalFilterSQL(inputs, o);
    const QString day = daily ? QStringLiteral("scl_move.DATE_PREDM") : QStringLiteral("NULL");
    return QStringLiteral("SELECT scl_artc.COD_ARTIC AS ds_art, scl_move.TYPDOCM_PR AS ds_kind, ") + day
        + QStringLiteral(" AS ds_day, SUM(scl_move.KOLC_PREDM) AS ds_q FROM SCL_MOVE scl_move") + f.sql.joinText()
        + f.sql.whereClause(db.dialect(), params) + QStringLiteral(" GROUP BY scl_artc.COD_ARTIC, scl_move.TYPDOCM_PR")
        + (daily ? QStringLiteral(", scl_move.DATE_PREDM") : QString());
}

} // namespace

double TodayUsdRate(const mrl::db::Database &db)
{
    bool failed = true;
    double rate = 0;
    try {
        rate = CalcCurrencyRate(db, QStringLiteral("USD"), failed, QDate::currentDate());
    } catch (const mrl::Abort &) {
        // The rate dialog was cancelled: still no rate to price with.
        failed = true;
    }
    // A rate of 0 or less is refused like a missing one, since the markup divides by it.
    if (failed || rate <= 0)
        throw mrl::Error(QString::fromUtf8(DailySalesNoRateText));
    return rate;
}

QString DailySalesMarkup(double price, double rate, double booked)
{
    // A zero divisor gives the error text. Otherwise a price of 1200 at a rate of 100 is 12, and
    // against a booked price of 10 that is a markup of 20 per cent.
    if (booked == 0 || rate == 0)
        return QString::fromUtf8(DailySalesMarkupErrorText);
    return FormatSum(0, 2, (price / rate / booked - 1) * 100);
}

QList<TDailySalesRow> LoadDailySales(const mrl::db::Database &db, const TJournalFilterInputs &inputs, double usdRate)
{
    if (!inputs.menu || !inputs.values || !inputs.menu->IsEnabled(QStringLiteral("N66")))
        throw mrl::Error(QString::fromUtf8(DailySalesNoDatesText));
    const QDate from = inputs.values->DateFrom, to = inputs.values->DateTo;

    mrl::db::Params ap;
    const QString articles = QStringLiteral("SELECT scl_artc.COD_ARTIC, scl_artc.NAME_ARTIC, scl_artc.EDIN_IZMER,"
                                            " scl_artc.EDN_V_UPAK, scl_artc.KON_KOLCH, scl_artc.REZ_KOLCH,"
                                            " scl_artc.UCHET_VALT, scl_artc.CENA_ARTIC FROM SCL_ARTC scl_artc WHERE 1 = 1")
        + CatalogueRowsFilter(db, inputs, QStringLiteral("ds_a_"), ap)
        + QStringLiteral(" ORDER BY scl_artc.COD_ARTIC, scl_artc.ID_SCLAD");

    // Every part's rows stay: an opening and the receipts before the period
    // may well be equal rows, and both are stock.
    mrl::db::Params hp;
    // The opening quantity enters as a receipt, kind П, without a day. The three parts collect
    // their parameters in hp, apart from those of the catalogue statement in ap.
    const QString history = dailySalesMoves(db, inputs, true, hp)
        + QStringLiteral(" UNION ALL SELECT scl_artc.COD_ARTIC, 'П', NULL, scl_artc.NACH_KOLCH FROM SCL_ARTC scl_artc"
                         " WHERE scl_artc.NACH_KOLCH <> 0")
        + CatalogueRowsFilter(db, inputs, QStringLiteral("ds_o_"), hp) + QStringLiteral(" UNION ALL ")
        + dailySalesMoves(db, inputs, false, hp);

    // Looked up without regard to case, as the codes are typed.
    QHash<QString, QList<TStockDayRow>> moves;
    {
        mrl::db::Query q(db, history);
        q.bindAll(hp);
        q.exec();
        while (q.next()) {
            // A NULL day, from an opening or from before the period, becomes an invalid QDate;
            // otherwise the time of day is dropped.
            const QVariant day = q.value(2);
            moves[q.value(0).toString().toUpper()].append(
                {q.value(1).toString(), day.isNull() ? QDate() : day.toDateTime().date(), q.value(3).toDouble()});
        }
    }
    QList<TDailySalesRow> out;
    mrl::db::Query q(db, articles);
    q.bindAll(ap);
    q.exec();
    while (q.next()) {
        TDailySalesRow r;
        r.article = q.value(0).toString();
        r.name = q.value(1).toString();
        r.unit = q.value(2).toString();
        r.pack = q.value(3).toDouble();
        r.stock = q.value(4).toDouble();
        r.free = q.value(5).toDouble();
        r.bookedPrice = q.value(6).toDouble();
        r.price = q.value(7).toDouble();
        r.usdRate = usdRate;
        TTradingDayRules rules;
        // A package size of 12 makes the threshold 12; a size of 0 or less makes it 5.
        rules.threshold = r.pack > 0 ? r.pack : kDailySalesLooseMinimum;
        rules.typedMinimum = kDailySalesLooseMinimum;
        // The history is kept by code alone, so catalogue rows of one code in several warehouses
        // get the same sales and days, while stock and prices are their own. An article without
        // history passes an empty list.
        const TTradingDays t = CountTradingDays(moves.value(r.article.toUpper()), from, to, rules);
        r.sold = t.sold;
        r.daysOnSale = t.days;
        r.saleDays = t.saleDays;
        r.markup = DailySalesMarkup(r.price, usdRate, r.bookedPrice);
        r.perDay = t.days > 0 ? t.sold / t.days : 0;
        // Sales of 60 over 20 days are 3 a day, so a free stock of 45 lasts 15 days; with 12 in a
        // package that is 0.25 packages a day. Without a package size the package figures equal
        // the units, and without sales the days left are 0.
        const double per = r.pack > 0 ? r.pack : 1;
        r.perDayPacks = r.perDay / per;
        r.stockPacks = r.stock / per;
        r.freePacks = r.free / per;
        r.daysLeft = r.perDay != 0 ? qRound(r.free / r.perDay) : 0;
        out.append(r);
    }
    return out;
}

} // namespace tvrx
