/*
 * Turns goods rows into the register's comma-separated lines and keeps the user's choices for them
 * in the goods settings store. The choices travel as text, so reading and writing must agree on
 * "1", "0" and plain decimal numbers. The file writer only describes the columns, widths and price
 * format; the shared bar code export produces the lines from that description.
 */
#include "tvrx_cs/catalogue/model/CasioExport.h"

#include "tvrx_cs/catalogue/model/BarcodeExport.h"

#include "platform/data/DataSet.h"


namespace tvrx {

CasioExportOptions ReadCasioOptions(const GoodsSettingsStore &store)
{
    CasioExportOptions o;
    o.SortBC = store.readText(QStringLiteral("SortBC"), QStringLiteral("0")).trimmed() == QLatin1String("1");
    o.NeedEmpty = store.readText(QStringLiteral("NeedEmpty"), QStringLiteral("0")).trimmed() == QLatin1String("1");
    bool ok = false;
    // Text that is not a number leaves ok false and gives 0; 258 is cut to its low byte and gives
    // 2.
    const int kind = store.readText(QStringLiteral("PriceKind"), QStringLiteral("0")).trimmed().toInt(&ok);
    // Kept in one byte: -1 and -2 come back as 255 and 254, so they read as 0.
    o.PriceKind = ok && kind > 0 ? (kind & 0xFF) : 0;
    return o;
}

void WriteCasioOptions(GoodsSettingsStore &store, const CasioExportOptions &o)
{
    store.writeText(QStringLiteral("SortBC"), o.SortBC ? QStringLiteral("1") : QStringLiteral("0"));
    store.writeText(QStringLiteral("NeedEmpty"), o.NeedEmpty ? QStringLiteral("1") : QStringLiteral("0"));
    store.writeText(QStringLiteral("PriceKind"), QString::number(o.PriceKind));
}

QString CasioPriceColumn(int priceKind)
{
    return priceKind == 0 ? QStringLiteral("CENA_ARTIC") : QStringLiteral("UCHET_CENA");
}

QString Casio930Line(const QString &barcode, const QString &price, const QString &name)
{
    return PadExportValue(barcode, TerminalBarcodeWidth) + QLatin1Char(',') + PadExportValue(price, 11) +
           QLatin1Char(',') + PadExportValue(name, 48) + QStringLiteral("\r\n");
}

bool WriteCasio930File(const QString &fileName, const mrl::data::DataSet &goods, int priceKind, bool withoutBarcode,
                       int decimals)
{
    TBarcodeExport how;
    how.columns = TerminalColumns(priceKind == 0 ? 2 : 3);
    // No thousands separators: "," separates the columns.
    how.columns[0].text = [decimals](const QVariant &p) {
        // A NULL price leaves the column blank instead of showing a zero; with two decimals 12.5
        // becomes 12.50.
        return p.isNull() ? QString() : QString::number(p.toDouble(), 'f', decimals);
    };
    how.columns[1].text = [](const QVariant &name) { return name.toString(); };
    how.barcodeWidth = TerminalBarcodeWidth;
    how.barcodeOf = [](const mrl::data::DataSet &, int) { return QString(); };
    // One flag goes both ways: it enters as the wish for rows without a bar code and comes back
    // telling whether one was written.
    bool missing = withoutBarcode;
    ExportLinesWithBarcodes(fileName, how, missing, goods);
    return missing;
}

} // namespace tvrx
