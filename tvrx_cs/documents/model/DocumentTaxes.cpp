/*
 * Computes the tax, accounting and retail sums of document lines and turns document totals into
 * status-panel text. For one line the figures flow one way: quantity and price give the sums
 * before tax, these give the taxes, and these give the final, sales-tax and retail sums, with
 * later steps reading fields that earlier ones wrote. For a document, a walk adds rows to a prefix
 * and finishes it into totals; SumLines walks afresh, TRunningTotals continues from a kept prefix.
 * Panel codes choose which optional totals are collected and which text is built.
 */
#include "tvrx_cs/documents/model/DocumentTaxes.h"

#include "tvrx_cs/documents/model/LineEntry.h"
#include "tvrx_cs/documents/model/Rounding.h"

#include "platform/data/Field.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace tvrx {

using mrl::data::DataSet;

namespace {

// Numbers of the panels: thousands separated, the given decimals.
QString panelNumber(double x, int digits)
{
    QLocale locale(QLocale::Russian);
    return locale.toString(x, 'f', std::max(0, digits));
}

// A batch text that names no batch: empty, or the empty-batch mark.
bool NoBatchText(const QString &batch)
{
    const QString b = batch.trimmed();
    return b.isEmpty() || b == QString(QChar(0xA0));
}

struct TStatusItem {
    int code;
    const char *caption;
};
// StatusPanelText indexes this table by code, so each entry must stand at the position equal to
// its code.
const TStatusItem kStatusItems[StatusCodeCount] = {
    {0, "&0 Сумма, руб."},          {1, "&1 Налоги, руб."},          {2, "&2 Сумма, вал."},
    {3, "&3 Налоги, вал."},         {4, "&4 Количество"},            {5, "&5 Фасовок"},
    {6, "&6 Без налогов, руб."},    {7, "&7 Без налогов, вал."},     {8, "&8 Имя склада"},
    {9, "Баллы1"},                  {10, "Баллы2"},                  {11, "Баллы3"},
    {12, "Баллы4"},                 {13, "Вес*фас"},                 {14, "Длина*фас"},
    {15, "Вес"},                    {16, "~Уч.сумма/надбавка,руб."}, {17, "~Уч.сумма/надбавка,вал."},
    {18, "Налоги по ставкам.руб."}, {19, "Налоги по ставкам.вал."},  {20, "Сумма розничная"},
    {21, "Сумма,руб./Сумма розн."}, {22, "Кол-во/Баллы2"},
};

} // namespace

// Starts from the fixed captions and replaces those of codes 9 to 15 and 22 with labels of the
// data set's fields, so the panels use the same wording as the columns. A field that is not found
// is shown by its name.
QStringList StatusItemCaptions(const DataSet &lines)
{
    QStringList captions;
    for (const TStatusItem &item : kStatusItems)
        captions << QString::fromUtf8(item.caption);
    auto label = [&lines](const char *name) {
        const mrl::data::Field *f = lines.findField(QLatin1String(name));
        return f ? f->displayLabel() : QString::fromLatin1(name);
    };
    // The byte array built here lives until the whole assignment ends, so the pointer passed to
    // label stays valid during the call.
    for (int i = 0; i < 4; ++i)
        captions[9 + i] = label(QStringLiteral("BALLS%1").arg(i + 1).toLatin1().constData());
    captions[13] = label("VES_EDINIC") + QStringLiteral("*фас");
    captions[14] = label("DLINA_ARTIC") + QStringLiteral("*фас");
    captions[15] = label("VES_EDINIC");
    captions[22] = label("KOLC_PREDM") + QLatin1Char('/') + label("BALLS2");
    return captions;
}

