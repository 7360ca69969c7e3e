#include "tvrx_cs/documents/model/Rounding.h"

#include "tvrx_cs/documents/model/IniCache.h"
#include "tvrx_cs/core/model/NumberFormats.h"

#include "platform/data/DataSet.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tvrx {

long double RoundDecimals(int n, long double x)
{
    if (n < 10) {
        qint32 p = 1;
        for (int i = 0; i < n; ++i)
            p *= 10;
        long double t = x * p;
        t += t > 0 ? 0.001L : -0.001L;
        if (std::fabs(t) < 2147483647.0L) {
            // The default rounding mode sends exact halves to the even neighbour.
            const long double r = static_cast<long double>(std::llrint(t)) / p;
            return r == 0 ? 0.0L : r;
        }
    }
    if (std::fabs(x) < 1e14L) {
        const long double r = RoundViaBcd(quint8(n), x);
        return r == 0 ? 0.0L : r;
    }
    return x;
}

long double RoundViaBcd(quint8 n, long double x)
{
    // 32 significant digits at most, as the engine's decimal type keeps.
    const double d = double(x);
    char text[512];
    const auto res = std::to_chars(text, text + sizeof text - 1, d, std::chars_format::fixed, std::min<int>(n, 340));
    if (res.ec != std::errc())
        return d;
    *res.ptr = '\0';
    return std::strtold(text, nullptr);
}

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

QString ShortYearDate(const QString &date)
{
    return date.left(6) + date.mid(8, 2);
}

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
    if (!paymentTable && !GetWeightTvTypes().isEmpty())
        for (const char *name : {"PP1", "PP2", "PP3"})
            table.fieldByName(QString::fromLatin1(name)).setDisplayFormat(quantity);
    table.fieldByName(QStringLiteral("NAL_PR_RUB")).setDisplayFormat(MakeFloatFormat(rubN + 2));
    table.fieldByName(QStringLiteral("NAL_PR_VAL")).setDisplayFormat(MakeFloatFormat(valN + 2));
}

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
