/*
 * Works out what to buy from which supplier and turns the result into supplier orders. Rebuild
 * gathers stock, expected goods and prices for the chosen warehouses into a temporary table, reads
 * products and offers into memory, and computes for each product either a sales forecast or an
 * economic lot. The user then marks products and adjusts amounts; FormOrders groups them into
 * drafts, and SaveSelectedOrders writes the marked drafts. Each stage reads what the one before
 * left in memory, so a changed warehouse choice or setting shows only after another Rebuild.
 */
#include "orders/BusOffer/model/OptimalOrder.h"

#include "orders/logistics/model/CurrencyRates.h"

#include "client/IniStorage.h"
#include "platform/base/Errors.h"
#include "platform/base/Fixed4.h"
#include "platform/db/CurrencyQuote.h"
#include "platform/db/DayRange.h"
#include "platform/db/Dialect.h"
#include "platform/db/Fixed4Sql.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QAtomicInt>
#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace orders {

namespace {

// The section and the keys used below are the names under which users' settings are already
// stored; a key changed on one side makes the load fall back to its default.
const QString kOptimalSection = QStringLiteral("TZakazTalvon");
const QChar kReceipt(0x41F), kIssue(0x420), kInvoice(0x421); // П, Р, С

// Shared by the instances of the process, and atomic so that two of them never draw the same
// number.
QAtomicInt g_optimalInstances;

int optimalSundaysUnlessTrading(bool trading, const QDate &a, const QDate &b)
{
    // With Sunday trading no day is taken off, so callers can subtract the result without asking
    // for the setting themselves.
    return trading ? 0 : CountSundays(a, b);
}

// The rows of a query as doubles by column.
double optimalNumber(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

// A movement's kind: the first letter of TYPDOCM_PR.
QChar optimalKind(const QVariant &v)
{
    // An empty type gives a null character, which equals none of the three kinds, so such a
    // movement changes neither stock nor demand.
    const QString t = v.toString();
    return t.isEmpty() ? QChar() : t.at(0);
}

} // namespace

TOptimalSettings LoadOptimalSettings(tvrx::TValueStore &store, const QDate &today)
{
    const tvrx::TIniStorage ini(store, kOptimalSection);
    TOptimalSettings s;
    // Without stored dates the period is yesterday alone, which CountPeriodDays counts as 1 day.
    s.from = ini.ReadDate(QStringLiteral("dPI_REG_DATE1"), today.addDays(-1));
    s.to = ini.ReadDate(QStringLiteral("dPI_REG_DATE2"), today.addDays(-1));
    s.minForSale = ini.ReadInteger(QStringLiteral("EdMinKolc"), 1);
    s.sundayTrading = ini.ReadBool(QStringLiteral("cbSunday"), false);
    s.always = ini.ReadBool(QStringLiteral("cbEver"), false);
    s.lastPriceInCurrency = ini.ReadBool(QStringLiteral("cbVal"), false);
    s.withOrdered = ini.ReadBool(QStringLiteral("cbZakaz"), false);
    s.showSubGroups = ini.ReadBool(QStringLiteral("cbShowSubGroups"), false);
    s.forecastDays = ini.ReadInteger(QStringLiteral("DaysPrognoz"), 1);
    s.placementCost = ini.ReadFloat(QStringLiteral("EdRazmecsh"), 0);
    s.holdingCost = ini.ReadFloat(QStringLiteral("EdEdinicaZapas"), 0);
    s.stockKind = ini.ReadInteger(QStringLiteral("rgOstat"), 0);
    // Only a stored 1 selects Eoq; any other number falls back to Forecast.
    s.method = ini.ReadInteger(QStringLiteral("rgSposob"), 0) == 1 ? TOptimalMethod::Eoq : TOptimalMethod::Forecast;
    s.striped = ini.ReadBool(QStringLiteral("cbLine"), false);
    s.colourMarks = ini.ReadBool(QStringLiteral("cbTypeSelect"), false);
    s.productsToolBar = ini.ReadInteger(QStringLiteral("CheckMenuItem"), 2);
    s.ordersToolBar = ini.ReadInteger(QStringLiteral("CheckMenuItem1"), 2);
    return s;
}

void SaveOptimalSettings(tvrx::TValueStore &store, const TOptimalSettings &s)
{
    tvrx::TIniStorage ini(store, kOptimalSection);
    ini.WriteDate(QStringLiteral("dPI_REG_DATE1"), s.from);
    ini.WriteDate(QStringLiteral("dPI_REG_DATE2"), s.to);
    ini.WriteInteger(QStringLiteral("EdMinKolc"), s.minForSale);
    ini.WriteBool(QStringLiteral("cbSunday"), s.sundayTrading);
    ini.WriteBool(QStringLiteral("cbEver"), s.always);
    ini.WriteBool(QStringLiteral("cbVal"), s.lastPriceInCurrency);
    ini.WriteBool(QStringLiteral("cbZakaz"), s.withOrdered);
    ini.WriteBool(QStringLiteral("cbShowSubGroups"), s.showSubGroups);
    ini.WriteInteger(QStringLiteral("DaysPrognoz"), s.forecastDays);
    ini.WriteFloat(QStringLiteral("EdRazmecsh"), s.placementCost);
    ini.WriteFloat(QStringLiteral("EdEdinicaZapas"), s.holdingCost);
    ini.WriteInteger(QStringLiteral("rgOstat"), s.stockKind);
    // Written as the enumerator's number, while LoadOptimalSettings recognises Eoq by 1;
    // renumbering the enumeration would change the meaning of stored settings.
    ini.WriteInteger(QStringLiteral("rgSposob"), int(s.method));
    ini.WriteBool(QStringLiteral("cbLine"), s.striped);
    ini.WriteBool(QStringLiteral("cbTypeSelect"), s.colourMarks);
    ini.WriteInteger(QStringLiteral("CheckMenuItem"), s.productsToolBar);
    ini.WriteInteger(QStringLiteral("CheckMenuItem1"), s.ordersToolBar);
}

void SaveOptimalSetting(tvrx::TValueStore &store, const QString &key, const QVariant &value)
{
    tvrx::TIniStorage ini(store, kOptimalSection);
    // The type of the value picks the writer, so it has to be the type LoadOptimalSettings reads
    // under that key: a cost passed as an int would go through WriteInteger although it is read
    // with ReadFloat.
    switch (value.typeId()) {
    case QMetaType::Bool: ini.WriteBool(key, value.toBool()); break;
    case QMetaType::Int: ini.WriteInteger(key, value.toInt()); break;
    case QMetaType::Double: ini.WriteFloat(key, value.toDouble()); break;
    case QMetaType::QDate: ini.WriteDate(key, value.toDate()); break;
    default: Q_ASSERT_X(false, "SaveOptimalSetting", "a bool, int, double or date");
    }
}

int CountSundays(const QDate &from, const QDate &to)
{
    int n = 0;
    // Both ends count: from one Sunday to the next gives 2. An invalid start or an end before the
    // start gives 0.
    for (QDate d = from; d.isValid() && d <= to; d = d.addDays(1))
        if (d.dayOfWeek() == Qt::Sunday)
            ++n;
    return n;
}

int CountPeriodDays(const QDate &from, const QDate &to)
{
    // Both ends count, so the 1st to the 10th is 10 days and a single day is 1; a reversed period
    // is 0 rather than negative.
    return to < from ? 0 : int(from.daysTo(to)) + 1;
}

// Divides the demand by the days the product could actually be sold, so that days without stock do
// not pull the sales rate down. Take a period from the 1st to the 10th with Sunday trading,
// opening 6, minimum 1, an issue of 6 on the 3rd and a receipt of 10 on the 7th: 4 days are out, 6
// remain, and the rate is 6 / 6 = 1 a day.
TForecast ForecastProduct(const TForecastInput &in)
{
    TForecast f;
    const int days = CountPeriodDays(in.from, in.to);
    const int sundays = optimalSundaysUnlessTrading(in.sundayTrading, in.from, in.to);
    double demand = 0;
    // With this setting the product counts as on sale for the whole period, so the walk over the
    // stock is skipped and only the demand is summed.
    if (in.always) {
        f.daysInSale = days - sundays;
        for (const TMovement &m : in.moves)
            if (m.kind == kIssue || (in.freeStock && m.kind == kInvoice))
                demand += m.amount;
    } else if (in.moves.empty()) {
        // Without movements the stock never changed: the opening quantity decides for the whole
        // period, and the demand is 0.
        f.daysInSale = in.opening >= in.minForSale ? days - sundays : 0;
    } else {
        double g = in.opening, out = 0;
        QDate prev = in.from;
        // short_ describes the stretch before the movement being looked at; for the first one that
        // is the opening stock.
        bool short_ = g < in.minForSale, first = true;
        for (const TMovement &m : in.moves) {
            // Reservations by invoice count as demand only when free stock is being calculated;
            // otherwise an invoice changes neither demand nor stock here.
            if (m.kind == kIssue || (in.freeStock && m.kind == kInvoice))
                demand += m.amount;
            else if (m.kind == kReceipt)
                g += m.amount;
            // Judged before short_ is renewed below, because the days between prev and this
            // movement passed at the old stock level.
            if (short_) {
                if (m.date != prev)
                    out += prev.daysTo(m.date) - optimalSundaysUnlessTrading(in.sundayTrading, prev, m.date);
                // A shortage from the very start costs one day more: opening 0 and a receipt on
                // the 4th, in a period starting on the 1st, give 3 + 1 = 4 days out.
                if (first)
                    out += 1;
            }
            prev = m.date;
            first = false;
            // g gathers the opening stock and receipts while demand gathers what left, so their
            // difference is the running stock.
            short_ = g - demand < in.minForSale;
        }
        // The stretch after the last movement has no later movement to close it, so it is added
        // here.
        if (short_ && in.to != prev)
            out += prev.daysTo(in.to) - optimalSundaysUnlessTrading(in.sundayTrading, prev, in.to);
        f.daysInSale = int(std::nearbyint(days - sundays - out)); // halves to even
    }
    // No days in sale gives a rate of 0, and a rate of 0 gives a cover of 0, which avoids both
    // divisions by zero.
    f.tempSales = f.daysInSale != 0 ? demand / f.daysInSale : 0;
    f.coverDays = f.tempSales != 0 ? (in.stock + in.expected) / f.tempSales : 0;
    // Under Eoq the plan stays 0 here, and optimalSize fills it in later.
    f.planned = in.eoq ? 0 : f.tempSales * in.forecastDays;
    // Never negative. At 1 a day over 14 days, with a minimum stock of 2, 10 in stock and nothing
    // expected, it is 2 + 14 - 10 = 6; with 20 in stock it is 0.
    f.toBuy = std::max(0.0, in.minStock + f.planned - (in.stock + in.expected));
    return f;
}

// The classic lot formula, where d is the yearly use, s the cost of placing an order and hu the
// cost of holding a unit. With d 800, s 50, hu 2 and price 10 the optimum is sqrt(2 * 50 * 800 /
// 2) = 200, and the cost without minimum stock is 8000 + 200 + 200 = 8400. A minimum lot of 400
// raises the size to 400 and the cost to 8000 + 100 + 400 = 8500.
TEoqResult EconomicOrder(double d, double s, double h, double i, double c, double r, const TEoqOffer &offer)
{
    TEoqResult e;
    const double hu = c * h + offer.price * i;
    // When holding costs nothing the formula would divide by zero; the whole year's use is then
    // taken as one order.
    e.optimal = hu != 0 ? std::sqrt(2 * s * d / hu) : d;
    // The minimum lot applies only to a positive optimum, so a product without use is not raised
    // to a lot.
    e.size = e.optimal > 0 && offer.minLot > e.optimal ? offer.minLot : e.optimal;
    const double placing = e.size != 0 ? d * s / e.size : d * s;
    e.cost = d * offer.price + placing + hu * e.size / 2 + r * offer.price * i;
    return e;
}

int BestEoqOffer(const std::vector<TEoqResult> &results)
{
    int best = -1;
    // A cost that is not positive cannot win, and among equal costs the earlier offer stays.
    for (int k = 0; k < int(results.size()); ++k)
        if (results[k].cost > 0 && (best < 0 || results[k].cost < results[best].cost))
            best = k;
    // If no cost is positive the first offer is taken; -1 comes back only for an empty list.
    return best >= 0 || results.empty() ? best : 0;
}

const QStringList &ExampleCostKeys()
{
    // The two functions below look their values up by these same strings, and a key that is absent
    // counts as 0.
    static const QStringList keys{QStringLiteral("KapZatrati"), QStringLiteral("AltIzderg"), QStringLiteral("ObrZakaz"),
                                  QStringLiteral("ArendaSclad"), QStringLiteral("ArendaOffice"), QStringLiteral("ZP"),
                                  QStringLiteral("Other"), QStringLiteral("KolcEdTov"), QStringLiteral("Calc1"),
                                  QStringLiteral("ZPManagers"), QStringLiteral("ArendaOffice1"), QStringLiteral("Other1"),
                                  QStringLiteral("KolcZakaz"), QStringLiteral("Calc2")};
    return keys;
}

double ExampleHoldingCost(const QHash<QString, double> &v)
{
    const double units = v.value(QStringLiteral("KolcEdTov"));
    if (units == 0)
        return 0;
    // The first two amounts are taken once and the other four 12 times: 1000 + 200 with 100 in the
    // second group over 240 units is (1200 + 1200) / 240 = 10.
    return (v.value(QStringLiteral("KapZatrati")) + v.value(QStringLiteral("AltIzderg"))
            + 12 * (v.value(QStringLiteral("ArendaSclad")) + v.value(QStringLiteral("ArendaOffice")) + v.value(QStringLiteral("ZP"))
                    + v.value(QStringLiteral("Other"))))
           / units;
}

double ExamplePlacementCost(const QHash<QString, double> &v)
{
    const double orders = v.value(QStringLiteral("KolcZakaz"));
    if (orders == 0)
        return 0;
    // For instance 3000 + 1000 + 0 over 40 orders is 100 an order; zero orders have already
    // returned 0.
    return (v.value(QStringLiteral("ZPManagers")) + v.value(QStringLiteral("ArendaOffice1")) + v.value(QStringLiteral("Other1"))) / orders;
}

QString NoWarehouseText()
{
    return QStringLiteral("Не выбран(ы) склад(ы)");
}

QString NoQuoteText(const QString &currency)
{
    return QStringLiteral("Нет котировки валюты %1").arg(currency);
}

QString SavedOrdersText(const QStringList &ids)
{
    return ids.isEmpty() ? QStringLiteral("Ничего не удалось сформировать")
                         : QStringLiteral("Сформированы заказы № ") + ids.join(QStringLiteral(", "));
}

// Creates the two temporary tables the object works in and chooses all warehouses, so a Rebuild
// can follow at once.
TOptimalOrder::TOptimalOrder(mrl::db::Database db, const QDate &today) : m_db(std::move(db)), m_today(today)
{
    // Names of this instance's own: two windows on one connection keep apart.
    const QString suffix = QString::number(g_optimalInstances.fetchAndAddRelaxed(1) + 1);
    const mrl::db::Dialect &d = m_db.dialect();
    m_sclad = d.tempTableName(QStringLiteral("#zt_sclad") + suffix);
    m_pr = d.tempTableName(QStringLiteral("#zt_pr") + suffix);
    const QString money = d.columnType(QStringLiteral("float"));
    // Dropped first, so that a table of the same name still on the connection does not make the
    // creation fail.
    m_db.exec(d.dropTempTable(m_sclad));
    m_db.exec(d.dropTempTable(m_pr));
    m_db.exec(d.createTempTable(m_sclad, QStringLiteral("id_sclad %1 NOT NULL PRIMARY KEY, name_sclad %2")
                                             .arg(d.columnType(QStringLiteral("int")), d.columnType(QStringLiteral("varchar"), 60))));
    m_db.exec(d.createTempTable(
        m_pr, QStringLiteral("pr_id %1 NOT NULL, pr_articul %2, pr_name %3, pr_groupid %1, pr_discount %4, pr_coef1 %4,"
                             " min_tvrzap %4, ostatok %4, nach_kolch %4, zp_kolc %4, minprice %4, cena_lastsale %4,"
                             " last_issue %5, sum_p %4")
                  .arg(d.columnType(QStringLiteral("int")), d.columnType(QStringLiteral("varchar"), 20),
                       d.columnType(QStringLiteral("varchar"), 250), money, d.columnType(QStringLiteral("datetime")))));
    ChooseAllWarehouses();
}

TOptimalOrder::~TOptimalOrder()
{
    // An exception leaving a destructor would end the program, so a failed drop is swallowed.
    try {
        const mrl::db::Dialect &d = m_db.dialect();
        m_db.exec(d.dropTempTable(m_sclad));
        m_db.exec(d.dropTempTable(m_pr));
    } catch (const std::exception &) {
        // The connection's end drops them anyway.
    }
}

QList<TOptimalOrder::Warehouse> TOptimalOrder::AllWarehouses() const
{
    mrl::db::Query q(m_db, QStringLiteral("SELECT ID_SCLAD, NAME_SCLAD FROM SCLAD_R ORDER BY ID_SCLAD"));
    q.exec();
    QList<Warehouse> out;
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return out;
}

QList<TOptimalOrder::Warehouse> TOptimalOrder::ChosenWarehouses() const
{
    mrl::db::Query q(m_db, QStringLiteral("SELECT id_sclad, name_sclad FROM %1 ORDER BY id_sclad").arg(m_sclad));
    q.exec();
    QList<Warehouse> out;
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

void TOptimalOrder::ChooseWarehouse(int id)
{
    // Asked beforehand so that the user gets a readable message instead of a primary key
    // violation.
    if (m_db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE id_sclad = :w").arg(m_sclad), {{"w", id}}).isValid())
        throw mrl::Error(QStringLiteral("Такая запись уже существует"));
    // The name is copied from the warehouse list; an id absent from it inserts nothing and raises
    // no error.
    m_db.exec(QStringLiteral("INSERT INTO %1 (id_sclad, name_sclad) SELECT ID_SCLAD, NAME_SCLAD FROM SCLAD_R WHERE ID_SCLAD = :w")
                  .arg(m_sclad),
              {{"w", id}});
}

void TOptimalOrder::ChooseAllWarehouses()
{
    // Skips the ones already chosen, so it can be called at any time without breaking the primary
    // key.
    m_db.exec(QStringLiteral("INSERT INTO %1 (id_sclad, name_sclad) SELECT ID_SCLAD, NAME_SCLAD FROM SCLAD_R"
                             " WHERE ID_SCLAD NOT IN (SELECT id_sclad FROM %1)")
                  .arg(m_sclad));
}

void TOptimalOrder::DropWarehouse(int id)
{
    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE id_sclad = :w").arg(m_sclad), {{"w", id}});
}

void TOptimalOrder::DropAllWarehouses()
{
    // With the choice left empty, the next Rebuild throws NoWarehouseText.
    m_db.exec(QStringLiteral("DELETE FROM %1").arg(m_sclad));
}

// Roubles per unit of the currency, looked up once and kept until the next Rebuild. An empty code
// stands for roubles and gives 1; trimming and upper case make "usd " and "USD" share one entry.
double TOptimalOrder::rubRate(const QString &currency)
{
    const QString code = currency.trimmed().toUpper();
    if (code.isEmpty())
        return 1.0;
    const auto cached = m_rates.constFind(code);
    if (cached != m_rates.cend())
        return *cached;
    // The bound lies far in the future so that a quote dated today or later is not shut out by it.
    const mrl::Fixed4 quote = LatestQuoteBefore(m_db, code, m_today.addYears(100));
    // Thrown before the insert, so a missing quote is not cached and is looked up again next time.
    if (quote.units() <= 0)
        throw mrl::Error(NoQuoteText(code));
    const double rate = quote.toDouble();
    m_rates.insert(code, rate);
    return rate;
}

void TOptimalOrder::readOffers()
{
    m_offers.clear();
    // Inner joins: an offer whose supplier has no partner record is not read.
    mrl::db::Query q(m_db, QStringLiteral("SELECT m.sam_pr_id, m.sam_prv_id, p.NAME_USER, p.N_USER, m.sam_artc, m.sam_name, m.sam_price,"
                                          " m.sam_minpartia, COALESCE(m.sam_deliverydelay, 0) + COALESCE(m.sam_chaindelay, 0), m.SAM_CODVAL"
                                          " FROM scm_artcmap m JOIN scm_partner s ON s.par_id = m.sam_prv_id"
                                          " JOIN _PARTNER p ON p.N_USER = s.par_nuser ORDER BY m.sam_pr_id, m.sam_prv_id"));
    q.exec();
    while (q.next()) {
        TOptimalOffer o;
        o.product = q.value(0).toLongLong();
        o.supplier = q.value(1).toLongLong();
        o.supplierName = q.value(2).toString().trimmed();
        o.supplierCode = q.value(3).toString().trimmed();
        o.article = q.value(4).toString();
        o.name = q.value(5).toString();
        o.price = optimalNumber(q.value(6));
        o.minLot = optimalNumber(q.value(7));
        o.delay = q.value(8).toInt();
        o.currency = q.value(9).toString().trimmed();
        m_offers.push_back(o);
    }
    // The reading is over before rubRate starts queries of its own on the same connection.
    q.finish();
    for (TOptimalOffer &o : m_offers)
        o.rubPrice = o.price * rubRate(o.currency);
    // The preferred supplier of a product: the lowest positive rouble price,
    // the lower supplier id among equals.
    QHash<qint64, const TOptimalOffer *> best;
    for (const TOptimalOffer &o : m_offers) {
        // An offer without a positive price can never be preferred; a product with only such
        // offers has no preferred supplier, and forecast recommends nothing for it.
        if (o.rubPrice <= 0)
            continue;
        const TOptimalOffer *b = best.value(o.product);
        // The tie rule makes the choice independent of the reading order: suppliers 3, 9 and 5 at
        // 120, 100 and 100 give supplier 5.
        if (!b || o.rubPrice < b->rubPrice || (o.rubPrice == b->rubPrice && o.supplier < b->supplier))
            best.insert(o.product, &o);
    }
    // best points into m_offers, whose elements move in the sort below, so the supplier ids are
    // copied out first.
    QHash<qint64, qint64> preferred;
    for (auto it = best.cbegin(); it != best.cend(); ++it)
        preferred.insert(it.key(), it.value()->supplier);
    // The flag belongs to the supplier, not to one row: several offers of the preferred supplier
    // for the product are all flagged.
    for (TOptimalOffer &o : m_offers)
        o.preferred = preferred.contains(o.product) && preferred.value(o.product) == o.supplier;
    // The offer list's order: the preferred supplier first, then by rouble price.
    std::stable_sort(m_offers.begin(), m_offers.end(), [](const TOptimalOffer &a, const TOptimalOffer &b) {
        if (a.product != b.product)
            return a.product < b.product;
        if (a.preferred != b.preferred)
            return a.preferred;
        if (a.rubPrice != b.rubPrice)
            return a.rubPrice < b.rubPrice;
        return a.supplier < b.supplier;
    });
}

// Replaces products and offers together; earlier marks and edited amounts are not carried over.
// The order of steps matters: offers need fresh rates, the table needs the warehouse choice, and
// the calculations per product need the offers.
void TOptimalOrder::Rebuild(const TOptimalSettings &settings)
{
    // Checked before anything is changed, so a refusal leaves the previous lists usable.
    if (ChosenWarehouses().isEmpty())
        throw mrl::Error(NoWarehouseText());
    m_settings = settings;
    m_rates.clear();
    readOffers();
    const QString in = QStringLiteral(" IN (SELECT id_sclad FROM %1)").arg(m_sclad);
    const QString stock = settings.stockKind == 1 ? QStringLiteral("a.KON_KOLCH") : QStringLiteral("a.REZ_KOLCH");
    const QString units = QStringLiteral("COALESCE((SELECT SUM(%1) FROM %2 WHERE %3 = p.pr_id), 0)");
    // Ordered from suppliers, less what they have accepted, less what customer requests already
    // claim: 100 ordered, 60 accepted and 30 claimed leave 10.
    const QString ordered = mrl::db::Fixed4AsNumberSql(units.arg("sop_amount", "scm_so_products", "sop_pr_id") + u'-'
                                                       + units.arg("soa_amount", "scm_so_accepted", "soa_pr_id") + u'-'
                                                       + units.arg("bpo_amount", "scm_bo_ordered", "bpo_pr_id"));
    // The next stage in the same manner: accepted by suppliers, less what is invoiced, less what
    // is accepted for requests. Subtracting the following stage keeps a unit from being counted
    // twice in the expected quantity.
    const QString confirmed = mrl::db::Fixed4AsNumberSql(units.arg("soa_amount", "scm_so_accepted", "soa_pr_id") + u'-'
                                                         + units.arg("sdi_amount", "scm_order_invoice", "sdi_pr_id") + u'-'
                                                         + units.arg("boa_amount", "scm_bo_accepted", "boa_pr_id"));
    // Goods on waybills without an arrival date, less the part of them invoiced to customer
    // requests.
    const QString onTheWay = QStringLiteral(
                                 "COALESCE((SELECT SUM(d.sdp_amount) FROM scm_deliveredProduct d JOIN scm_waybill w ON w.swb_id = d.sdp_swb_id"
                                 " WHERE w.swb_arrival_date IS NULL AND d.sdp_pr_id = p.pr_id), 0) - %1")
                                 .arg(mrl::db::Fixed4AsNumberSql(QStringLiteral(
                                     "COALESCE((SELECT SUM(o.soi_amount) FROM scm_offer_invoice o JOIN scm_waybill w ON w.swb_id = o.soi_swb_id"
                                     " WHERE w.swb_arrival_date IS NULL AND o.soi_pr_id = p.pr_id), 0)")));
    const QString price = settings.lastPriceInCurrency ? QStringLiteral("VALUT_CENA") : QStringLiteral("CENA_PREDM");
    m_db.exec(QStringLiteral("DELETE FROM %1").arg(m_pr));
    // One row per product, with 0 where there is nothing to sum. Stock figures and issues cover
    // the chosen warehouses, while the last price is the average over the receipts of the latest
    // receipt day in whatever warehouse. The expected quantity is goods on the way plus confirmed
    // ones, and ordered ones if the setting asks for them. The yearly use looks back 365 days from
    // today, whatever the forecast period is.
    m_db.exec(
        QStringLiteral(
            "INSERT INTO %1 (pr_id, pr_articul, pr_name, pr_groupid, pr_discount, pr_coef1, min_tvrzap, ostatok, nach_kolch,"
            " zp_kolc, minprice, cena_lastsale, last_issue, sum_p)"
            " SELECT p.pr_id, p.pr_articul, COALESCE(p.pr_name, ''), p.PR_GROUPID, COALESCE(p.PR_DISCOUNT, 0), COALESCE(p.PR_COEF1, 1),"
            " COALESCE((SELECT SUM(a.MIN_TVRZAP) FROM SCL_ARTC a WHERE a.COD_ARTIC = p.pr_articul AND a.ID_SCLAD%2), 0),"
            " COALESCE((SELECT SUM(%3) FROM SCL_ARTC a WHERE a.COD_ARTIC = p.pr_articul AND a.ID_SCLAD%2), 0),"
            " COALESCE((SELECT SUM(a.NACH_KOLCH) FROM SCL_ARTC a WHERE a.COD_ARTIC = p.pr_articul AND a.ID_SCLAD%2), 0),"
            " %4 + %5%6,"
            " COALESCE((SELECT MIN(m.sam_price) FROM scm_artcmap m WHERE m.sam_pr_id = p.pr_id AND m.sam_price > 0), 0),"
            " COALESCE((SELECT AVG(v.%7) FROM SCL_MOVE v WHERE v.NAME_PREDM = p.pr_articul AND v.TYPDOCM_PR = :receipt"
            " AND v.DATE_PREDM = (SELECT MAX(x.DATE_PREDM) FROM SCL_MOVE x WHERE x.NAME_PREDM = p.pr_articul AND x.TYPDOCM_PR = :receipt)), 0),"
            " (SELECT MAX(v.DATE_PREDM) FROM SCL_MOVE v WHERE v.NAME_PREDM = p.pr_articul AND v.TYPDOCM_PR = :issue AND v.ID_SCLAD%2),"
            " COALESCE((SELECT SUM(v.KOLC_PREDM) FROM SCL_MOVE v WHERE v.NAME_PREDM = p.pr_articul AND v.TYPDOCM_PR = :issue"
            " AND v.ID_SCLAD%2 AND v.DATE_PREDM >= :yearAgo), 0)"
            " FROM CRM_PRODUCT p")
            .arg(m_pr, in, stock, onTheWay, confirmed, settings.withOrdered ? QStringLiteral(" + ") + ordered : QString(), price),
        {{"receipt", QString(kReceipt)}, {"issue", QString(kIssue)}, {"yearAgo", mrl::db::StartOfDay(m_today.addDays(-365))}});

    m_products.clear();
    mrl::db::Query q(m_db, QStringLiteral("SELECT pr_id, pr_articul, pr_name, pr_groupid, pr_discount, pr_coef1, min_tvrzap, ostatok,"
                                          " nach_kolch, zp_kolc, minprice, cena_lastsale, last_issue, sum_p FROM %1 ORDER BY pr_id DESC")
                               .arg(m_pr));
    q.exec();
    while (q.next()) {
        TOptimalProduct p;
        p.id = q.value(0).toLongLong();
        p.article = q.value(1).toString().trimmed();
        p.name = q.value(2).toString();
        p.group = q.value(3);
        p.discount = optimalNumber(q.value(4));
        p.coef = optimalNumber(q.value(5));
        p.minStock = optimalNumber(q.value(6));
        p.stock = optimalNumber(q.value(7));
        p.opening = optimalNumber(q.value(8));
        p.expected = optimalNumber(q.value(9));
        p.minPrice = optimalNumber(q.value(10));
        p.lastPrice = optimalNumber(q.value(11));
        const QDate lastIssue = q.value(12).toDate();
        // A product never issued shows 0 days, the same as one issued today.
        p.daysSinceSale = lastIssue.isValid() ? int(lastIssue.daysTo(m_today)) : 0;
        p.yearUse = optimalNumber(q.value(13));
        m_products.push_back(p);
    }
    q.finish();
    // The forecast goes first: optimalSize divides by its sales rate and then overwrites its
    // purchase and plan.
    for (TOptimalProduct &p : m_products) {
        forecast(p);
        if (settings.method == TOptimalMethod::Eoq)
            optimalSize(p);
    }
}

// Rolls the stock forward to the start of the period, feeds the period's movements to
// ForecastProduct and passes the result to the preferred supplier's offers.
void TOptimalOrder::forecast(TOptimalProduct &p)
{
    const bool freeStock = m_settings.stockKind == 0;
    const QString in = QStringLiteral(" IN (SELECT id_sclad FROM %1)").arg(m_sclad);
    // The stock at the period start.
    mrl::db::Query before(m_db, QStringLiteral("SELECT TYPDOCM_PR, SUM(KOLC_PREDM) FROM SCL_MOVE WHERE NAME_PREDM = :a AND ID_SCLAD%1"
                                               " AND DATE_PREDM < :from AND (TYPDOCM_PR <> :invoice OR STND_UCHET = :t)"
                                               " GROUP BY TYPDOCM_PR")
                                    .arg(in));
    before.bindAll({{"a", p.article}, {"from", mrl::db::StartOfDay(m_settings.from)}, {"invoice", QString(kInvoice)}, {"t", true}});
    before.exec();
    // Starts from the stored opening quantity and applies the earlier movements summed by kind: 10
    // with 50 received and 45 issued before the period gives 15.
    double opening = p.opening;
    while (before.next()) {
        const QChar kind = optimalKind(before.value(0));
        const double q = optimalNumber(before.value(1));
        if (kind == kReceipt)
            opening += q;
        else if (kind == kIssue || (freeStock && kind == kInvoice))
            opening -= q;
    }
    before.finish();
    TForecastInput fi;
    fi.from = m_settings.from;
    fi.to = m_settings.to;
    fi.opening = opening;
    fi.minForSale = m_settings.minForSale;
    fi.sundayTrading = m_settings.sundayTrading;
    fi.always = m_settings.always;
    fi.freeStock = freeStock;
    fi.stock = p.stock;
    fi.expected = p.expected;
    fi.minStock = p.minStock;
    fi.forecastDays = m_settings.forecastDays;
    fi.eoq = m_settings.method == TOptimalMethod::Eoq;
    // Ascending dates: the walk counts the days between a movement and the one before.
    mrl::db::Query moves(m_db, QStringLiteral("SELECT DATE_PREDM, TYPDOCM_PR, KOLC_PREDM FROM SCL_MOVE WHERE NAME_PREDM = :a AND ID_SCLAD%1"
                                              " AND DATE_PREDM >= :from AND DATE_PREDM < :after ORDER BY DATE_PREDM, RECNO")
                                   .arg(in));
    // The upper bound is the start of the day after the last one and is itself excluded, so
    // movements at any hour of the last day are included.
    moves.bindAll({{"a", p.article}, {"from", mrl::db::StartOfDay(m_settings.from)}, {"after", mrl::db::StartOfDay(m_settings.to.addDays(1))}});
    moves.exec();
    while (moves.next())
        fi.moves.push_back({moves.value(0).toDate(), optimalKind(moves.value(1)), optimalNumber(moves.value(2))});
    moves.finish();
    p.forecast = ForecastProduct(fi);

    // Under Eoq the amounts are optimalSize's task; with nothing to buy the offers stay as they
    // were read.
    if (fi.eoq || p.forecast.toBuy <= 0)
        return;
    // The preferred supplier's offers take what is to be bought, at least its minimum lot.
    double amount = p.forecast.toBuy;
    // Two passes, because the preferred supplier may have several offers: the first finds the
    // largest minimum lot, the second writes one amount to each. To buy 6 with lots of 4 and 10
    // gives 10 on both.
    for (const TOptimalOffer &o : m_offers)
        if (o.product == p.id && o.preferred)
            amount = std::max(amount, o.minLot);
    for (TOptimalOffer &o : m_offers)
        if (o.product == p.id && o.preferred) {
            o.recommended = amount;
            // A product can need buying just to reach its minimum stock, with no sales at all; the
            // forecast length then replaces the division.
            o.period = p.forecast.tempSales != 0 ? (amount - p.minStock + p.stock) / p.forecast.tempSales : m_settings.forecastDays;
        }
}

void TOptimalOrder::optimalSize(TOptimalProduct &p)
{
    // Pointers into m_offers, valid because nothing here adds, removes or sorts offers.
    std::vector<TOptimalOffer *> offers;
    for (TOptimalOffer &o : m_offers)
        if (o.product == p.id)
            offers.push_back(&o);
    // BestEoqOffer returns -1 for an empty list, which must not be used as an index below.
    if (offers.empty())
        return;
    std::vector<TEoqResult> results;
    for (TOptimalOffer *o : offers) {
        // The product's discount and coefficient weigh the holding cost, and its minimum stock is
        // charged at the rouble price; only price and lot differ between offers.
        results.push_back(EconomicOrder(p.yearUse, m_settings.placementCost, m_settings.holdingCost, p.discount, p.coef,
                                        p.minStock, {o->rubPrice, o->minLot}));
        // Every offer is reset first, so that afterwards just the best one carries a
        // recommendation.
        o->recommended = 0;
        o->optimal = results.back().cost > 0 ? results.back().optimal : 0;
        o->cost = results.back().cost > 0 ? results.back().cost : 0;
        o->period = 0;
    }
    const int best = BestEoqOffer(results);
    const double size = results[best].size;
    // Days the stock, the lot and the expected goods last at the current rate: (20 + 200 + 30) / 5
    // = 50.
    const double period = p.forecast.tempSales != 0 && size != 0 ? (p.stock + size + p.expected) / p.forecast.tempSales : 0;
    offers[best]->recommended = size;
    offers[best]->period = period;
    p.forecast.toBuy = size;
    // Under Eoq this field holds days of cover, whereas ForecastProduct puts a quantity there.
    p.forecast.planned = period;
}

std::vector<TOptimalOffer> TOptimalOrder::OffersOf(qint64 product) const
{
    // Copies in the sorted order, preferred supplier first; a change to a copy does not reach
    // FormOrders, which is what SetRecommended is for.
    std::vector<TOptimalOffer> out;
    for (const TOptimalOffer &o : m_offers)
        if (o.product == product)
            out.push_back(o);
    return out;
}

void TOptimalOrder::SetMarked(qint64 product, bool marked)
{
    for (TOptimalProduct &p : m_products)
        if (p.id == product)
            p.marked = marked;
}

void TOptimalOrder::SetGroupFilter(int listId, bool withSubgroups)
{
    m_list = listId;
    // Emptied before the early return, so groups of an earlier choice do not linger.
    m_groups.clear();
    if (listId < 0)
        return;
    m_groups.insert(listId);
    if (!withSubgroups)
        return;
    // CRM_GROUPSREL pairs every group with each group above it.
    mrl::db::Query q(m_db, QStringLiteral("SELECT GROUPID FROM CRM_GROUPSREL WHERE ANCESTOR = :g"));
    q.bindAll({{"g", listId}});
    q.exec();
    while (q.next())
        m_groups.insert(q.value(0).toLongLong());
}

bool TOptimalOrder::IsListed(const TOptimalProduct &p) const
{
    // -3 lists products that have some group and other negative numbers list everything; from 0 up
    // the product's group must be in the set built by SetGroupFilter.
    if (m_list == -3)
        return !p.group.isNull();
    if (m_list < 0)
        return true;
    return !p.group.isNull() && m_groups.contains(p.group.toLongLong());
}

void TOptimalOrder::SetRecommended(qint64 product, qint64 supplier, double amount)
{
    // Applies to each offer of that supplier for the product. An amount of 0 or less keeps them
    // out of the drafts.
    for (TOptimalOffer &o : m_offers)
        if (o.product == product && o.supplier == supplier)
            o.recommended = amount;
}

void TOptimalOrder::FormOrders()
{
    // Earlier drafts are discarded with any currency, note or mark set on them.
    m_drafts.clear();
    QHash<qint64, const TOptimalProduct *> products;
    for (const TOptimalProduct &p : m_products)
        products.insert(p.id, &p);
    for (const TOptimalOffer &o : m_offers) {
        const TOptimalProduct *p = products.value(o.product);
        if (!p || !p->marked || o.recommended <= 0)
            continue;
        // One draft per supplier and currency: offers of one supplier in two currencies become two
        // orders, since an order has a single currency.
        auto draft = std::find_if(m_drafts.begin(), m_drafts.end(), [&](const TDraftOrder &d) {
            return d.supplier == o.supplier && d.currency == o.currency;
        });
        if (draft == m_drafts.end()) {
            TDraftOrder d;
            d.id = int(m_drafts.size()) + 1;
            d.date = m_today;
            d.supplier = o.supplier;
            d.supplierName = o.supplierName;
            d.supplierCode = o.supplierCode;
            d.currency = o.currency;
            m_drafts.push_back(d);
            // push_back may move the elements, so the iterator is taken again.
            draft = m_drafts.end() - 1;
        }
        draft->lines.push_back({o.product, o.article, o.name, o.recommended, o.price});
    }
}

void TOptimalOrder::SetDraftCurrency(int draft, const QString &currency)
{
    for (TDraftOrder &d : m_drafts)
        if (d.id == draft)
            d.currency = currency.trimmed(); // the lines are the header's, whatever its currency
}

// First assembles the calls for the marked drafts, then sends them together. A missing quote or an
// amount out of range throws during assembly, before any order has been sent.
QStringList TOptimalOrder::SaveSelectedOrders()
{
    QList<mrl::db::ProcCall> calls;
    std::vector<TDraftOrder *> saved;
    for (TDraftOrder &d : m_drafts) {
        if (!d.marked)
            continue;
        QVariantList lines;
        const double rate = rubRate(d.currency);
        for (const TDraftLine &l : d.lines) {
            const auto amount = mrl::Fixed4::fromDouble(l.amount);
            const auto price = mrl::Fixed4::fromDouble(l.price);
            if (!amount || !price)
                throw mrl::Error(QStringLiteral("Товар %1: количество или цена вне допустимого").arg(l.article));
            const mrl::Fixed4 valSum = amount->times(*price).value_or(mrl::Fixed4());
            // 10000 units is the rate 1 of the rouble side: 2 pieces at 15 make 30 in the
            // currency, and at a rate of 90 the rouble sum is 2700.
            const mrl::Fixed4 sum =
                mrl::db::ConvertAtRates(valSum, mrl::Fixed4::fromDouble(rate).value_or(mrl::Fixed4()), mrl::Fixed4::fromUnits(10000))
                    .value_or(mrl::Fixed4());
            lines << QVariantMap{{"pr_id", l.product}, {"amount", amount->units()}, {"sum", sum.units()},
                                 {"sum_valut", valSum.units()}, {"deliverydate", QDateTime(m_today, QTime(0, 0))}};
        }
        // Taken before the append, so it is this order's own position. Flag calls sit in the same
        // list, so counting drafts would give a wrong number after the first accepted one.
        const int call = int(calls.size());
        calls.append({QStringLiteral("SCM_AGGREGATE_SAVE"),
                      {{"orders", QVariantList{QVariantMap{{"person", d.supplier},
                                                           {"date", QDateTime(d.date, QTime(0, 0))},
                                                           {"cod_valut", d.currency},
                                                           {"description", d.note},
                                                           {"lines", lines}}}}}});
        // The new order's id does not exist yet, so the flag call refers to the output of the save
        // call at that position.
        if (d.accepted)
            calls.append({QStringLiteral("SCM_SET_FLAG"),
                          {{"table", QStringLiteral("SCM_supplier_order")},
                           {"id", mrl::db::EarlierOutput(call, QStringLiteral("ids"))},
                           {"flag", QStringLiteral("accepted")},
                           {"value", true}}});
        saved.push_back(&d);
    }
    if (calls.isEmpty())
        return {};
    const std::vector<mrl::db::ProcResult> results = mrl::db::callProcedures(m_db, calls);
    QStringList ids;
    // The list mixes saves and flag calls; only results with an ids output contribute a number.
    for (const mrl::db::ProcResult &r : results)
        if (r.output(QStringLiteral("ids")).isValid())
            ids << r.output(QStringLiteral("ids")).toString();
    // Reached only if the calls did not throw, so after a failure the drafts keep their marks and
    // can be saved again.
    for (TDraftOrder *d : saved)
        d->marked = false; // saved once: a second save leaves it
    return ids;
}

} // namespace orders