// Returns the accounting sum in roubles first and in currency second; StatusPanelText reads an
// estimate in that order for codes 16 and 17. The running sums are long double and are narrowed
// only on return.
std::pair<double, double> AccountingEstimate(const DataSet &lines, bool ucParty, const TLotCosts &lots)
{
    long double rub = 0, val = 0;
    auto slot = [&](const char *name) { return lines.fieldByName(QLatin1String(name)).slot(); };
    const int qty = slot("KOLC_PREDM"), uch = slot("UCH_CENA"), uchVal = slot("UCH_VALT"), batch = slot("PARTIA"),
              expiry = slot("SROK_GODN"), article = slot("NAME_PREDM"), warehouse = slot("ID_SCLAD");
    for (int row = 0; row < lines.rowCount(); ++row) {
        long double q = lines.rowNumber(row, qty);
        // Lots are asked for only when the line has a quantity but neither an expiry date nor a
        // batch. Every other line is costed by its own accounting prices.
        const bool byBatches = ucParty && q != 0 && lines.rowValue(row, expiry).isNull() &&
                               NoBatchText(lines.rowValue(row, batch).toString());
        if (!byBatches) {
            rub += q * lines.rowNumber(row, uch);
            val += q * lines.rowNumber(row, uchVal);
            continue;
        }
        const QList<TLotCost> offered =
            lots ? lots(lines.rowValue(row, article).toString(), lines.rowValue(row, warehouse).toInt(), double(q))
                 : QList<TLotCost>();
        // Each lot's full quantity is costed at its own price and taken off what is still needed.
        // The tolerance keeps a tiny floating-point remainder from counting as quantity.
        for (const TLotCost &lot : offered) {
            if (!(std::abs(q) > 1e-11))
                break;
            q -= lot.quantity;
            rub += lot.quantity * lot.rub;
            val += lot.quantity * lot.val;
        }
        // What the lots leave uncovered is costed at the last lot's price. For a quantity of 10
        // with lots of 4 at 5 and 3 at 6, the sum is 20 + 18, plus 3 at 6, which is 56. Lots
        // exceeding the need leave q negative, so the excess is taken back at that same price.
        // With no lots offered the line adds nothing.
        if (std::abs(q) > 1e-11 && !offered.isEmpty()) {
            rub += q * offered.last().rub;
            val += q * offered.last().val;
        }
    }
    return {double(rub), double(val)};
}

// A rate of zero or more is charged on top of the sum; a negative one marks a tax already inside
// it. Rate 20 gives 0.2, while -20 gives 20/120, so a sum of 120 contains a tax of 20.
long double TaxFraction(long double rate)
{
    return rate >= 0 ? rate / 100 : -rate / (100 - rate);
}

// A tradeVatMode of zero or more decides for all lines alike, and only 1 means yes. A negative
// mode leaves the choice to the line's own flag, except on page 2, where the answer is no.
bool IsTradeVatLine(const TTaxContext &c, const DataSet &lines)
{
    if (c.tradeVatMode >= 0)
        return c.tradeVatMode == 1;
    return c.page != 2 && lines.fieldByName("NDS_TORGN").asBoolean();
}

// Rounding the price first changes the result, not just its look: at two decimals, 1.006 times 100
// is 100.60, but with roundPrices it becomes 1.01 times 100, or 101.00.
void LineSumsFromQuantity(const TTaxContext &c, DataSet &lines, bool roundPrices)
{
    const double q = LineNumber(lines, "KOLC_PREDM");
    long double pv = LineNumber(lines, "CENA_NACEN_VALT"), pr = LineNumber(lines, "CENA_NACEN");
    if (roundPrices) {
        pv = RoundDecimals(c.valDigits, pv);
        pr = RoundDecimals(c.rubDigits, pr);
    }
    WriteLineField(lines, "sumval_no_tax", double(RoundDecimals(c.valDigits, pv * q)));
    WriteLineField(lines, "sum_no_tax", double(RoundDecimals(c.rubDigits, pr * q)));
}

