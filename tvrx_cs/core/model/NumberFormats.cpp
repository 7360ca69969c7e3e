#include "tvrx_cs/core/model/NumberFormats.h"

#include "client/ProgramSettings.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <cmath>
#include <iterator>

namespace tvrx {

// ---- decimals -------------------------------------------------------------------

TDecimalsSettings DecimalsSettings()
{
    const TCommonSettings &common = ProgramSettings().common;
    return TDecimalsSettings{common.Znak_drb, common.Colc_drb, common.Valt_drb, common.razdtriad};
}

void SetDecimalsSettings(const TDecimalsSettings &settings)
{
    TCommonSettings &common = ProgramSettings().common;
    common.Znak_drb = settings.Znak_drb;
    common.Colc_drb = settings.Colc_drb;
    common.Valt_drb = settings.Valt_drb;
    common.razdtriad = settings.razdtriad;
}

namespace {

QString formatNumber(int width, int digits, int settingDigits, double value)
{
    const int d = digits >= 128 ? settingDigits : digits;
    const QString text = QString::number(value, 'f', std::max(d, 0));
    return width == 0 ? text : text.rightJustified(width, QLatin1Char(' '));
}

} // namespace

QString FormatSum(int width, int digits, double value)
{
    return formatNumber(width, digits, DecimalsSettings().Znak_drb, value);
}

QString FormatQty(int width, int digits, double value)
{
    return formatNumber(width, digits, DecimalsSettings().Colc_drb, value);
}

namespace {

// The value as its text with Digits decimals reads back, without the text
// where the product of the value and the power of ten leaves no doubt on
// which side of the half it lies (its rounding error is known exactly).
double roundToDigits(double value, int digits)
{
    static constexpr double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    if (value == 0)
        return 0.0; // a zero of either sign reads back as "0.00"
    const double magnitude = std::abs(value);
    if (digits >= 0 && digits < int(std::size(powers)) && magnitude < 0x1p40) {
        const double p = powers[digits];
        const double x = magnitude * p;
        const double error = std::fma(magnitude, p, -x);
        const double whole = std::floor(x), part = x - whole;
        if (std::abs(part - 0.5) > 2 * std::abs(error)) {
            // The sign stays, as "-0.00" reads back as minus zero.
            return std::copysign((part > 0.5 ? whole + 1 : whole) / p, value);
        }
    }
    return QString::number(value, 'f', std::max(digits, 0)).toDouble();
}

} // namespace

double RoundSum(double value)
{
    return roundToDigits(value, DecimalsSettings().Znak_drb);
}

double RoundQty(double value)
{
    return roundToDigits(value, DecimalsSettings().Colc_drb);
}

QString FloatDisplayFormat(int digits)
{
    const QString base =
        DecimalsSettings().razdtriad ? QStringLiteral("##,###,###,###,###,##0") : QStringLiteral("0");
    return digits > 0 ? base + QLatin1Char('.') + QString(digits, QLatin1Char('0')) : base;
}

void SetTableFloatFormats(mrl::data::DataSet &table, int count)
{
    const TDecimalsSettings &s = DecimalsSettings();
    const QList<mrl::data::Field *> fields = table.fields();
    for (int i = 0; i < std::min<int>(count, int(fields.size())); ++i) {
        mrl::data::Field *field = fields.at(i);
        if (field->type() != mrl::data::FieldType::Float && field->type() != mrl::data::FieldType::Currency)
            continue;
        int digits = -1;
        switch (field->tag()) {
        case mrl::data::FieldTag::Quantity: digits = s.Colc_drb; break;
        case mrl::data::FieldTag::RoubleSum: digits = s.Znak_drb; break;
        case mrl::data::FieldTag::CurrencySum: digits = s.Valt_drb; break;
        default: continue;
        }
        field->setDisplayFormat(FloatDisplayFormat(digits));
    }
}

void SetFloatDisplayFormats(mrl::data::DataSet &dataSet)
{
    SetTableFloatFormats(dataSet, dataSet.fieldCount());
}

} // namespace tvrx
