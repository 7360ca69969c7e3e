/*
 * Recomputes the accounting prices and sums of a warehouse, or of its whole group, one batch of
 * articles per call. run checks the right and the settings, then batch loads the goods rows, the
 * stock lines and, for the method by lots, the lots. Goods rows must come first, because lines and
 * lots are attached through m_byCode. For each article accValue then fills the working fields by
 * the chosen method, and write stores them. A batch ends early at an article with a problem, and
 * new_art tells the caller where to go on.
 */
#include "server/goods/AccountingPrices.h"

#include "server/ParamDates.h"
#include "server/ProcedureRegistry.h"
#include "server/security/SecurityProcedures.h"
#include "server/warehouses/LoginWarehouses.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QHash>

#include <cmath>
#include <deque>
#include <map>
#include <vector>

namespace srv {

namespace {

using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::Query;

const QString kRecalcRight = QStringLiteral("N117");
// The two TYPDOCM_PR values that readLines selects; any other kind of line takes no part in the
// valuation.
const QString kLineIn = QStringLiteral("П");
const QString kLineOut = QStringLiteral("Р");
// Quantities are sums of doubles, so a used-up stock may end slightly off zero. Anything up to
// this limit counts as nothing, both for the balance and before a division.
constexpr double kQtyEps = 1e-9;

// The numbers are the values of uchet_rsc and also the last digit of the code keepSettings stores,
// so they can't be reordered.
enum Method { Average = 0, LastPrice = 1, FirstPrice = 2, NotComputed = 3, Directory = 4, ByLots = 5 };

// Roubles and currency side by side: a unit price or a sum.
struct AccMoney {
    double rub = 0;
    double cur = 0;
    AccMoney operator+(const AccMoney &o) const { return {rub + o.rub, cur + o.cur}; }
    AccMoney operator-(const AccMoney &o) const { return {rub - o.rub, cur - o.cur}; }
    AccMoney operator*(double k) const { return {rub * k, cur * k}; }
    // Has no check for zero; the callers compare the quantity with kQtyEps first.
    AccMoney operator/(double k) const { return {rub / k, cur / k}; }
};

// Halves go away from zero: 0.125 gives 0.13 and -0.125 gives -0.13.
double accRound2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// Rounds the sum and not the price: 3 at 3.3333 is 9.9999, stored as 10.00. Prices keep their full
// precision through the whole calculation.
AccMoney accSumOf(double qty, const AccMoney &price)
{
    return {accRound2(qty * price.rub), accRound2(qty * price.cur)};
}

// period matters only for last and first price without sliding, and sliding has no effect on the
// directory method.
struct AccSettings {
    int method = 0;
    int period = 0;
    bool taxes = false;
    bool sliding = false;
};

// One stock line. The direction lies in receipt, and the valuation adds or subtracts qty
// accordingly; value stays zero until accValue has run.
struct AccLine {
    qint64 recno = 0;
    int warehouse = 0;
    QDate date;
    bool receipt = false;      // an incoming line
    bool customerReturn = false; // incoming as a return: re-enters at the accounting price
    double qty = 0;
    AccMoney cost;   // a receipt's own amount, with or without taxes
    // An index into the article's lots and not a pointer, since that vector still grows while
    // lines are being read.
    int lot = -1;    // method by lots
    bool noLot = false;
    // Kept as read, null included, so that accChanged can tell a line that was never valued from
    // one valued at 0.
    QVariant storedRub, storedCur;
    AccMoney value;  // the line's accounting sum, worked out here
};

// A lot is known by partia together with the date of srok. The fields from qty down are the
// running state of accValueLots and start from the opening ones.
struct AccLot {
    QString partia;
    QVariant srok;   // as read, bound back unchanged
    // Set only for a lot found in SCL_SROK. Lots made from lines alone have no row there, and
    // write passes them over.
    bool stored = false;
    double openQty = 0;
    AccMoney openPrice;
    // worked out
    double qty = 0;
    AccMoney value;
    AccMoney price;
};

struct AccWarehouseRow {
    int warehouse = 0;
    double openQty = 0;
    AccMoney openValue;
};

// One article over all warehouses of the scope. It is valued as a single stock with one price,
// while rows keeps the opening balance of each warehouse for write.
struct AccArticle {
    QString code;
    QString currency;
    std::vector<AccWarehouseRow> rows;
    AccMoney openPrice;
    AccMoney directoryPrice;
    std::vector<AccLine> lines;
    std::vector<AccLot> lots;
    // worked out
    AccMoney endPrice;
    // Empty when all is well; otherwise a date text that batch returns in otr_date. The first
    // problem found is kept.
    QString problem;
};

double numberOf(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

// Keys differ between years and grow with time: by months, December 2024 is 24299 and January 2025
// is 24300. Period 0 gives one key for the whole run.
int accPeriodKey(const QDate &d, int period)
{
    switch (period) {
    case 1:
        return d.year();
    case 2:
        return d.year() * 12 + d.month() - 1;
    case 3:
        return d.year() * 4 + (d.month() - 1) / 3;
    default:
        return 0;
    }
}

QString accDateText(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// Taken over all warehouses, so a shortage in one may be offset by stock in another.
double openQtyOf(const AccArticle &a)
{
    double q = 0;
    for (const AccWarehouseRow &r : a.rows)
        q += r.openQty;
    return q;
}

AccMoney openValueOf(const AccArticle &a)
{
    AccMoney v;
    for (const AccWarehouseRow &r : a.rows)
        v = v + r.openValue;
    return v;
}

// Walks the lines once with the price a line is issued at; a negative
// balance is noted at its first date.
template <typename PriceAt, typename AfterReceipt>
void accWalk(AccArticle &a, PriceAt priceAt, AfterReceipt afterReceipt)
{
    // The balance runs over all the warehouses together, and the lines must be in date order for
    // it to mean anything.
    double q = openQtyOf(a);
    for (AccLine &l : a.lines) {
        if (l.receipt && !l.customerReturn) {
            l.value = {accRound2(l.cost.rub), accRound2(l.cost.cur)};
            q += l.qty;
            // Called after the value is set, so that the callback may replace it, as
            // accValueDirectory does.
            afterReceipt(l, q);
            continue;
        }
        // Issues and customers' returns both go at the method's price; only their sign in the
        // balance differs.
        l.value = accSumOf(l.qty, priceAt(l));
        q += l.receipt ? l.qty : -l.qty;
        if (q < -kQtyEps && a.problem.isEmpty())
            a.problem = accDateText(l.date);
    }
}

// The average: sliding, after each receipt; else one price over all receipts.
void accValueAverage(AccArticle &a, bool sliding)
{
    double q = openQtyOf(a);
    AccMoney v = openValueOf(a);
    AccMoney price = a.openPrice;
    if (!sliding) {
        // The price needs all receipts before the first line is valued, hence a pass of its own.
        // Opening stock of 10 worth 50 and a receipt of 10 for 70 give 120 / 20 = 6 for the whole
        // run. Returns are left out, as they are themselves valued at this price.
        for (const AccLine &l : a.lines)
            if (l.receipt && !l.customerReturn) {
                q += l.qty;
                v = v + l.cost;
            }
        // With no quantity to divide by, the opening price stands.
        if (q > kQtyEps)
            price = v / q;
        accWalk(a, [&](const AccLine &) { return price; }, [](const AccLine &, double) {});
        a.endPrice = price;
        return;
    }
    for (AccLine &l : a.lines) {
        if (l.receipt && !l.customerReturn) {
            l.value = {accRound2(l.cost.rub), accRound2(l.cost.cur)};
            // With 10 in stock worth 50, a receipt of 10 for 70 makes the price 6. After an issue
            // of 5, 15 remain worth 90, and a receipt of 5 for 50 moves the price to 140 / 20 = 7.
            if (q > kQtyEps) {
                v = v + l.cost;
                q += l.qty;
                price = v / q;
            } else {
                // Stock was used up (or short): it starts again at this receipt's price.
                q += l.qty;
                if (l.qty > kQtyEps)
                    price = l.cost / l.qty;
                // The old value is dropped along with the old price. From a balance of -2, a
                // receipt of 10 for 60 leaves 8 at 6, so the value becomes 48 and not 60 plus a
                // remainder.
                v = price * q;
            }
            continue;
        }
        // The running value moves by the rounded sum, the same figure that is stored for the line,
        // so the two don't drift apart.
        l.value = accSumOf(l.qty, price);
        if (l.receipt) {
            q += l.qty;
            v = v + l.value;
        } else {
            q -= l.qty;
            v = v - l.value;
        }
        if (q < -kQtyEps && a.problem.isEmpty())
            a.problem = accDateText(l.date);
    }
    a.endPrice = price;
}

// Last or first price for each revaluation period (the whole run when none):
// every line of the period goes at it, a period without receipts keeps the
// price before it.
void accValueByPeriod(AccArticle &a, bool last, int period)
{
    std::map<int, AccMoney> prices;
    for (const AccLine &l : a.lines)
        if (l.receipt && !l.customerReturn && l.qty > kQtyEps) {
            const int key = accPeriodKey(l.date, period);
            // Lines come by date, so for the last price each receipt overwrites the one before,
            // and for the first price only a new key is set. Receipts at 10 and then 12 in one
            // month give 12 or 10 for that month, issues before the first receipt included.
            if (last || !prices.count(key))
                prices[key] = l.cost / l.qty;
        }
    // Remembers the price of the last period that had receipts. The lambda holds it by reference,
    // so the copies accWalk receives all work on this one variable.
    AccMoney current = a.openPrice;
    auto priceAt = [&](const AccLine &l) {
        const auto found = prices.find(accPeriodKey(l.date, period));
        if (found != prices.end())
            current = found->second;
        return current;
    };
    // Receipts don't ask for a price themselves, so this call moves current on. Without it a
    // period holding only receipts would be missed by the periods after it and by the end price.
    accWalk(a, priceAt, [&](const AccLine &l, double) { priceAt(l); });
    a.endPrice = current;
}

// Sliding last or first price: an issue takes the newest (LIFO) or oldest
// (FIFO) quantities still in stock at their own prices; what stock lacks
// goes at the latest price and the next receipts cover it first.
void accValueLayers(AccArticle &a, bool lifo)
{
    struct Layer {
        double qty;
        AccMoney price;
    };
    std::deque<Layer> layers;
    // Quantity issued beyond the stock and not yet covered by a receipt. A negative opening
    // balance starts here.
    double shortage = 0;
    // The price for whatever has no layer of its own. It follows both receipts and the layers
    // issues draw on.
    AccMoney latest = a.openPrice;
    const double open = openQtyOf(a);
    if (open > kQtyEps)
        layers.push_back({open, open > kQtyEps ? openValueOf(a) / open : a.openPrice});
    else
        shortage = -open;
    // With a shortage of 3, a receipt of 10 first covers those 3 and leaves a layer of 7. The sum
    // of the earlier issue is not revised.
    const auto put = [&](double qty, const AccMoney &price) {
        const double covered = std::min(shortage, qty);
        shortage -= covered;
        if (qty - covered > kQtyEps)
            layers.push_back({qty - covered, price});
    };
    for (AccLine &l : a.lines) {
        if (l.receipt) {
            if (!l.customerReturn) {
                l.value = {accRound2(l.cost.rub), accRound2(l.cost.cur)};
                if (l.qty > kQtyEps)
                    latest = l.cost / l.qty;
            } else {
                // A return has no cost of its own here, so it comes back at the latest price and
                // forms a new layer like a purchase.
                l.value = accSumOf(l.qty, latest);
            }
            put(l.qty, l.qty > kQtyEps ? l.value / l.qty : latest);
            continue;
        }
        double need = l.qty;
        AccMoney sum;
        // With layers of 10 at 5 and 10 at 7, an issue of 12 costs 10 × 7 + 2 × 5 = 80 under LIFO
        // and 10 × 5 + 2 × 7 = 64 under FIFO.
        while (need > kQtyEps && !layers.empty()) {
            Layer &layer = lifo ? layers.back() : layers.front();
            const double take = std::min(need, layer.qty);
            sum = sum + layer.price * take;
            latest = layer.price;
            layer.qty -= take;
            need -= take;
            // A used-up layer must go, or the loop would keep taking nothing from it. The
            // reference is not used after the pop.
            if (layer.qty <= kQtyEps) {
                if (lifo)
                    layers.pop_back();
                else
                    layers.pop_front();
            }
        }
        if (need > kQtyEps) {
            // By now latest is the price of the last layer taken, or an earlier price if there was
            // no layer at all.
            sum = sum + latest * need;
            shortage += need;
            if (a.problem.isEmpty())
                a.problem = accDateText(l.date);
        }
        // Rounded once over all the layers taken, so that an issue split over many layers gathers
        // no rounding differences.
        l.value = {accRound2(sum.rub), accRound2(sum.cur)};
    }
    double q = 0;
    AccMoney v;
    for (const Layer &layer : layers) {
        q += layer.qty;
        v = v + layer.price * layer.qty;
    }
    // The end price is the average of the layers left; with none left it is the latest price.
    a.endPrice = q > kQtyEps ? v / q : latest;
}

// Every line at the goods directory's price.
void accValueDirectory(AccArticle &a)
{
    // accWalk first gives a receipt its own cost, and the callback then replaces that with the
    // directory price. The walk is still needed for noting a negative balance.
    accWalk(a, [&](const AccLine &) { return a.directoryPrice; },
            [&](AccLine &l, double) { l.value = accSumOf(l.qty, a.directoryPrice); });
    a.endPrice = a.directoryPrice;
}

// Each lot on its own average (sliding or over its receipts).
void accValueLots(AccArticle &a, bool sliding)
{
    double lotsOpen = 0;
    for (AccLot &lot : a.lots) {
        // The working fields start from the opening ones before any line is applied.
        lot.qty = lot.openQty;
        lot.value = lot.openPrice * lot.openQty;
        lot.price = lot.openPrice;
        lotsOpen += lot.openQty;
    }
    // The lots' opening quantities must add up to the article's. The text is no real date, as no
    // line is to blame, and being set first it takes the place of any later problem. The valuation
    // still goes on.
    if (std::abs(lotsOpen - openQtyOf(a)) > 1e-6)
        a.problem = QStringLiteral("00.00.0000");
    if (!sliding) {
        // Totals parallel to a.lots, kept apart so that lot.qty still holds the opening quantity
        // when the lines are walked below. A lot without any quantity keeps its opening price.
        std::vector<double> q(a.lots.size());
        std::vector<AccMoney> v(a.lots.size());
        for (size_t i = 0; i < a.lots.size(); ++i) {
            q[i] = a.lots[i].qty;
            v[i] = a.lots[i].value;
        }
        for (const AccLine &l : a.lines)
            if (l.receipt && !l.customerReturn) {
                q[l.lot] += l.qty;
                v[l.lot] = v[l.lot] + l.cost;
            }
        for (size_t i = 0; i < a.lots.size(); ++i)
            if (q[i] > kQtyEps)
                a.lots[i].price = v[i] / q[i];
    }
    for (AccLine &l : a.lines) {
        AccLot &lot = a.lots[l.lot];
        if (l.receipt && !l.customerReturn) {
            l.value = {accRound2(l.cost.rub), accRound2(l.cost.cur)};
            // A receipt naming neither partia nor srok is valued in the nameless lot, but its date
            // is reported.
            if (l.noLot && a.problem.isEmpty())
                a.problem = accDateText(l.date);
            if (sliding) {
                // The sliding rule of accValueAverage, applied to one lot: an average while the
                // lot has stock, else a new start at this receipt's price.
                if (lot.qty > kQtyEps) {
                    lot.value = lot.value + l.cost;
                    lot.qty += l.qty;
                    lot.price = lot.value / lot.qty;
                } else {
                    lot.qty += l.qty;
                    if (l.qty > kQtyEps)
                        lot.price = l.cost / l.qty;
                    lot.value = lot.price * lot.qty;
                }
            } else {
                // The price was fixed before the walk, so only the quantity has to follow.
                lot.qty += l.qty;
            }
            continue;
        }
        l.value = accSumOf(l.qty, lot.price);
        lot.qty += l.receipt ? l.qty : -l.qty;
        lot.value = lot.value + (l.receipt ? l.value : l.value * -1.0);
    }
    double q = 0;
    AccMoney v;
    // The article's price is the average over lots that still have stock; empty and overdrawn lots
    // would distort it. If none is left, the opening price is used.
    for (const AccLot &lot : a.lots)
        if (lot.qty > kQtyEps) {
            q += lot.qty;
            v = v + lot.price * lot.qty;
        }
    a.endPrice = q > kQtyEps ? v / q : a.openPrice;
}

void accValue(AccArticle &a, const AccSettings &s)
{
    switch (s.method) {
    case Average:
        accValueAverage(a, s.sliding);
        break;
    case LastPrice:
    case FirstPrice:
        // Sliding turns last price into LIFO and first price into FIFO, and the revaluation period
        // is then ignored.
        if (s.sliding)
            accValueLayers(a, s.method == LastPrice);
        else
            accValueByPeriod(a, s.method == LastPrice, s.period);
        break;
    case Directory:
        accValueDirectory(a);
        break;
    case ByLots:
        accValueLots(a, s.sliding);
        break;
    // NotComputed values nothing; batch returns before it gets this far.
    default:
        break;
    }
}

// Computed sums are rounded to 0.01, so a real change is well above the limit and noise in the
// stored number is below it. A null counts as changed even against 0, so a line gets its sums on
// the first run.
bool accChanged(const QVariant &stored, double value)
{
    return stored.isNull() || std::abs(stored.toDouble() - value) > 0.0005;
}

// Lives for one call. readSettings fills the warehouse, group and settings, batch builds the scope
// from them, and the read methods rely on both.
class AccRecalc {
public:
    AccRecalc(ProcContext &c) : m_c(c), m_db(c.db()) {}
    ProcResult run();

private:
    ProcResult batch(bool fromStart, const QVariant &art);
    void readSettings();
    void keepSettings();
    void readArticles(const QString &first, const QString &last);
    void readLines(const QString &first, const QString &last);
    void readLots(const QString &first, const QString &last);
    void write(const AccArticle &a);
    int lotOf(AccArticle &a, const QString &partia, const QVariant &srok);

    ProcContext &m_c;
    mrl::db::Database m_db;
    AccSettings m_s;
    int m_warehouse = 0;
    // Left invalid when no group is used, and tested with isValid throughout.
    QVariant m_group;
    // A condition on ID_SCLAD shared by the queries; it must be bound together with m_scopeParams.
    QString m_scope;
    mrl::db::Params m_scopeParams;
    std::vector<AccArticle> m_articles;
    // Holds positions in m_articles, which stay right when the vector reallocates.
    QHash<QString, size_t> m_byCode;
};

void AccRecalc::readSettings()
{
    m_warehouse = m_c.param(QStringLiteral("id_sclad")).toInt();
    m_s.method = m_c.param(QStringLiteral("uchet_rsc")).toInt();
    m_s.period = m_c.param(QStringLiteral("period_rsc")).toInt();
    m_s.taxes = m_c.param(QStringLiteral("uch_nal")).toBool();
    m_s.sliding = m_c.param(QStringLiteral("Slide")).toBool();
    // Besides refusing unknown values, these limits keep method and period to one decimal digit
    // each, as keepSettings needs.
    if (m_s.method < 0 || m_s.method > 5)
        throw mrl::Error(QStringLiteral("Неизвестный метод расчета учетных цен: %1").arg(m_s.method));
    if (m_s.period < 0 || m_s.period > 3)
        throw mrl::Error(QStringLiteral("Неизвестная периодичность переоценки: %1").arg(m_s.period));
    const QVariant group = m_c.param(QStringLiteral("n_group"));
    // The method by lots values one warehouse's lots: no group.
    if (m_s.method != ByLots && group.isValid() && !group.isNull() && group.toInt() > 0)
        m_group = group.toInt();
    if (!m_db.scalar(QStringLiteral("SELECT ID_SCLAD FROM SCLAD_R WHERE ID_SCLAD = :w"), {{"w", m_warehouse}}).isValid())
        throw mrl::Error(QStringLiteral("Склад %1 не найден").arg(m_warehouse));
    // Only the warehouses the login sees, its whole group included.
    mrl::db::Params seen{{"w", m_warehouse}};
    // The condition may bring parameters of its own, so seen is handed over and then used in both
    // queries below. An empty condition means there is nothing further to check.
    const QString visible = LoginWarehouseCondition(m_db, QStringLiteral("R.ID_SCLAD"), seen);
    if (visible.isEmpty())
        return;
    if (!m_db.scalar(QStringLiteral("SELECT R.ID_SCLAD FROM SCLAD_R R WHERE R.ID_SCLAD = :w AND ") + visible, seen).isValid())
        throw mrl::Error(QStringLiteral("Склад %1 недоступен").arg(m_warehouse));
    if (m_group.isValid()) {
        seen.insert(QStringLiteral("g"), m_group);
        // Looks for a single warehouse of the group outside the login's view; one is enough to
        // refuse the whole run.
        if (m_db.scalar(QStringLiteral("SELECT R.ID_SCLAD FROM SCLAD_R R WHERE R.N_4 = :g AND NOT (%1)").arg(visible), seen)
                .isValid())
            throw mrl::Error(QStringLiteral("Склады учетной группы %1 недоступны").arg(m_group.toInt()));
    }
}

void AccRecalc::keepSettings()
{
    // One decimal digit per setting. With taxes and sliding both on, period 2 and method 1, second
    // is 3 and the code is 1000 + 300 + 20 + 1 = 1321.
    const int second = (m_s.taxes ? 1 : 0) + (m_s.sliding ? 2 : 0);
    const int code = 1000 + second * 100 + m_s.period * 10 + m_s.method;
    m_db.exec(QStringLiteral("UPDATE SCLAD_R SET N_2 = :code, N_4 = :g WHERE ID_SCLAD = :w"),
              {{"code", code}, {"g", m_group}, {"w", m_warehouse}});
    // The other members already carry the group number, so only their settings code is brought
    // into line.
    if (m_group.isValid())
        m_db.exec(QStringLiteral("UPDATE SCLAD_R SET N_2 = :code WHERE N_4 = :g AND ID_SCLAD <> :w"),
                  {{"code", code}, {"g", m_group}, {"w", m_warehouse}});
}

// Finds the lot or creates it, so the index returned is valid either way. A lot created here has
// no opening quantity and takes the article's opening price.
int AccRecalc::lotOf(AccArticle &a, const QString &partia, const QVariant &srok)
{
    const QDate d = DateOfValue(srok);
    for (size_t i = 0; i < a.lots.size(); ++i)
        if (a.lots[i].partia == partia && DateOfValue(a.lots[i].srok) == d)
            return int(i);
    AccLot lot;
    lot.partia = partia;
    lot.srok = srok;
    lot.openPrice = a.openPrice;
    a.lots.push_back(lot);
    return int(a.lots.size() - 1);
}

void AccRecalc::readArticles(const QString &first, const QString &last)
{
    // The documents of the batch's lines, then its goods rows, locked in the
    // procedures' lock order (server/README.md) before anything is written.
    {
        Query docs(m_db, QStringLiteral("SELECT N.UNICUM_NUM FROM SCL_NAKL N WHERE N.UNICUM_NUM IN (SELECT M.UNICUM_NUM"
                                        " FROM SCL_MOVE M WHERE %1 AND M.NAME_PREDM >= :first AND M.NAME_PREDM <= :last)"
                                        " ORDER BY N.UNICUM_NUM%2")
                             .arg(m_scope, m_db.dialect().forUpdate()));
        docs.bindAll(m_scopeParams);
        docs.bind(QStringLiteral("first"), first);
        docs.bind(QStringLiteral("last"), last);
        docs.exec();
        // The rows are wanted for their locks and not for their values, so the result is simply
        // read to its end.
        while (docs.next()) {
        }
    }
    Query q(m_db, QStringLiteral("SELECT COD_ARTIC, ID_SCLAD, NACH_KOLCH, UCHET_0_C, UCHET_0_VL, UCHET_CENA, UCHET_VALT,"
                                 " COD_VALT FROM SCL_ARTC WHERE %1 AND COD_ARTIC >= :first AND COD_ARTIC <= :last"
                                 " ORDER BY ID_SCLAD, COD_ARTIC%2")
                      .arg(m_scope, m_db.dialect().forUpdate()));
    q.bindAll(m_scopeParams);
    q.bind(QStringLiteral("first"), first);
    q.bind(QStringLiteral("last"), last);
    q.exec();
    while (q.next()) {
        const QString code = q.value(0).toString();
        auto found = m_byCode.find(code);
        // The first row of an article, the one with the lowest ID_SCLAD, supplies its currency and
        // directory price; further warehouses only add their balances.
        if (found == m_byCode.end()) {
            AccArticle a;
            a.code = code;
            a.currency = q.value(7).toString().trimmed();
            a.openPrice = {numberOf(q.value(3)), numberOf(q.value(4))};
            a.directoryPrice = {numberOf(q.value(5)), numberOf(q.value(6))};
            m_articles.push_back(a);
            found = m_byCode.insert(code, m_articles.size() - 1);
        }
        AccArticle &a = m_articles[*found];
        const double open = numberOf(q.value(2));
        // Valued at this warehouse's own opening price, before the prices are averaged below.
        a.rows.push_back({q.value(1).toInt(), open, AccMoney{numberOf(q.value(3)), numberOf(q.value(4))} * open});
    }
    // Warehouses of a group with their own opening prices: the article's is their average.
    for (AccArticle &a : m_articles) {
        // 10 at 5 in one warehouse and 30 at 7 in another give 260 / 40 = 6.5. Without stock the
        // first row's price stays, as there is nothing to weigh by.
        const double open = openQtyOf(a);
        if (a.rows.size() > 1 && open > kQtyEps)
            a.openPrice = openValueOf(a) / open;
    }
}

void AccRecalc::readLines(const QString &first, const QString &last)
{
    // The order is part of the calculation: within a day incoming lines precede outgoing ones, so
    // a receipt covers an issue of the same date, and RECNO settles the rest the same way on each
    // run.
    Query q(m_db, QStringLiteral("SELECT RECNO, NAME_PREDM, ID_SCLAD, DATE_PREDM, TYPDOCM_PR, VOZVRAT_PR, KOLC_PREDM,"
                                 " SUM_PREDM, NALOGMONEY, NAL_PR_RUB, COD_VALUT, SUM_VALUT, NALOGVALUT, NAL_PR_VAL,"
                                 " PARTIA, SROK, SUM_UCHET, SUM_UCVAL FROM SCL_MOVE"
                                 " WHERE %1 AND NAME_PREDM >= :first AND NAME_PREDM <= :last AND TYPDOCM_PR IN (:in, :out)"
                                 " ORDER BY NAME_PREDM, DATE_PREDM, CASE WHEN TYPDOCM_PR = :in THEN 0 ELSE 1 END, RECNO")
                      .arg(m_scope));
    q.bindAll(m_scopeParams);
    q.bind(QStringLiteral("first"), first);
    q.bind(QStringLiteral("last"), last);
    q.bind(QStringLiteral("in"), kLineIn);
    q.bind(QStringLiteral("out"), kLineOut);
    q.exec();
    while (q.next()) {
        const auto found = m_byCode.constFind(q.value(1).toString());
        // A line whose article has no goods row in the scope has no opening balance and nowhere to
        // store a price, so it is skipped.
        if (found == m_byCode.constEnd())
            continue;
        AccArticle &a = m_articles[*found];
        AccLine l;
        l.recno = q.value(0).toLongLong();
        l.warehouse = q.value(2).toInt();
        l.date = DateOfValue(q.value(3));
        l.receipt = q.value(4).toString() == kLineIn;
        l.customerReturn = l.receipt && q.value(5).toBool();
        l.qty = numberOf(q.value(6));
        // Without uch_nal the taxes come off the cost. The absolute value makes the stored sign
        // irrelevant: a sum of 120 with a tax of 20 or -20 gives 100.
        const double taxRub = m_s.taxes ? 0 : std::abs(numberOf(q.value(8))) + std::abs(numberOf(q.value(9)));
        l.cost.rub = numberOf(q.value(7)) - taxRub;
        // Currency amounts count only when the line is in the article's own currency, as sums in
        // different ones can't be added. Otherwise the currency cost stays 0.
        if (!a.currency.isEmpty() && q.value(10).toString().trimmed() == a.currency) {
            const double taxCur = m_s.taxes ? 0 : std::abs(numberOf(q.value(12))) + std::abs(numberOf(q.value(13)));
            l.cost.cur = numberOf(q.value(11)) - taxCur;
        }
        if (m_s.method == ByLots) {
            const QString partia = q.value(14).toString().trimmed();
            // The line is marked, yet still gets a lot, because accValueLots uses the index
            // without a check.
            l.noLot = partia.isEmpty() && q.value(15).isNull();
            l.lot = lotOf(a, partia, q.value(15));
        }
        l.storedRub = q.value(16);
        l.storedCur = q.value(17);
        a.lines.push_back(l);
    }
}

void AccRecalc::readLots(const QString &first, const QString &last)
{
    Query q(m_db, QStringLiteral("SELECT ARTICUL, PARTIA, SROK, OSTATOK_NEWPERIOD, N3, N4, N5, N6 FROM SCL_SROK"
                                 " WHERE ID_SCLAD = :w AND ARTICUL >= :first AND ARTICUL <= :last"));
    q.bind(QStringLiteral("w"), m_warehouse);
    q.bind(QStringLiteral("first"), first);
    q.bind(QStringLiteral("last"), last);
    q.exec();
    while (q.next()) {
        const auto found = m_byCode.constFind(q.value(0).toString());
        if (found == m_byCode.constEnd())
            continue;
        AccArticle &a = m_articles[*found];
        // Runs after readLines, so a lot already made from a line is found again and filled in,
        // not added twice.
        AccLot &lot = a.lots[lotOf(a, q.value(1).toString().trimmed(), q.value(2))];
        // Takes the value as SCL_SROK holds it, since write finds the row by comparing SROK with
        // it.
        lot.srok = q.value(2);
        lot.stored = true;
        lot.openQty += numberOf(q.value(3));
        // The lot's opening price, else its current one.
        const double n5 = numberOf(q.value(6)), n6 = numberOf(q.value(7));
        lot.openPrice = {n5 != 0 ? n5 : numberOf(q.value(4)), n6 != 0 ? n6 : numberOf(q.value(5))};
    }
}

void AccRecalc::write(const AccArticle &a)
{
    // Unchanged lines are left alone, which spares most of the updates when a run is repeated.
    for (const AccLine &l : a.lines)
        if (accChanged(l.storedRub, l.value.rub) || accChanged(l.storedCur, l.value.cur))
            m_db.exec(QStringLiteral("UPDATE SCL_MOVE SET SUM_UCHET = :s, SUM_UCVAL = :v WHERE RECNO = :r"),
                      {{"s", l.value.rub}, {"v", l.value.cur}, {"r", l.recno}});
    // The price is common to all warehouses, but quantity and sum are each warehouse's own: its
    // opening balance plus its own lines.
    for (const AccWarehouseRow &row : a.rows) {
        double q = row.openQty;
        AccMoney v = row.openValue;
        for (const AccLine &l : a.lines) {
            if (l.warehouse != row.warehouse)
                continue;
            const double sign = l.receipt ? 1.0 : -1.0;
            q += sign * l.qty;
            v = v + l.value * sign;
        }
        m_db.exec(QStringLiteral("UPDATE SCL_ARTC SET UCHET_CENA = :p, UCHET_VALT = :pv, UCHET_SUM = :s, UCHET_SMVL = :sv,"
                                 " KOL_SUM = :q WHERE COD_ARTIC = :a AND ID_SCLAD = :w"),
                  {{"p", a.endPrice.rub},
                   {"pv", a.endPrice.cur},
                   {"s", accRound2(v.rub)},
                   {"sv", accRound2(v.cur)},
                   {"q", q},
                   {"a", a.code},
                   {"w", row.warehouse}});
    }
    for (const AccLot &lot : a.lots) {
        if (!lot.stored)
            continue;
        // COALESCE lets a null PARTIA match the empty text under which the lot was read.
        QString sql = QStringLiteral("UPDATE SCL_SROK SET N3 = :p, N4 = :pv WHERE ARTICUL = :a AND ID_SCLAD = :w"
                                     " AND COALESCE(PARTIA, '') = :pa AND ");
        mrl::db::Params params{{"p", lot.price.rub}, {"pv", lot.price.cur}, {"a", a.code}, {"w", m_warehouse}, {"pa", lot.partia}};
        // In SQL a comparison with NULL by the equals sign matches no row, so such lots need a
        // condition of their own.
        if (lot.srok.isNull()) {
            sql += QStringLiteral("SROK IS NULL");
        } else {
            sql += QStringLiteral("SROK = :sr");
            params.insert(QStringLiteral("sr"), lot.srok);
        }
        m_db.exec(sql, params);
    }
}

ProcResult AccRecalc::run()
{
    if (!ConnectionLoginAllows(m_db, kRecalcRight))
        throw mrl::Error(QStringLiteral("Нет прав на перерасчет учетных цен"));
    readSettings();
    const QVariant art = m_c.param(QStringLiteral("art"));
    // A missing, null or empty art means the first batch, and only that one stores the settings;
    // the calls that follow pass the article to go on from.
    const bool fromStart = !art.isValid() || art.isNull() || art.toString().isEmpty();
    ProcResult r = batch(fromStart, art);
    // Last, as the warehouse rows come after the goods in the lock order.
    if (fromStart)
        keepSettings();
    return r;
}

ProcResult AccRecalc::batch(bool fromStart, const QVariant &art)
{
    if (m_group.isValid()) {
        // The warehouse itself even before its group is kept.
        m_scope = QStringLiteral("(ID_SCLAD = :w OR ID_SCLAD IN (SELECT R.ID_SCLAD FROM SCLAD_R R WHERE R.N_4 = :g))");
        m_scopeParams = {{"w", m_warehouse}, {"g", m_group}};
    } else {
        m_scope = QStringLiteral("ID_SCLAD = :w");
        m_scopeParams = {{"w", m_warehouse}};
    }
    int batch = m_c.param(QStringLiteral("n_batch")).toInt();
    if (batch <= 0)
        batch = kAccountingBatch;

    ProcResult r;
    // Counts the articles of the whole scope and not of this batch; DISTINCT, as a group has a row
    // for each warehouse.
    const int total =
        m_db.scalar(QStringLiteral("SELECT COUNT(DISTINCT COD_ARTIC) FROM SCL_ARTC WHERE %1").arg(m_scope), m_scopeParams).toInt();
    r.setOutput(QStringLiteral("n_tot"), total);
    // Echoes the input, and is replaced below when an article has a problem.
    r.setOutput(QStringLiteral("art"), art);
    // Typed nulls, so that both outputs exist even when there is no next article and no problem.
    r.setOutput(QStringLiteral("new_art"), QVariant(QMetaType(QMetaType::QString)));
    r.setOutput(QStringLiteral("otr_date"), QVariant(QMetaType(QMetaType::QString)));
    // Nothing is valued, but all articles are reported as done, so the caller has no batch to
    // continue. run still stores the settings afterwards.
    if (m_s.method == NotComputed) {
        r.setOutput(QStringLiteral("n_cur"), total);
        return r;
    }

    QStringList codes;
    {
        // Asks for one code more than the batch. With a batch of 100, the 101st code is not valued
        // but returned in new_art, and the next call includes it through the >= condition.
        Query q(m_db, QStringLiteral("SELECT DISTINCT COD_ARTIC FROM SCL_ARTC WHERE %1%2 ORDER BY COD_ARTIC %3")
                          .arg(m_scope, fromStart ? QString() : QStringLiteral(" AND COD_ARTIC >= :art"),
                               m_db.dialect().limit(batch + 1)));
        q.bindAll(m_scopeParams);
        if (!fromStart)
            q.bind(QStringLiteral("art"), art.toString());
        q.exec();
        while (q.next())
            codes << q.value(0).toString();
    }
    if (codes.isEmpty()) {
        r.setOutput(QStringLiteral("n_cur"), 0);
        return r;
    }
    const qsizetype inBatch = std::min<qsizetype>(codes.size(), batch);
    // The batch is passed on as a range from its first code to its last, which is why the codes
    // must be read in order.
    readArticles(codes.first(), codes.at(inBatch - 1));
    readLines(codes.first(), codes.at(inBatch - 1));
    if (m_s.method == ByLots)
        readLots(codes.first(), codes.at(inBatch - 1));

    int done = 0;
    QString next = inBatch < codes.size() ? codes.at(inBatch) : QString();
    for (qsizetype i = 0; i < inBatch; ++i) {
        const auto found = m_byCode.constFind(codes.at(i));
        if (found == m_byCode.constEnd())
            continue;
        AccArticle &a = m_articles[*found];
        // accValue must come before write, which stores only what the valuation left in the
        // article.
        accValue(a, m_s);
        write(a);
        ++done;
        // The article with the problem is already written and counted in done; the stop only holds
        // back those after it. Its successor may be the extra code read beyond the batch.
        if (!a.problem.isEmpty()) {
            // The caller asks about this article before the next ones go.
            r.setOutput(QStringLiteral("art"), a.code);
            r.setOutput(QStringLiteral("otr_date"), a.problem);
            next = i + 1 < codes.size() ? codes.at(i + 1) : QString();
            break;
        }
    }
    r.setOutput(QStringLiteral("n_cur"), done);
    // A null new_art is the sign that no articles are left.
    if (!next.isEmpty())
        r.setOutput(QStringLiteral("new_art"), next);
    return r;
}

// A new object for each call, so nothing is carried over from one batch to the next except through
// the parameters and the database.
ProcResult iUchetTovar(ProcContext &c)
{
    return AccRecalc(c).run();
}

} // namespace

void RegisterAccountingPriceProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_UCHET_TOVAR"), &iUchetTovar);
}

} // namespace srv