// Reads sum_no_tax and sumval_no_tax, so LineSumsFromQuantity has to run before it when price or
// quantity has changed. Normally it writes only the tax chosen by which.
void RecomputeLineTax(const TTaxContext &c, DataSet &lines, int which)
{
    const long double r1 = LineNumber(lines, "NALOG1_PROC"), r2 = LineNumber(lines, "NALOG2_PROC");
    long double rate = which == 1 ? r1 : r2;
    long double combined = 0;
    // Two included taxes sit in the same sum and must be extracted together. With both rates at
    // -10, a sum of 120 holds 120 * 20/120 = 20, split 10 and 10; extracting each alone would give
    // 10.91 twice. In this case both tax pairs are written, whatever which says.
    if (r1 <= 0 && r2 <= 0 && r1 + r2 < 0) {
        combined = r1 + r2;
        rate = combined;
    }
    const long double fraction = TaxFraction(rate);
    long double f = LineNumber(lines, "sum_no_tax"), g = LineNumber(lines, "sumval_no_tax");
    const long double salesRate = LineNumber(lines, "NAL_PROD");
    // A negative sales-tax rate means that tax is already in the sum, so it is removed before the
    // other taxes are taken: at -5 a sum of 100 leaves a base of 95.
    if (c.salesTaxOn && salesRate < 0) {
        f *= salesRate / 100 + 1;
        g *= salesRate / 100 + 1;
    }
    long double rub, val;
    // Here the tax falls on the margin over the accounting cost, not on the whole sum. With
    // fraction 1/6, a sum of 120 and 2 pieces accounted at 30, it is (120 - 60)/6 = 10. A negative
    // margin gives zero, and the result is not rounded at this point.
    if (IsTradeVatLine(c, lines)) {
        const long double q = LineNumber(lines, "KOLC_PREDM");
        val = std::max<long double>(0, fraction * (g - q * LineNumber(lines, "UCH_VALT")));
        rub = std::max<long double>(0, fraction * (f - q * LineNumber(lines, "UCH_CENA")));
    } else {
        val = RoundDecimals(c.valDigits, fraction * g);
        rub = RoundDecimals(c.rubDigits, fraction * f);
    }
    if (combined == 0) {
        WriteLineField(lines, which == 1 ? "NALOG1_VAL" : "NALOG2_VAL", double(val));
        WriteLineField(lines, which == 1 ? "NALOG1_SUM" : "NALOG2_SUM", double(rub));
    } else {
        // The first tax gets its rounded share and the second gets the rest, so the two always add
        // up to the joint tax. For rates -10 and -30 + 10 = -20 on a sum of 100, the joint tax is
        // 23.08, split into 7.69 and 15.39.
        const long double val1 = RoundDecimals(c.valDigits, r1 * val / combined);
        const long double rub1 = RoundDecimals(c.rubDigits, r1 * rub / combined);
        WriteLineField(lines, "NALOG1_VAL", double(val1));
        WriteLineField(lines, "NALOG2_VAL", double(val - val1));
        WriteLineField(lines, "NALOG1_SUM", double(rub1));
        WriteLineField(lines, "NALOG2_SUM", double(rub - rub1));
    }
    // Both taxes are read back from the line, so after a call for one of them the total still
    // includes the stored value of the other.
    WriteLineField(lines, "NALOGVALUT", LineNumber(lines, "NALOG1_VAL") + LineNumber(lines, "NALOG2_VAL"));
    WriteLineField(lines, "nalogMONEY", LineNumber(lines, "NALOG1_SUM") + LineNumber(lines, "NALOG2_SUM"));
}

// Builds the final sums from the sums before tax and the stored taxes. Only taxes with a positive
// rate are added, since those with a negative rate are already inside the base.
void LineSumsFromTaxes(const TTaxContext &c, DataSet &lines)
{
    const double r1 = LineNumber(lines, "NALOG1_PROC"), r2 = LineNumber(lines, "NALOG2_PROC");
    const long double base = LineNumber(lines, "sum_no_tax"), valBase = LineNumber(lines, "sumval_no_tax");
    long double a = base;
    if (r1 > 0)
        a += LineNumber(lines, "NALOG1_SUM");
    if (r2 > 0)
        a += LineNumber(lines, "NALOG2_SUM");
    long double e = 0;
    const long double salesRate = LineNumber(lines, "NAL_PROD");
    if (c.salesTaxOn && salesRate != 0) {
        // A positive rate is a percentage of the final sum, not of the sum before it: at 5, a sum
        // of 95 is multiplied by 100/95 to give 100, of which 5 is sales tax. The drs flag leaves
        // the grown sum unrounded.
        if (salesRate > 0) {
            a *= 1 + salesRate / (100 - salesRate);
            if (!c.drs)
                a = RoundDecimals(c.rubDigits, a);
            e = salesRate / 100;
        } else {
            // The base already holds its sales tax, so only the taxes added on top are grown. At
            // -5 with a base of 100 and an added tax of 19, the sum is 119 + 0.05 * 19/0.95 = 120;
            // its sales tax is 6, leaving 114, which is 95 + 19.
            e = -salesRate / 100;
            if (a != base)
                a += RoundDecimals(c.rubDigits, e * (a - base) / (1 - e));
        }
        WriteLineField(lines, "NAL_PR_RUB", double(e * a));
    } else {
        WriteLineField(lines, "NAL_PR_RUB", 0.0);
        WriteLineField(lines, "NAL_PR_VAL", 0.0);
    }
    WriteLineField(lines, "Sum_PREDM", double(a));
    long double b = valBase;
    if (r1 > 0)
        b += LineNumber(lines, "NALOG1_VAL");
    if (r2 > 0)
        b += LineNumber(lines, "NALOG2_VAL");
    // The currency sum follows the same rules as the rouble one. A positive e means the sales-tax
    // branch above was taken; otherwise NAL_PR_VAL has already been set to zero.
    if (e > 0) {
        if (salesRate > 0) {
            b *= 1 + e / (1 - e);
            if (!c.drs)
                b = RoundDecimals(c.valDigits, b);
        } else if (b != valBase) {
            b += RoundDecimals(c.valDigits, e * (b - valBase) / (1 - e));
        }
        WriteLineField(lines, "NAL_PR_VAL", double(e * b));
    }
    WriteLineField(lines, "sumvaltovar", double(b));
    // The trade mark-up in currency over the currency accounting sum.
    double accounted = LineNumber(lines, "SUM_UCVAL");
    // A stored currency accounting sum wins; zero falls back to accounting price times quantity.
    if (accounted == 0)
        accounted = LineNumber(lines, "UCH_VALT") * LineNumber(lines, "KOLC_PREDM");
    // Uses NAL_PR_VAL as written above, so it must come after that step. A sum of 150 net of sales
    // tax over an accounted 120 gives 25 percent. With nothing accounted the field becomes null,
    // which avoids a division by zero.
    WriteLineField(lines, "TNP_VAL",
                   accounted != 0 ? QVariant((double(b) - LineNumber(lines, "NAL_PR_VAL")) / accounted * 100 - 100) : QVariant());
    // Has to come after Sum_PREDM is written, because the retail sum may be a copy of it.
    LineRetailSum(c, lines);
}

