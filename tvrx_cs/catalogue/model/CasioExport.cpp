#include "tvrx_cs/catalogue/model/CasioExport.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"

#include <QFile>
#include <QStringEncoder>

namespace tvrx {

namespace {

QString casioCell(const QString &text, int width)
{
    return text.size() > width ? text.left(width) : text.rightJustified(width, QLatin1Char(' '));
}

} // namespace

CasioExportOptions ReadCasioOptions(const GoodsSettingsStore &store)
{
    CasioExportOptions o;
    o.SortBC = store.readText(QStringLiteral("SortBC"), QStringLiteral("0")).trimmed() == QLatin1String("1");
    o.NeedEmpty = store.readText(QStringLiteral("NeedEmpty"), QStringLiteral("0")).trimmed() == QLatin1String("1");
    bool ok = false;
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
    return casioCell(barcode, 13) + QLatin1Char(',') + casioCell(price, 11) + QLatin1Char(',') + casioCell(name, 48) +
           QStringLiteral("\r\n");
}

bool WriteCasio930File(const QString &fileName, const mrl::data::DataSet &goods, int priceKind, bool withoutBarcode,
                       int decimals)
{
    if (goods.isEmpty())
        return false;
    const mrl::data::Field *barcode = goods.findField(QStringLiteral("BARCODE"));
    const mrl::data::Field &name = goods.fieldByName(QStringLiteral("NAME_ARTIC"));
    const mrl::data::Field &price = goods.fieldByName(CasioPriceColumn(priceKind));
    QString text;
    bool missing = false;
    for (int row = 0; row < goods.rowCount(); ++row) {
        const QString code = barcode ? goods.rowValue(row, barcode->slot()).toString().trimmed() : QString();
        if (code.isEmpty() && !withoutBarcode)
            continue;
        missing |= code.isEmpty();
        const QVariant p = goods.rowValue(row, price.slot());
        // No thousands separators: "," separates the columns.
        const QString priceText = p.isNull() ? QString() : QString::number(p.toDouble(), 'f', decimals);
        text += Casio930Line(code, priceText, goods.rowValue(row, name.slot()).toString());
    }
    QStringEncoder encoder("windows-1251");
    const QByteArray bytes = encoder.encode(text);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        throw mrl::Error(QStringLiteral("Не удалось записать файл %1: %2").arg(fileName, file.errorString()));
    return missing;
}

} // namespace tvrx
