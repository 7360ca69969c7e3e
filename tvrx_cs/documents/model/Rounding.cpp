/*
 * Turns numbers into fixed-width texts, edit masks and display formats that follow
 * DecimalsSettings, packs a document's flags into a bit mask, and reconciles loaded lines with the
 * sums and taxes stored for them. The two reconciling functions work by trial: they write a
 * candidate price or rate into the current line, call Recompute, and compare what the line then
 * holds with the stored value. When no candidate fits, the old price or rates are put back and the
 * user is warned. The line table is both input and output, so it must stand on the line under
 * check.
 */
#include "tvrx_cs/documents/model/Rounding.h"

#include "tvrx_cs/documents/model/IniCache.h"
#include "tvrx_cs/core/model/NumberFormats.h"

#include "platform/data/DataSet.h"

#include <cmath>
#include <cstdlib>

namespace tvrx {

// Blanks from position w - 1 leftwards, at most as many characters as there are decimals, and
// stops at the first one that is not "0". With w 8 and d 2, "   12.50" becomes "   12.5 " and "
// 12.00" becomes "   12.  ". The width stays the same, so columns still line up.
QString FloatToStrBlankZeros(quint8 w, quint8 d, double x)
{
    QString text = FormatQty(w, d, x);
    const int decimals = d >= 128 ? DecimalsSettings().Colc_drb : d;
    for (int pos = int(w) - 1, done = 0; pos >= 0 && pos < text.size() && done < decimals; --pos, ++done) {
        if (text.at(pos) != QLatin1Char('0'))
            break;
        text[pos] = QLatin1Char(' ');
    }
    return text;
}

QString FloatToStrOrEmpty(double x)
{
    if (std::fabs(x) < 1e-12)
        return {};
    return FormatSum(20, DecimalsSettings().Znak_drb, x).trimmed();
}

// Takes characters 0 to 5 and 8 to 9, so "05.03.2024" gives "05.03.24".
QString ShortYearDate(const QString &date)
{
    return date.left(6) + date.mid(8, 2);
}

// With w 8 and d 2 the mask is "99999.99;1; ": 8 - 2 - 1 = 5 places before the point. W must be
// greater than d, because the count is cast to an unsigned type.
QString MakeNumEditMask(int w, int d)
{
    if (d <= 0)
        return QString(quint16(w), QLatin1Char('9')) + QStringLiteral(";1; ");
    return QString(quint16(w - d - 1), QLatin1Char('9')) + QLatin1Char('.') + QString(d, QLatin1Char('9')) +
           QStringLiteral(";1; ");
}

QString MakeQtyEditMask(int w)
{
    return MakeNumEditMask(w, DecimalsSettings().Colc_drb);
}

QString MakeSumEditMask(int w)
{
    return MakeNumEditMask(w, DecimalsSettings().Znak_drb);
}

QString MakeValEditMask(int w)
{
    return MakeNumEditMask(w, DecimalsSettings().Valt_drb);
}

// "_12.__" becomes "12." and then "12", while "12.5_" keeps its point and gives "12.5".
QString CleanNumberText(const QString &maskText)
{
    QString text = maskText;
    text.remove(QLatin1Char(' ')).remove(QLatin1Char('_'));
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point >= 0 && point == text.size() - 1)
        text.chop(1);
    return text;
}

QString MakeFloatFormat(int n)
{
    QString format = n > 0 ? QStringLiteral("0.") + QString(n, QLatin1Char('0')) : QStringLiteral("0");
    if (DecimalsSettings().razdtriad)
        format.prepend(QLatin1Char(','));
    return format;
}