void LineRetailSum(const TTaxContext &c, DataSet &lines)
{
    const double q = LineNumber(lines, "KOLC_PREDM");
    // In this mode the retail price and sum simply mirror the document's own, on page 2 for any
    // quantity and on page 3 only for a positive one.
    if ((c.roznSpec & 1) && (c.page == 2 || (c.page == 3 && q > 0))) {
        WriteLineField(lines, "CENA_ROZN", LineNumber(lines, "Cena_PREDM"));
        // The null test gets an unset field written even when the two numbers compare equal.
        if (LineNumber(lines, "SUM_ROZN") != LineNumber(lines, "Sum_PREDM") || lines.fieldByName("SUM_ROZN").isNull())
            WriteLineField(lines, "SUM_ROZN", LineNumber(lines, "Sum_PREDM"));
        return;
    }
    // The retail sum is price, mark-up, taxes and quantity in turn. A price of 10.00 with Nacenka
    // 5 becomes 10.50; with rates totalling 20 and 3 pieces the sum is 1.2 * 10.50 * 3 = 37.80.
    // Rates that total zero or less add nothing.
    const long double rates = LineNumber(lines, "NALOG1_PROC") + LineNumber(lines, "NALOG2_PROC");
    const long double k = rates > 0 ? rates / 100 + 1 : 1;
    long double price = RoundDecimals(c.rubDigits, LineNumber(lines, "CENA_ROZN")) * (LineNumber(lines, "Nacenka") / 100.0L + 1);
    if (!c.unroundedKind)
        price = RoundDecimals(c.rubDigits, price);
    // Written only when it changes: a changed retail sum makes the discounts stale.
    const double sum = double(RoundDecimals(c.rubDigits, k * price * q));
    if (lines.fieldByName("SUM_ROZN").isNull() || LineNumber(lines, "SUM_ROZN") != sum)
        WriteLineField(lines, "SUM_ROZN", sum);
}

// The order matters: taxes need the fresh sums before tax, and the final sums need both taxes.
void RecalcLineSums(const TTaxContext &c, DataSet &lines, bool roundPrices)
{
    LineSumsFromQuantity(c, lines, roundPrices);
    RecomputeLineTax(c, lines, 1);
    RecomputeLineTax(c, lines, 2);
    LineSumsFromTaxes(c, lines);
}

// Totals are grouped by whole percent without sign, so 20 and -20 share a slot and a rate below 1
// is skipped. Slots fill from the front, and a zero rate marks a free one. Amounts are added by
// size, without sign; a new rate that finds every slot taken is not added.
void AddTaxRateTotal(TTaxSlots &taxSlots, double rate, double rub, double val)
{
    const int r = int(std::abs(std::trunc(rate)));
    if (r == 0)
        return;
    for (TTaxSlot &s : taxSlots) {
        if (s.rate == 0)
            s.rate = r;
        if (s.rate == r) {
            s.rub += std::abs(rub);
            s.val += std::abs(val);
            return;
        }
    }
}

