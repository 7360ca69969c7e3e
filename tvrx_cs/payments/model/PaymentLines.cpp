/*
 * Keeps the sums of a payment's goods lines in step as fields change, cuts lines to a given amount
 * and adds up totals. The constructor hooks handlers onto the line buffer: prices lead to
 * marked-up prices, those and the quantity to net sums, these to the two taxes, and taxes to the
 * gross with sales tax. Several fields written by one step have handlers of their own, so the
 * order of writes matters. A positive rate is added on top of a sum, a negative one is contained
 * in it. While lines are loading, a price change recalculates nothing and totals wait.
 */
#include "tvrx_cs/payments/model/PaymentLines.h"

#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/Rounding.h"

#include "platform/data/Field.h"

#include <algorithm>
#include <cmath>

namespace tvrx {

using mrl::data::DataSet;
using mrl::data::Field;

namespace {

// Quantities are compared as doubles, so a rest reached by arithmetic must not count as exceeded
// through rounding noise.
constexpr double kOverUnpaid = 1e-11;

double roundTo(int digits, double v)
{
    return double(RoundDecimals(digits, v));
}

QString totalsAmount(int decimals, double v)
{
    return FormatSum(14, decimals, v).trimmed();
}

} // namespace

// A positive rate is turned negative and so treated as contained too: 20 on a sum of 120 gives 120
// * 20 / 120 = 20. Two contained rates are taken off as one and then split: -20 with -5 on 125
// gives 25, of which 25 * (1 - 5 / 25) = 20 belongs to the first.
double CalcIncludedTax(int decimals, double sum, double rate, double otherRate)
{
    const bool combined = rate < 0 && otherRate < 0;
    if (combined)
        rate += otherRate;
    if (rate >= 0)
        rate = -rate;
    double result = roundTo(decimals, sum * (-rate) / (100 - rate));
    if (combined)
        result = roundTo(decimals, result * (1 - otherRate / rate));
    return result;
}

TPaymentLineChain::TPaymentLineChain(TPaymentPage &page, TPaymentLineSettings settings)
    : m_page(page), m_settings(std::move(settings))
{
    // The handlers capture this object, so it has to outlive the field changes of the page's
    // lines.
    wire();
}

double TPaymentLineChain::value(const char *name) const
{
    return m_page.lines().fieldByName(QString::fromLatin1(name)).asFloat();
}

void TPaymentLineChain::setForced(const char *name, double v)
{
    SetFieldFloatForced(m_page.lines().fieldByName(QString::fromLatin1(name)), v);
}

void TPaymentLineChain::wire()
{
    DataSet &t = m_page.lines();
    auto on = [&t](const char *name, Field::ChangeHandler h) { t.fieldByName(QString::fromLatin1(name)).setOnChange(std::move(h)); };
    for (const char *name : {"KOLC_PREDM", "CENA_NACEN"})
        on(name, [this](Field &f) { quantityChanged(f); });
    for (const char *name : {"CENA_PREDM", "Nacenka", "CENA_VALUT"})
        on(name, [this](Field &) { priceChanged(); });
    on("sum_no_tax", [this](Field &) { sumNoTaxChanged(); });
    on("NALOG1_PROC", [this](Field &) { oneTax(1); });
    on("NALOG2_PROC", [this](Field &) { oneTax(2); });
    for (const char *name : {"NALOG1_SUM", "NALOG2_SUM"})
        on(name, [this](Field &) { taxSumsChanged(); });
    on("nalogMONEY", [this](Field &) { grossChanged(); });
    for (const char *name : {"FASOVKA", "KOLC_PREDM_FAS"})
        on(name, [this](Field &f) { packingChanged(f); });
    for (const char *name : {"SUM_PREDM", "sumvaltovar"})
        t.fieldByName(QString::fromLatin1(name)).setOnSetText([this](Field &f, const QString &text) { grossTyped(f, text); });
    // Blank text clears the rate, and text that is no number reads as 0. Both taxes follow, since
    // a contained sales tax lowers the base they are worked out from.
    t.fieldByName(QStringLiteral("NAL_PROD")).setOnSetText([this](Field &f, const QString &text) {
        f.setValue(text.trimmed().isEmpty() ? QVariant() : QVariant(QLocale::c().toDouble(text.trimmed())));
        oneTax(1);
        oneTax(2);
    });
    // Lines come only from the loaders; posting or deleting one is an edit.
    t.hooks.afterInsert = [this](DataSet &ds) {
        if (!m_lineFill)
            ds.cancel();
    };
    // Totals walk the lines: they run once a line is posted, never inside its edit.
    auto changed = [this](DataSet &) {
        m_page.markChanged();
        if (refreshTotals && !m_lineFill)
            refreshTotals();
    };
    t.hooks.afterPost = changed;
    t.hooks.afterDelete = changed;
}

void TPaymentLineChain::beginLinesLoading()
{
    m_lineFill = true;
    for (const char *name : {"NUM_PREDM", "NAME_PREDM", "nametovar"})
        m_page.lines().fieldByName(QString::fromLatin1(name)).setReadOnly(false);
}

void TPaymentLineChain::endLinesLoading()
{
    for (const char *name : {"NUM_PREDM", "NAME_PREDM", "nametovar"})
        m_page.lines().fieldByName(QString::fromLatin1(name)).setReadOnly(true);
    m_lineFill = false;
}

double TPaymentLineChain::roundLinePrice(int digits, double v) const
{
    // Commas around the kind make whole entries match: kind 1 is found in ",1,12," but not in
    // ",12,".
    if (!m_settings.priceByFasov.isEmpty() &&
        m_settings.priceByFasov.contains(u',' + m_page.header.operationType + u','))
        return v;
    return roundTo(digits, v);
}

bool TPaymentLineChain::isMarginTaxMode() const
{
    // 0 and 1 on the page settle the mode for all lines; another value, such as the -1 the loaders
    // set for null, leaves it to the current line's own flag, and then only on receipts.
    if (m_page.marginMode == 0 || m_page.marginMode == 1)
        return m_page.marginMode == 1;
    return m_page.isReceipt() && m_page.lines().fieldByName(QStringLiteral("NDS_TORGN")).asBoolean();
}

void TPaymentLineChain::priceChanged()
{
    if (m_lineFill)
        return;
    const double m = 1 + value("Nacenka") / 100;
    // The currency price goes first: CENA_NACEN has a handler that leads to quantityChanged, which
    // reads both marked-up prices. With a markup of 20 a price of 100 becomes 120.
    setForced("CENA_NACEN_VALT", roundLinePrice(m_page.currencyDecimals, value("CENA_VALUT") * m));
    setForced("CENA_NACEN", roundLinePrice(m_page.roubleDecimals, value("CENA_PREDM") * m));
}

void TPaymentLineChain::quantityChanged(Field &field)
{
    const double q = value("KOLC_PREDM");
    if (field.name() == QLatin1String("KOLC_PREDM")) {
        // The check runs during loading too, so TREB_PREDM has to be in place before a quantity is
        // written. A quantity over it is cleared, not cut down to the rest.
        const double unpaid = value("TREB_PREDM");
        if (q > unpaid + kOverUnpaid && q != 0) {
            WarnEntry(QStringLiteral("Введенное количество (") + FormatSum(0, m_settings.displayDecimals, q).trimmed() +
                      QStringLiteral(") превышает неоплаченный остаток (") +
                      FormatSum(0, m_settings.displayDecimals, unpaid).trimmed() + QStringLiteral(")!"));
            field.clear();
            return;
        }
        setForced("SUM_UCHET", value("UCH_CENA") * q);
        setForced("SUM_UCVAL", value("UCH_VALT") * q);
    }
    if (m_lineFill)
        return;
    // Written before the rouble sum, whose handler works out the taxes from both net sums.
    setForced("sumval_no_tax", roundTo(m_page.currencyDecimals, value("CENA_NACEN_VALT") * q));
    const double sum = roundTo(m_page.roubleDecimals, value("CENA_NACEN") * q);
    // The taxes follow the sum even when the rounded sum stays what it was.
    if (std::abs(sum - value("sum_no_tax")) < 1e-12)
        sumNoTaxChanged();
    else
        setForced("sum_no_tax", sum);
}

void TPaymentLineChain::sumNoTaxChanged()
{
    oneTax(1);
    oneTax(2);
}

void TPaymentLineChain::oneTax(int tax)
{
    if (docLoadMode && !goodsSelection)
        return;
    const double p1 = value("NALOG1_PROC"), p2 = value("NALOG2_PROC");
    double r = tax == 1 ? p1 : p2;
    const bool bothContained = p1 < 0 && p2 < 0;
    const double b = p1 + p2;
    if (bothContained)
        r = b;
    // A rate of 20 gives a factor of 0.2, a contained rate of -20 gives 20 / 120, so a sum of 120
    // holds a tax of 20.
    const double k = r >= 0 ? r / 100 : -r / (100 - r);
    double sv = value("sumval_no_tax"), s = value("sum_no_tax");
    const double salesRate = value("NAL_PROD");
    // A contained sales tax is taken out of the base first: at -5 a net sum of 100 is taxed as 95.
    if (m_page.salesTax && salesRate < 0) {
        sv *= 1 + salesRate / 100;
        s *= 1 + salesRate / 100;
    }
    const double q = value("KOLC_PREDM");
    double tv = 0, t = 0;
    if (isMarginTaxMode()) {
        // Here the tax falls on the part of the sum above cost, and a line at or below cost gets
        // 0. This result is not rounded.
        tv = std::max(0.0, k * (sv - q * value("UCH_VALT")));
        t = std::max(0.0, k * (s - q * value("UCH_CENA")));
    } else {
        tv = roundTo(m_page.currencyDecimals, k * sv);
        t = roundTo(m_page.roubleDecimals, k * s);
    }
    if (bothContained) {
        // The combined tax is shared by rate, and the second tax takes what is left, so the two
        // still add up to it after rounding: 25 at -20 and -5 gives 20 and 5.
        const double v1 = roundTo(m_page.currencyDecimals, tv * p1 / b);
        setForced("NALOG1_VAL", v1);
        setForced("NALOG2_VAL", tv - v1);
        const double s1 = roundTo(m_page.roubleDecimals, t * p1 / b);
        setForced("NALOG1_SUM", s1);
        setForced("NALOG2_SUM", t - s1);
    } else {
        setForced(tax == 1 ? "NALOG1_VAL" : "NALOG2_VAL", tv);
        setForced(tax == 1 ? "NALOG1_SUM" : "NALOG2_SUM", t);
    }
    // The currency taxes have no handlers, and one on the first tax sum may run while the second
    // is still old, so the totals are settled once all writes are done.
    taxSumsChanged();
}

void TPaymentLineChain::taxSumsChanged()
{
    setForced("NALOGVALUT", value("NALOG1_VAL") + value("NALOG2_VAL"));
    setForced("nalogMONEY", value("NALOG1_SUM") + value("NALOG2_SUM"));
    grossChanged();
}

void TPaymentLineChain::grossChanged()
{
    const double s = value("sum_no_tax");
    const double p1 = value("NALOG1_PROC"), p2 = value("NALOG2_PROC");
    double g = s + (p1 > 0 ? value("NALOG1_SUM") : 0) + (p2 > 0 ? value("NALOG2_SUM") : 0);
    double e = 0;
    const double p = value("NAL_PROD");
    if (!m_page.salesTax || p == 0) {
        setForced("NAL_PR_RUB", 0);
        setForced("NAL_PR_VAL", 0);
    } else if (p > 0) {
        // The sales tax is a percentage of the gross, not of the sum before it: at 5, 95 becomes
        // 100 and the tax is 5.
        g *= 1 + p / (100 - p);
        if (!m_settings.unroundedSalesGross)
            g = roundTo(m_page.roubleDecimals, g);
        e = p / 100;
        setForced("NAL_PR_RUB", e * g);
    } else {
        // The net sum already holds its sales tax, so only the taxes added to it are grossed up.
        // With a net sum of 100, a rate of -5 and 19 of added tax, 119 gains 0.05 * 19 / 0.95 = 1,
        // and the sales tax is 0.05 * 120 = 6.
        e = -p / 100;
        if (g != s)
            g += roundTo(m_page.roubleDecimals, e * (g - s) / (1 - e));
        setForced("NAL_PR_RUB", e * g);
    }
    setForced("SUM_PREDM", g);
    const double sv = value("sumval_no_tax");
    double gv = sv + (p1 > 0 ? value("NALOG1_VAL") : 0) + (p2 > 0 ? value("NALOG2_VAL") : 0);
    if (e > 0) {
        if (p > 0) {
            gv *= 1 + e / (1 - e);
            if (!m_settings.unroundedSalesGross)
                gv = roundTo(m_page.currencyDecimals, gv);
        } else if (gv != sv) {
            gv += roundTo(m_page.currencyDecimals, e * (gv - sv) / (1 - e));
        }
        setForced("NAL_PR_VAL", e * gv);
    }
    setForced("sumvaltovar", gv);
}

void TPaymentLineChain::packingChanged(Field &field)
{
    // A raised tag marks one packing change that must leave the quantity alone; it is used up
    // here.
    if (field.tag() > 0) {
        field.setTag(0);
        return;
    }
    const double fas = value("FASOVKA");
    // A negative packing is a divisor: -4 gives a factor of 0.25, so 10 packs make 2.5 units,
    // while 4 makes 40.
    const double f = fas >= 0 ? fas : -1 / fas;
    m_page.lines().fieldByName(QStringLiteral("KOLC_PREDM")).setValue(roundTo(m_settings.quantityDecimals, f * value("KOLC_PREDM_FAS")));
}

void TPaymentLineChain::grossTyped(Field &field, const QString &text)
{
    // The typed gross is not stored: it scales the quantity, and the chain works the gross out
    // again. With 4 units at a gross of 100, typing 50 sets the quantity to 2. A gross of 0 gives
    // no ratio, so the text is dropped.
    const double current = field.asFloat();
    if (current == 0)
        return;
    bool ok = false;
    const double typed = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        return;
    const double q = typed * value("KOLC_PREDM") / current;
    if (q > value("TREB_PREDM") + kOverUnpaid) {
        WarnEntry(QStringLiteral("Превышение неоплаченного остатка!"));
        return;
    }
    m_page.lines().fieldByName(QStringLiteral("KOLC_PREDM")).setValue(q);
}

void TPaymentLineChain::deleteCurrentLine()
{
    DataSet &t = m_page.lines();
    if (t.isEmpty())
        return;
    const bool last = t.recNo() == t.recordCount();
    t.deleteRecord();
    if (!last) {
        const int at = t.recNo();
        int n = 0;
        // Loading mode opens NUM_PREDM for writing and keeps each post from refreshing the totals.
        beginLinesLoading();
        for (t.first(); !t.eof(); t.next()) {
            t.edit();
            t.fieldByName(QStringLiteral("NUM_PREDM")).setValue(++n);
            t.post();
        }
        endLinesLoading();
        t.setRecNo(std::max(1, at - 1));
    }
    if (refreshTotals)
        refreshTotals();
}

bool TPaymentLineChain::fitLinesToSum(double amount, bool currency, bool proportional)
{
    DataSet &t = m_page.lines();
    const QString gross = currency ? QStringLiteral("sumvaltovar") : QStringLiteral("SUM_PREDM");
    double total = 0;
    for (t.first(); !t.eof(); t.next())
        total += t.fieldByName(gross).asFloat();
    if (amount >= total) {
        InformEntry(QStringLiteral("Сумма по товарам не превышает сумму платежа"));
        return false;
    }
    Field &quantity = t.fieldByName(QStringLiteral("KOLC_PREDM"));
    // Walked by position from the last line: a posted line may leave the cursor elsewhere.
    for (int row = t.recordCount(); row >= 1; --row) {
        t.setRecNo(row);
        const double f = t.fieldByName(gross).asFloat();
        if (proportional) {
            t.edit();
            quantity.setValue(quantity.asFloat() * amount / total);
            t.post();
            // Both amount and total shrink to what the remaining lines have to share. The gross
            // read back after the post is the rounded one, so a difference on this line is made up
            // by the lines above it.
            total -= f;
            amount -= t.fieldByName(gross).asFloat();
            continue;
        }
        // Whole lines go from the end until the rest fits. For three lines of 100 and an amount of
        // 150 the third is deleted, and the second keeps 50 / 100 of its quantity. The divisor f
        // is above 0 then, because amount was still below the total that included this line.
        total -= f;
        if (amount > total) {
            t.edit();
            quantity.setValue(quantity.asFloat() * (amount - total) / f);
            t.post();
            break;
        }
        t.deleteRecord();
        if (std::abs(total - amount) < 1e-10)
            break;
    }
    if (refreshTotals)
        refreshTotals();
    return true;
}

TPaymentTotals ComputePaymentTotals(TPaymentPage &page, double sum, double currencySum)
{
    // Walks the lines to the end and leaves the cursor there, so a caller that needs a certain row
    // has to go back to it.
    TPaymentTotals r;
    DataSet &t = page.lines();
    QString firstCurrency;
    bool first = true;
    for (t.first(); !t.eof(); t.next()) {
        r.goods += t.fieldByName(QStringLiteral("SUM_PREDM")).asFloat();
        r.tax += t.fieldByName(QStringLiteral("nalogMONEY")).asFloat();
        r.salesTax += t.fieldByName(QStringLiteral("NAL_PR_RUB")).asFloat();
        r.tax2 += t.fieldByName(QStringLiteral("NALOG2_SUM")).asFloat();
        const QString code = t.fieldByName(QStringLiteral("codvalut")).asString();
        if (first)
            firstCurrency = code;
        first = false;
        // From the first line in another currency on, no more currency sums are added; the total
        // is then partial and the texts say so instead of showing it.
        if (code != firstCurrency)
            r.mixedCurrencies = true;
        if (!r.mixedCurrencies)
            r.currencyGoods += t.fieldByName(QStringLiteral("sumvaltovar")).asFloat();
    }
    r.remainder = sum - r.goods;
    r.currencyRemainder = currencySum - r.currencyGoods;
    const int rd = page.roubleDecimals, cd = page.currencyDecimals;
    if (r.goods > 0)
        r.goodsText = QStringLiteral("Cумма опл.товаров: ") + totalsAmount(rd, r.goods);
    if (r.remainder > 1e-10)
        r.remainderText = QStringLiteral("Нетоварный остаток: ") + totalsAmount(rd, r.remainder);
    if (r.currencyGoods > 0)
        r.currencyGoodsText = r.mixedCurrencies ? QStringLiteral("Разные валюты")
                                                : QStringLiteral("Вал.сумма опл.товаров: ") + totalsAmount(cd, r.currencyGoods);
    if (r.currencyRemainder > 0)
        r.currencyRemainderText = !r.mixedCurrencies && (t.isEmpty() || page.header.currency == firstCurrency)
            ? QStringLiteral("Нетов.ост.в валюте: ") + totalsAmount(cd, r.currencyRemainder)
            : QStringLiteral("Разные валюты");
    // The non-goods remainder holds tax as well, at the page's rates: 120 left over at 20 in all
    // adds 20.
    r.tax += CalcIncludedTax(rd, r.remainder, page.tax1Rate + page.tax2Rate, 0);
    r.tax2 += CalcIncludedTax(rd, r.remainder, page.tax2Rate, page.tax1Rate);
    if (r.tax > 0 || r.salesTax != 0) {
        r.taxText = QStringLiteral("Налоги: ") + totalsAmount(rd, r.tax);
        if (page.marginMode == 1)
            r.taxText += QStringLiteral("(с т/н)");
        if (r.salesTax != 0)
            r.taxText += u'+' + totalsAmount(rd, r.salesTax);
        r.sumNoTaxText = QStringLiteral("Сумма без налогов :") + totalsAmount(rd, sum - r.tax - r.salesTax);
    }
    return r;
}

} // namespace tvrx