namespace {

// The order of the names matters in these three lists: a payment table formats only the first 10,
// 10 and 6 of them, so a field that payment tables lack must stand after that prefix.
constexpr const char *kRoubleFields[] = {
    "CENA_PREDM", "CENA_NACEN", "SUM_NO_TAX", "NALOGMONEY", "SUM_PREDM", "CENA_PREDM_FAS", "NALOG1_SUM",
    "NALOG2_SUM", "UCH_CENA", "NAL_PR_RUB", "CENA_ROZN", "SUM_ROZN", "P1", "P2", "PP1", "PP2", "PP3", "PP4",
    "CENA_NACEN_FAS", "CENA_NDS"};
constexpr const char *kCurrencyFields[] = {
    "CENA_VALUT", "CENA_NACEN_VALT", "SUMVAL_NO_TAX", "NALOGVALUT", "SUMvalTOVAR", "CENA_VALUT_FAS",
    "NALOG1_VAL", "NALOG2_VAL", "UCH_VALT", "NAL_PR_VAL", "CENA_NAC_VAL_FAS", "CENA_VAL_NDS"};
constexpr const char *kQuantityFields[] = {"TREB_PREDM", "KOLC_PREDM", "FACTOSTATOK", "SVOBOSTATOK",
                                           "KOLC_PREDM_FAS", "MIN_PARTIA", "PART_OST", "NEW_OST"};

template <std::size_t Size>
void setFormats(mrl::data::DataSet &table, const char *const (&names)[Size], std::size_t count, const QString &format)
{
    for (std::size_t i = 0; i < std::min(count, Size); ++i)
        table.fieldByName(QString::fromLatin1(names[i])).setDisplayFormat(format);
}

} // namespace

void SetLineFloatFormats(mrl::data::DataSet &table, bool paymentTable, int rubN, int valN)
{
    setFormats(table, kRoubleFields, paymentTable ? 10 : 20, MakeFloatFormat(rubN));
    setFormats(table, kCurrencyFields, paymentTable ? 10 : 12, MakeFloatFormat(valN));
    const QString quantity = MakeFloatFormat(DecimalsSettings().Colc_drb);
    setFormats(table, kQuantityFields, paymentTable ? 6 : 8, quantity);
    // PP1 to PP3 got the rouble format above and are overwritten here, so this must follow the
    // setFormats calls. The same holds for the two sales tax fields below, which with rubN 2 end
    // up with four decimals.
    if (!paymentTable && !GetWeightTvTypes().isEmpty())
        for (const char *name : {"PP1", "PP2", "PP3"})
            table.fieldByName(QString::fromLatin1(name)).setDisplayFormat(quantity);
    table.fieldByName(QStringLiteral("NAL_PR_RUB")).setDisplayFormat(MakeFloatFormat(rubN + 2));
    table.fieldByName(QStringLiteral("NAL_PR_VAL")).setDisplayFormat(MakeFloatFormat(valN + 2));
}

// Flag i uses bit 2i when true and bit 2i + 1 when false, so exactly one bit of each pair is set.
// With only paid true and the type "Р", bits 0, 3, 5, 7, 9 and 21 give 0x2002A9.
qint32 DocFlagsMask(const QString &typeDoc, bool paid, bool isReturn, bool accounted, bool cash, bool inRoubles)
{
    qint32 mask = 0;
    const bool flags[] = {paid, isReturn, accounted, cash, inRoubles};
    for (int i = 0; i < 5; ++i)
        mask |= 1 << (2 * i + (flags[i] ? 0 : 1));
    const QChar letter = typeDoc.isEmpty() ? QChar() : typeDoc.at(0);
    if (letter == QChar(0x041F)) // П
        mask |= 1 << 20;
    else if (letter == QChar(0x0420)) // Р
        mask |= 1 << 21;
    else if (letter == QChar(0x0421)) // С
        mask |= 1 << 22;
    return mask;
}

qint32 GetDocFlagsMask(const mrl::data::DataSet &header)
{
    auto flag = [&header](const char *name) { return header.fieldByName(QString::fromLatin1(name)).asBoolean(); };
    return DocFlagsMask(header.fieldByName(QStringLiteral("TYPE_DOC")).asString(), flag("OPLATA_SCH"),
                        flag("VOZVRAT_PR"), flag("STND_UCHET"), flag("NOT_NAL"), flag("VALUTROUBL"));
}

} // namespace tvrx