QString FormatTaxTotalsText(const TTaxSlots &taxSlots, bool currency, int digits)
{
    const QString prefix = currency ? QStringLiteral("Налоги,вал.: ") : QStringLiteral("Налоги: ");
    QString text;
    for (std::size_t i = 0; i < taxSlots.size() && taxSlots[i].rate != 0; ++i) {
        const QString part = QStringLiteral("(%1%)").arg(taxSlots[i].rate);
        const QString amount = panelNumber(currency ? taxSlots[i].val : taxSlots[i].rub, digits);
        // A rate higher than the one in the slot just before it goes to the front of the text, any
        // other to the end: slots holding 10 and then 20 are shown as 20, then 10.
        if (i > 0 && taxSlots[i].rate > taxSlots[i - 1].rate)
            text = amount + part + QLatin1Char('+') + text;
        else
            text += (i > 0 ? QStringLiteral("+") : QString()) + amount + part;
    }
    return prefix + text;
}

// Codes that set no part, such as 0 or 4, rely on sums the walk always collects. The tests are
// independent because one code can need two parts: 19 needs both the currency check and the totals
// by rate. A panel whose part is not requested would show default values.
unsigned TotalsPartsFor(const QList<int> &statusCodes)
{
    unsigned parts = 0;
    for (int code : statusCodes) {
        if (code == 2 || code == 3 || code == 7 || code == 19)
            parts |= TotalsCurrencies;
        if (code == 8)
            parts |= TotalsWarehouses;
        if (code == 16 || code == 17)
            parts |= TotalsAccounting;
        if (code == 5 || (code >= 9 && code <= 15) || code == 22)
            parts |= TotalsMeasures;
        if (code == 18 || code == 19)
            parts |= TotalsByRate;
    }
    return parts;
}

// One walk over the lines in their order; the totals of a prefix of the
// rows are kept by TRunningTotals and walked on from where they stopped.
struct TLinesWalk {
    const DataSet &lines;
    // Field slots, looked up once so that a walk does not search by name on every row. They hold
    // only while the field layout stays the same, and the walk must not outlive the data set it
    // refers to.
    int sum, tax, valSum, valTax, sales, valSales, qty, packs, uch, uchVal, retail, weight, length, code, warehouse,
        warehouseName, batch, expiry, r1, s1, v1, r2, s2, v2;
    int balls[4], ballSums[4];

    explicit TLinesWalk(const DataSet &l) : lines(l)
    {
        auto slot = [&](const char *name) { return lines.fieldByName(QLatin1String(name)).slot(); };
        sum = slot("Sum_PREDM"), tax = slot("nalogMONEY"), valSum = slot("sumvaltovar"), valTax = slot("NALOGVALUT");
        sales = slot("NAL_PR_RUB"), valSales = slot("NAL_PR_VAL"), qty = slot("KOLC_PREDM");
        packs = slot("KOLC_PREDM_FAS"), uch = slot("UCH_CENA"), uchVal = slot("UCH_VALT"), retail = slot("SUM_ROZN");
        weight = slot("VES_EDINIC"), length = slot("DLINA_ARTIC"), code = slot("codvalut"), warehouse = slot("ID_SCLAD");
        warehouseName = slot("NAME_SCLAD"), batch = slot("PARTIA"), expiry = slot("SROK_GODN");
        r1 = slot("NALOG1_PROC"), s1 = slot("NALOG1_SUM"), v1 = slot("NALOG1_VAL");
        r2 = slot("NALOG2_PROC"), s2 = slot("NALOG2_SUM"), v2 = slot("NALOG2_VAL");
        const char *const ballNames[4] = {"BALL1", "BALL2", "BALL3", "BALL4"};
        const char *const ballSumNames[4] = {"BALLS1", "BALLS2", "BALLS3", "BALLS4"};
        for (int i = 0; i < 4; ++i) {
            balls[i] = slot(ballNames[i]);
            ballSums[i] = slot(ballSumNames[i]);
        }
    }

    // Reads row 0, so the lines must not be empty. The first row's currency and warehouse become
    // the reference for later rows. The tax percent is reset here and has to be set afterwards,
    // before the first add.
    void start(TLinesPrefix &p) const
    {
        p = TLinesPrefix();
        p.firstCode = lines.rowValue(0, code).toString();
        p.firstWarehouse = lines.rowValue(0, warehouse);
    }

