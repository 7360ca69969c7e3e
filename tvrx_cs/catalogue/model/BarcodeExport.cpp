/*
 * Turns the rows of a data set into lines of bar code and column texts and puts them in a file in
 * one step. ExportLinesWithBarcodes settles fields and bar-code source first, gathers the whole
 * text in memory, then hands the encoded bytes to ReplaceFileWhole. Column lists for data
 * terminals come from TerminalColumns, and PadExportValue does the fixed widths.
 */
#include "tvrx_cs/catalogue/model/BarcodeExport.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"

#include <QSaveFile>
#include <QStringEncoder>

namespace tvrx {

QString PadExportValue(const QString &value, int width)
{
    if (width <= 0)
        return value;
    // With width 5, "12" becomes three blanks and "12", while "1234567" is cut to "12345".
    return value.size() > width ? value.left(width) : value.rightJustified(width, QLatin1Char(' '));
}

QList<TExportColumn> TerminalColumns(int mode)
{
    switch (mode) {
    case 0:
        return {{QStringLiteral("CENA_NACEN"), 11, {}}, {QStringLiteral("nametovar"), 48, {}}};
    case 1:
        return {{QStringLiteral("KOLC_PREDM"), 9, {}}, {QStringLiteral("PRE_OO"), 9, {}}};
    case 2:
        return {{QStringLiteral("CENA_ARTIC"), 11, {}}, {QStringLiteral("NAME_ARTIC"), 48, {}}};
    // Any mode other than 0, 1 and 2 gets this layout, not only 3.
    default:
        return {{QStringLiteral("UCHET_CENA"), 11, {}}, {QStringLiteral("NAME_ARTIC"), 48, {}}};
    }
}

QString TerminalLayoutName(int mode)
{
    return QStringLiteral("ArtToCasio930") + QString::number(mode);
}

void ReplaceFileWhole(const QString &fileName, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file, and only commit puts it in place. A failed open, a
    // short write or a failed commit ends in the exception, and the old file stays.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw mrl::Error(QStringLiteral("Не удалось записать файл %1: %2").arg(fileName, file.errorString()));
}

bool ExportLinesWithBarcodes(const QString &fileName, const TBarcodeExport &how, bool &withoutBarcode,
                             const mrl::data::DataSet &rows)
{
    // The flag is read as a request before it is reset to carry the result.
    const bool writeAll = withoutBarcode;
    withoutBarcode = false;
    if (rows.isEmpty() || how.columns.isEmpty())
        return false;
    const mrl::data::Field *article = rows.findField(QStringLiteral("NAME_PREDM"));
    if (!article)
        article = rows.findField(QStringLiteral("COD_ARTIC"));
    const mrl::data::Field *barcode = rows.findField(QStringLiteral("BARCODE"));
    // A hidden BARCODE field counts as none, so barcodeOf is then required.
    if (barcode && !barcode->isVisible())
        barcode = nullptr;
    if (!barcode && !how.barcodeOf)
        throw mrl::InternalError(QStringLiteral("Штрих-коды строк экспорта не заданы"));
    QList<const mrl::data::Field *> fields;
    for (const TExportColumn &c : how.columns)
        fields << &rows.fieldByName(c.field);
    bool ask = bool(how.askMissing) && rows.findField(QStringLiteral("srok_godn"));

    QString text;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QString code = barcode ? rows.rowValue(row, barcode->slot()).toString().trimmed()
                                     : how.barcodeOf(rows, row).trimmed();
        if (code.isEmpty() && ask) {
            const QString art = article ? rows.rowValue(row, article->slot()).toString().trimmed() : QString();
            const TMissingBarcode answer = how.askMissing(art);
            if (answer == TMissingBarcode::Cancel)
                break;
            // All only ends the questions. Whether the row is written still depends on writeAll
            // below, and Continue asks again at the next row without a code.
            if (answer == TMissingBarcode::All)
                ask = false;
        }
        if (code.isEmpty() && !writeAll)
            continue;
        // Set after the skip, so it reports written rows only.
        withoutBarcode |= code.isEmpty();
        QString line = PadExportValue(code, how.barcodeWidth);
        for (int i = 0; i < fields.size(); ++i) {
            const QVariant value = rows.rowValue(row, fields.at(i)->slot());
            const TExportColumn &c = how.columns.at(i);
            const QString cell = c.text ? c.text(value) : fields.at(i)->formatValue(value);
            // Without a bar-code width the column widths are switched off too. With width 9 the
            // value "5" adds the separator, eight blanks and "5".
            line += how.separator + PadExportValue(cell, how.barcodeWidth > 0 ? c.width : 0);
        }
        text += line + QStringLiteral("\r\n");
    }
    QStringEncoder encoder("windows-1251");
    // Reached even if every row was skipped or the first question was cancelled: an empty file
    // then replaces the old one and the result is true.
    ReplaceFileWhole(fileName, encoder.encode(text));
    return true;
}

} // namespace tvrx
