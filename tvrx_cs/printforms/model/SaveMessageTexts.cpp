/*
 * Builds the message texts that need a value put in, and gives the stock shortage text the
 * quantity decimals of the settings by handing it quantityText as the formatter.
 */
#include "tvrx_cs/printforms/model/SaveMessageTexts.h"

#include "client/ChangeRecord.h"
#include "tvrx_cs/core/model/NumberFormats.h"

namespace tvrx {

namespace {

QString quantityText(double value) { return FormatQty(0, 128, value).trimmed(); }

} // namespace

QString DocFieldMissingText(const QString &ending)
{
    // The ending joins the stem without a space: "о количество товара" gives "не введено
    // количество товара".
    return QStringLiteral("Документ не может быть сохранен: не введен") + ending;
}

QString DocQuantityText(double value) { return quantityText(value); }

QString FormatStockShortageText(int kind, double limit, double entered, bool minStockDenied)
{
    return StockShortageText(kind, limit, entered, minStockDenied, quantityText);
}

} // namespace tvrx