    // Rows must be added in order, each once, with the same parts and digits throughout, since the
    // prefix records only how many rows it holds.
    void add(TLinesPrefix &p, int row, unsigned parts, int rubDigits) const
    {
        TDocTotals &t = p.totals;
        const double retailFactor = t.taxPercent > 0 ? t.taxPercent / 100 + 1 : 1;
        auto v = [&](int s) { return lines.rowNumber(row, s); };
        const double q = v(qty);
        t.sum += v(sum);
        t.tax += v(tax);
        t.valSum += v(valSum);
        t.valTax += v(valTax);
        t.salesTax += v(sales);
        t.valSalesTax += v(valSales);
        t.quantity += q;
        const double r = v(retail);
        t.retailSum += r;
        // Rounded line by line, so the total equals the sum of rounded lines: at 20 percent, two
        // lines of 10.03 give 12.04 each and 24.08 together, not 24.07.
        t.retailWithTaxes += t.taxPercent > 0 ? double(RoundDecimals(rubDigits, r * retailFactor)) : r;
        if (parts & TotalsAccounting) {
            t.accountingSum += v(uch) * q;
            t.valAccountingSum += v(uchVal) * q;
            if (q != 0 && !t.linesWithoutBatch && lines.rowValue(row, expiry).isNull() &&
                NoBatchText(lines.rowValue(row, batch).toString()))
                t.linesWithoutBatch = true;
        }
        if (parts & TotalsMeasures) {
            t.packs += v(packs);
            t.weight += v(weight) * q;
            t.packWeight += v(packs) * v(weight);
            t.packLength += v(packs) * v(length);
            // A line with no stored points counts its points per piece times the quantity; a
            // stored value, even zero, is taken as it is.
            for (int i = 0; i < 4; ++i)
                t.points[std::size_t(i)] += lines.rowValue(row, ballSums[i]).isNull() ? v(balls[i]) * q : v(ballSums[i]);
        }
        if ((parts & TotalsCurrencies) && !lines.rowTextEquals(row, code, p.firstCode))
            t.differentCurrencies = true;
        if ((parts & TotalsWarehouses) && lines.rowValue(row, warehouse) != p.firstWarehouse)
            p.mixedWarehouses = true;
        if (parts & TotalsByRate) {
            AddTaxRateTotal(t.taxSlots, v(r1), v(s1), v(v1));
            AddTaxRateTotal(t.taxSlots, v(r2), v(s2), v(v2));
        }
        ++p.rows;
    }

    // What the current row decides: its warehouse's name, and whether any
    // line is of another warehouse than it.
    TDocTotals finish(const TLinesPrefix &p, unsigned parts) const
    {
        TDocTotals t = p.totals;
        // With no current row, the first row stands in.
        const int current = std::max(0, lines.currentRow());
        t.warehouseName = lines.rowValue(current, warehouseName).toString();
        // If some row differs from the first one, then whichever row is current, at least one line
        // is of another warehouse.
        if (parts & TotalsWarehouses)
            t.differentWarehouses = p.mixedWarehouses || lines.rowValue(current, warehouse) != p.firstWarehouse;
        return t;
    }
};

TDocTotals SumLines(const DataSet &lines, double tax1Rate, double tax2Rate, int rubDigits, unsigned parts)
{
    // Without rows there is nothing for the walk to start from, so only the tax percent is filled
    // in.
    if (!lines.isActive() || lines.rowCount() == 0) {
        TDocTotals t;
        t.taxPercent = tax1Rate + tax2Rate;
        return t;
    }
    const TLinesWalk walk(lines);
    TLinesPrefix p;
    walk.start(p);
    p.totals.taxPercent = tax1Rate + tax2Rate;
    for (int row = 0; row < lines.rowCount(); ++row)
        walk.add(p, row, parts, rubDigits);
    return walk.finish(p, parts);
}

TRunningTotals::TRunningTotals() = default;
// Destroying m_walk needs the full definition of TLinesWalk, so the destructor has to be defined
// below that type.
TRunningTotals::~TRunningTotals() = default;

void TRunningTotals::watch(const DataSet &lines)
{
    if (m_watched == &lines)
        return;
    // The connections below are tied to this object, so replacing it also drops those made to the
    // data set watched before.
    m_context = std::make_unique<QObject>();
    m_watched = &lines;
    m_kept.reset();
    m_walk.reset();
    QObject *c = m_context.get();
    // A change at or before the last row kept makes the next walk start over.
    auto from = [this](int first, int) {
        if (m_kept && first < m_kept->rows)
            m_kept.reset();
    };
    // Fields are laid out again only while the lines are closed.
    auto all = [this] {
        m_kept.reset();
        m_walk.reset();
    };
    QObject::connect(&lines, &DataSet::rowsChanged, c, from);
    QObject::connect(&lines, &DataSet::rowsInserted, c, from);
    // Both removal signals are handled because a total taken between them could keep rows that are
    // about to go.
    QObject::connect(&lines, &DataSet::rowsAboutToBeRemoved, c, from);
    QObject::connect(&lines, &DataSet::rowsRemoved, c, from);
    QObject::connect(&lines, &DataSet::aboutToReset, c, all);
    QObject::connect(&lines, &DataSet::reset, c, all);
    // Clearing m_watched matters because a new data set could be created at the same address and
    // would otherwise be mistaken for the one already watched.
    QObject::connect(&lines, &QObject::destroyed, c, [this] {
        m_kept.reset();
        m_walk.reset();
        m_watched = nullptr;
    });
}

