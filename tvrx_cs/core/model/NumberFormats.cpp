/*
 * Formats and rounds sums and quantities with the decimals kept in the program settings. The
 * settings are read again on each call, so a change made through SetDecimalsSettings affects the
 * next result at once. Display formats already given to table fields stay as they were until they
 * are set again.
 */
#include "tvrx_cs/core/model/NumberFormats.h"

#include "client/ProgramSettings.h"

#include "platform/base/DecimalRound.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <algorithm>

namespace tvrx {

// ---- decimals -------------------------------------------------------------------

TDecimalsSettings DecimalsSettings()
{
    const TCommonSettings &common = ProgramSettings().common;
    return TDecimalsSettings{common.Znak_drb, common.Colc_drb, common.Valt_drb, common.razdtriad};
}

void SetDecimalsSettings(const TDecimalsSettings &settings)
{
    // A reference, not a copy: the assignments below change the shared program settings
    // themselves.
    TCommonSettings &common = ProgramSettings().common;
    common.Znak_drb = settings.Znak_drb;
    common.Colc_drb = settings.Colc_drb;
    common.Valt_drb = settings.Valt_drb;
    common.razdtriad = settings.razdtriad;
}

namespace {

QString formatNumber(int width, int digits, int settingDigits, double value)
{
    // A digits value of 128 or more selects the decimals from the settings. With Znak_drb 2,
    // FormatSum(10, 128, 1234.5) gives "1234.50" padded on the left to 10 characters. Negative
    // decimals are raised to 0, and text longer than width is not cut.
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

double RoundSum(double value)
{
    return mrl::RoundToDecimals(value, DecimalsSettings().Znak_drb);
}

double RoundQty(double value)
{
    return mrl::RoundToDecimals(value, DecimalsSettings().Colc_drb);
}

QString FloatDisplayFormat(int digits)
{
    const QString base =
        DecimalsSettings().razdtriad ? QStringLiteral("##,###,###,###,###,##0") : QStringLiteral("0");
    // With digits 2 and no grouping this gives "0.00"; zero or negative digits leave out the
    // decimal point too.
    return digits > 0 ? base + QLatin1Char('.') + QString(digits, QLatin1Char('0')) : base;
}

void SetTableFloatFormats(mrl::data::DataSet &table, int count)
{
    const TDecimalsSettings &s = DecimalsSettings();
    const QList<mrl::data::Field *> fields = table.fields();
    // Only the first count fields are visited; a count beyond the number of fields is cut to it,
    // and zero or less visits none.
    for (int i = 0; i < std::min<int>(count, int(fields.size())); ++i) {
        mrl::data::Field *field = fields.at(i);
        if (field->type() != mrl::data::FieldType::Float && field->type() != mrl::data::FieldType::Currency)
            continue;
        int digits = -1;
        switch (field->tag()) {
        case mrl::data::FieldTag::Quantity: digits = s.Colc_drb; break;
        case mrl::data::FieldTag::RoubleSum: digits = s.Znak_drb; break;
        case mrl::data::FieldTag::CurrencySum: digits = s.Valt_drb; break;
        // Here continue moves on to the next field, so a field with another tag keeps its format
        // and digits never reaches the call below as -1.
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