#include "tvrx_cs/documents/model/EntryPrompts.h"

namespace tvrx {

namespace {

// A warning with OK and All; All turns the load's switch off.
void warnOnce(bool *warn, const QString &text)
{
    // Without a switch the warning is shown on each call, and the answer All has nothing to turn
    // off.
    if (warn && !*warn)
        return;
    if (AskEntry({text, TPromptKind::Warning, {AnswerOk, AnswerAll}}) == AnswerAll && warn)
        *warn = false;
}

// Leaves the line in edit mode; posting is up to the caller.
void setFloat(mrl::data::DataSet &lines, const char *name, long double value)
{
    if (!lines.isEditing())
        lines.edit();
    lines.fieldByName(QString::fromLatin1(name)).setValue(double(value));
}

long double fieldValue(const mrl::data::DataSet &lines, const char *name)
{
    return lines.fieldByName(QString::fromLatin1(name)).asFloat();
}

} // namespace

// Derives the expected net sum from the stored gross sum and compares it with the line's. With a
// stored sum of 110, tax 10 and two decimals, net 100 is expected; a line showing 100.01 gets its
// price lowered by 0.01 and is recomputed.
void FixSumRoundingDiff(const TSumCheck &c)
{
    const int n = c.tenDecimals ? 10 : c.digits;
    const char *priceName = c.currency ? "CENA_VALUT" : "CENA_PREDM";
    const char *netName = c.currency ? "SUMVAL_NO_TAX" : "SUM_NO_TAX";
    const QString warning = QStringLiteral("Расхождение в%1 сумме. Проверьте установку точности")
                                .arg(c.currency ? QStringLiteral(" валютной") : QString());
    if (c.lines.fieldByName(QString::fromLatin1(netName)).isNull()) {
        if (!c.warn || *c.warn)
            WarnEntry(QStringLiteral("Проверка точности невозможна"));
        return;
    }
    const long double v = c.storedSum;
    // A stored sum with more decimals than the line is kept in cannot be reached by moving the
    // price, so nothing is changed.
    if (std::fabs(double(v - RoundDecimals(n, v))) > 1e-10) {
        warnOnce(c.warn, warning);
        return;
    }
    long double a = std::fabs(v);
    const long double s = c.storedSalesTax, t = c.storedTax;
    if (s > 0)
        a -= s;
    // A negative sales tax first lowers the base by a share of the tax: a sum of 110 with sales
    // tax -10 and tax 10 gives 110 - 10 * 10 / 100 = 109, then 99 after the tax.
    if (t > 0) {
        if (s < 0)
            a += t * s / (std::fabs(v) + s);
        a -= t;
    }
    if (v < 0 || fieldValue(c.lines, netName) < 0)
        a = -a;
    const long double d = fieldValue(c.lines, netName) - a;
    const long double p = fieldValue(c.lines, priceName);
    if (RoundDecimals(n, d) == 0)
        return;
    // One unit of the last decimal, 0.01 for n = 2, turned negative when the line's net sum is too
    // high.
    long double u = 1;
    for (int i = 0; i < n; ++i)
        u /= 10;
    if (d > 0)
        u = -u;
    setFloat(c.lines, priceName, p + u);
    if (c.recompute)
        c.recompute();
    if (RoundDecimals(n, fieldValue(c.lines, netName) - a) == 0)
        return;
    // The trial price is taken back and the line recomputed before SetNet is tried, so a failed
    // trial leaves no trace in the price.
    setFloat(c.lines, priceName, p);
    if (c.recompute)
        c.recompute();
    if (c.setNet) {
        c.setNet(RoundDecimals(n, a));
        if (RoundDecimals(n, fieldValue(c.lines, netName) - a) == 0)
            return;
    }
    warnOnce(c.warn, warning);
}

// Tries candidates in a fixed order and keeps the first whose recomputed taxes match: the page's
// rates, the line's own rates negated, then a rate implied by the stored sums.
void FixTaxRoundingDiff(const TTaxCheck &c)
{
    // Compares absolute amounts, so a difference in sign alone does not count.
    auto taxesDiffer = [&c] {
        const long double rub = std::fabs(std::fabs(fieldValue(c.lines, "NALOGMONEY")) - std::fabs(c.storedRubTax));
        const long double val = std::fabs(std::fabs(fieldValue(c.lines, "NALOGVALUT")) - std::fabs(c.storedValTax));
        return RoundDecimals(c.rubDigits, rub) > 1e-10L || RoundDecimals(c.valDigits, val) > 1e-10L;
    };
    auto setRates = [&c](long double r1, long double r2) {
        setFloat(c.lines, "NALOG1_PROC", r1);
        setFloat(c.lines, "NALOG2_PROC", r2);
        if (c.recompute)
            c.recompute();
    };
    auto setPrimary = [&c](bool on) {
        c.lines.fieldByName(QStringLiteral("primaryNal1")).setValue(on);
        c.lines.fieldByName(QStringLiteral("primaryNal2")).setValue(on);
    };
    // A sum of 120 with tax 20 and no sales tax gives 100 * 20 / (120 - 20) = 20 percent. -1 means
    // that no rate can be derived, because nothing is left after the tax to divide by.
    auto implied = [](long double sum, long double tax, long double salesTax, int n) -> long double {
        const long double s = RoundDecimals(n, std::fabs(salesTax));
        const long double b = std::fabs(sum) - s;
        if (b == std::fabs(tax))
            return -1;
        return 100 * std::fabs(tax) / (b - std::fabs(tax));
    };

    if (!c.force && (c.storedRubTax != 0 || c.storedValTax != 0))
        return;
    if (!taxesDiffer())
        return;
    // Read before setRates overwrites them; both the negated trial and the final restore need the
    // loaded rates.
    const long double r1 = fieldValue(c.lines, "NALOG1_PROC"), r2 = fieldValue(c.lines, "NALOG2_PROC");
    setRates(c.tax1Rate, c.tax2Rate);
    if (!taxesDiffer()) {
        setPrimary(true);
        return;
    }
    setRates(-r1, -r2);
    if (!taxesDiffer()) {
        setPrimary(false);
        return;
    }
    long double p1 = implied(c.storedSumRub, c.storedRubTax, c.storedSalesRub, c.rubDigits);
    const long double p2 = implied(c.storedSumVal, c.storedValTax, c.storedSalesVal, c.valDigits);
    if (p1 < 0) {
        p1 = p2;
    } else if (p2 >= 0 && (c.storedRubTax != 0 || c.storedValTax != 0)) {
        long double m1 = 1, m2 = 1;
        for (int i = 0; i < c.rubDigits; ++i)
            m1 *= 10;
        for (int i = 0; i < c.valDigits; ++i)
            m2 *= 10;
        // Each rate weighs as much as its tax in smallest units. Taxes of 20.00 and 0.67 weigh
        // 2000 and 67, so rates of 20 and 20.3 average to about 20.01, close to the more exact
        // one.
        const long double wr = std::fabs(c.storedRubTax) * m1, wv = std::fabs(c.storedValTax) * m2;
        p1 = (wr * p1 + wv * p2) / (wr + wv);
    }
    if (c.storedRubTax < 0 || (c.storedRubTax >= 0 && c.storedValTax < 0))
        p1 = -p1;
    // Goes from tens through whole percents to nine decimals, so the roundest matching rate wins:
    // 18.03 is tried as 20, 18, 18.0 and then 18.03. The whole rate goes into NALOG1_PROC, with
    // NALOG2_PROC set to 0.
    for (int k = -1; k <= 9; ++k) {
        const long double r = k < 0 ? RoundDecimals(0, p1 / 10) * 10 : RoundDecimals(k, p1);
        setRates(r, 0);
        if (!taxesDiffer()) {
            setPrimary(false);
            return;
        }
    }
    setRates(r1, r2);
    warnOnce(c.warn, QStringLiteral("Расхождение в сумме налогов. Проверьте установки точности!"));
}

} // namespace tvrx