TDocTotals TRunningTotals::Sum(const DataSet &lines, double tax1Rate, double tax2Rate, int rubDigits, unsigned parts)
{
    watch(lines);
    if (!lines.isActive() || lines.rowCount() == 0 || lines.controlsDisabled()) {
        // Changes made with the controls off are told only when they are
        // turned on again: nothing is kept meanwhile.
        m_kept.reset();
        m_walk.reset();
        return SumLines(lines, tax1Rate, tax2Rate, rubDigits, parts);
    }
    if (!m_walk)
        m_walk = std::make_unique<const TLinesWalk>(lines);
    const TLinesWalk &walk = *m_walk;
    // The row in the edit buffer may have changed without being told yet
    // (a field's change handler totals before the change is signalled): the
    // rows kept end before it.
    const int rows = lines.rowCount();
    // While row 99 of 100 is being edited (counting from 0), rows 0 to 98 are kept and only row 99
    // is added again on each call.
    const int keep = lines.isEditing() ? std::max(0, lines.currentRow()) : rows;
    const TKey key{tax1Rate, tax2Rate, rubDigits, parts};
    // Rates, digits and parts all shape what the rows add up to, so a prefix made with others
    // cannot be continued. One that reaches past keep may include the edited row and is dropped as
    // well.
    if (m_kept && (!(m_key == key) || m_kept->rows > keep))
        m_kept.reset();
    m_key = key;
    TLinesPrefix p;
    if (m_kept) {
        p = *m_kept;
    } else {
        walk.start(p);
        p.totals.taxPercent = tax1Rate + tax2Rate;
    }
    for (int row = p.rows; row < keep; ++row)
        walk.add(p, row, parts, rubDigits);
    // The prefix is saved before the remaining rows are added, so the edited row and those after
    // it never enter what is kept.
    m_kept = p;
    for (int row = p.rows; row < rows; ++row)
        walk.add(p, row, parts, rubDigits);
    return walk.finish(p, parts);
}

// An empty result means there is nothing to show for the code. Flags such as differentCurrencies
// carry meaning only if the totals were made with the parts TotalsPartsFor gives for this code.
QString StatusPanelText(int code, const TDocTotals &t, const TTaxContext &c, int qtyDigits, const TStatusExtras &x)
{
    // Masking comes first, so a denied panel shows the same text whatever the totals hold. The
    // range test also guards the index into pointsDenied.
    if ((x.accountingDenied && (code == 16 || code == 17)) ||
        (code >= 9 && code <= 12 && x.pointsDenied[std::size_t(code - 9)]) ||
        (x.pricesMasked && ((code >= 0 && code <= 4) || code == 6 || code == 7 || code == 18 || code == 19 || code == 21)))
        return kMaskedPanel;
    const bool currencyCode = code == 2 || code == 3 || code == 7 || code == 19;
    if (currencyCode && t.differentCurrencies)
        return QStringLiteral("Разные валюты");
    // A positive sales tax is shown after a plus sign, even when the other tax is zero. The mark
    // in brackets appears only when trade VAT is set for the whole document, not when single lines
    // are flagged.
    auto taxes = [&](const QString &caption, double tax, double sales, int digits) {
        if (tax == 0 && sales <= 0)
            return QString();
        QString text = caption + panelNumber(tax, digits);
        if (c.tradeVatMode == 1)
            text += QStringLiteral("(с т/н)");
        if (sales > 0)
            text += QLatin1Char('+') + panelNumber(sales, digits);
        return text;
    };
    auto number = [](const QString &caption, double x, int digits) {
        return x == 0 ? QString() : caption + panelNumber(x, digits);
    };
    // A caption supplied by the caller wins; the fixed table is used when the list has no entry
    // for the code.
    const QString caption = x.captions.value(code, code >= 0 && code < StatusCodeCount
                                                       ? QString::fromUtf8(kStatusItems[code].caption)
                                                       : QString());
    // Shows the accounted sum and what the document sum adds to it: 100 accounted out of 125 reads
    // as 100 / 25. The estimate hint takes precedence over any numbers.
    auto accounting = [&](const QString &prefix, double accounted, double sum, int digits) {
        if (x.estimateHint)
            return kEstimateHint;
        if (accounted == 0 && sum == 0)
            return QString();
        return prefix + panelNumber(accounted, digits) + QLatin1Char('/') + panelNumber(sum - accounted, digits);
    };
    switch (code) {
    case 0:
        return number(QStringLiteral("Cумма: "), t.sum, c.rubDigits);
    case 1:
        return taxes(QStringLiteral("Налоги: "), t.tax, t.salesTax, c.rubDigits);
    case 2:
        return number(QStringLiteral("Вал.сумма: "), t.valSum, c.valDigits);
    case 3:
        return taxes(QStringLiteral("Вал.налоги: "), t.valTax, t.valSalesTax, c.valDigits);
    case 4:
        return number(QStringLiteral("Кол-во: "), t.quantity, qtyDigits);
    case 5:
        return number(QStringLiteral("Фасовок: "), t.packs, qtyDigits);
    case 6:
        return number(QStringLiteral("Cумма-налоги: "), t.sum - t.tax - t.salesTax, c.rubDigits);
    case 7:
        return number(QStringLiteral("Вал.сумма-налоги: "), t.valSum - t.valTax - t.valSalesTax, c.valDigits);
    case 8:
        return t.differentWarehouses ? QStringLiteral("Разные склады") : QStringLiteral("Склад: ") + t.warehouseName;
    case 9:
    case 10:
    case 11:
    case 12:
        return number(caption + QStringLiteral(": "), t.points[std::size_t(code - 9)], 3);
    case 13:
        return number(caption + QStringLiteral(": "), t.packWeight, 3);
    case 14:
        return number(caption + QStringLiteral(": "), t.packLength, 3);
    case 15:
        return number(caption + QStringLiteral(": "), t.weight, 3);
    case 16:
        return accounting(QStringLiteral("Уч.сумма/надбавка~"), x.estimate ? x.estimate->first : t.accountingSum, t.sum,
                          c.rubDigits);
    case 17:
        return accounting(QStringLiteral("Уч.сумма/надбавка вал.~"), x.estimate ? x.estimate->second : t.valAccountingSum,
                          t.valSum, c.valDigits);
    case 18:
        // Slots fill from the front, so an empty first slot means there are no rates; without this
        // test the panel would show a bare prefix.
        return t.taxSlots[0].rate == 0 ? QString() : FormatTaxTotalsText(t.taxSlots, false, c.rubDigits);
    case 19:
        return t.taxSlots[0].rate == 0 ? QString() : FormatTaxTotalsText(t.taxSlots, true, c.valDigits);
    case 20:
        return number(QStringLiteral("Сумма розн.: "), t.retailSum, c.rubDigits);
    case 21:
        return t.sum == 0 ? QString()
                          : QStringLiteral("Сумма/Сумма розн.: ") + panelNumber(t.sum, c.rubDigits) + QStringLiteral(" / ") +
                                panelNumber(t.retailSum, c.rubDigits);
    case 22:
        // points[1] totals BALLS2, the field whose label forms the second half of this caption.
        return t.quantity == 0 && t.points[1] == 0
                   ? QString()
                   : caption + QStringLiteral(": ") + panelNumber(t.quantity, qtyDigits) + QLatin1Char('/') +
                         panelNumber(t.points[1], 3);
    default:
        return {};
    }
}

// Gives a text only for an empty BALLS1 to BALLS4 field, computed from the matching BALL field and
// the quantity: 3 pieces at 2.4 give 7.2, or 7 when rounded. Nothing is returned when a field is
// missing or the points per piece are zero. Rounding affects only this text; the walk adds the
// unrounded product.
std::optional<QString> AutoPointsText(bool show, bool round, const mrl::data::DataSet &lines, int row,
                                      const mrl::data::Field &field)
{
    const QString name = field.name().toUpper();
    // The length is tested before name[5] is read, so a shorter name is never indexed past its
    // end.
    if (!show || name.size() != 6 || !name.startsWith(QLatin1String("BALLS")) || name[5] < u'1' || name[5] > u'4' ||
        !lines.rowValue(row, field.slot()).isNull())
        return std::nullopt;
    const mrl::data::Field *rate = lines.findField(QStringLiteral("BALL") + name[5]);
    const mrl::data::Field *quantity = lines.findField(QStringLiteral("KOLC_PREDM"));
    if (!rate || !quantity)
        return std::nullopt;
    const double perPiece = lines.rowValue(row, rate->slot()).toDouble();
    if (perPiece == 0)
        return std::nullopt;
    const double points = lines.rowValue(row, quantity->slot()).toDouble() * perPiece;
    return field.formatValue(round ? double(RoundDecimals(0, points)) : points);
}

} // namespace tvrx
