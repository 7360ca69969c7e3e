#pragma once
// Goods rows written to a fixed-column text file led by each row's bar
// code, as data terminals and other systems read them: per row the bar
// code, then for each column the separator and the column's text, ended by
// CR LF, in Windows-1251, no header. With a bar-code width above 0 every
// value is cut or right-aligned to its width (PadExportValue), the bar code
// to that width; with 0 or less every value is written as it is.
//
// The file appears whole or not at all: the text is gathered first and put
// in place of the old file in one step, so a failing disk never leaves a
// half file where the old one was.

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

struct TExportColumn {
    QString field;
    int width = 0;
    // The column's text of a value; empty: the field's display text.
    std::function<QString(const QVariant &value)> text;
};

// Cut to Width, or blanks on the left up to it; Width 0 or less: as it is.
QString PadExportValue(const QString &value, int width);

// The columns of a data terminal's file ("ArtToCasio930" + mode):
// 0 the selling price and the line's goods name (entry window, as a goods
// list), 1 the quantity and PRE_OO (as an order), 2 and 3 the goods list's
// selling or accounting price with the goods name.
QList<TExportColumn> TerminalColumns(int mode);
inline constexpr int TerminalBarcodeWidth = 13;
QString TerminalLayoutName(int mode);

// Answers to the missing bar-code question.
enum class TMissingBarcode { Continue, Cancel, All };

struct TBarcodeExport {
    QList<TExportColumn> columns;
    QChar separator = QLatin1Char(',');
    int barcodeWidth = 0;
    // The bar code of a row when the data set has no visible BARCODE field.
    std::function<QString(const mrl::data::DataSet &rows, int row)> barcodeOf;
    // "Арт." + article + ": Отсутствует штрих-код. Продолжать экспорт?";
    // asked only for rows with an expiry field (lines of a document).
    std::function<TMissingBarcode(const QString &article)> askMissing;
};

// Writes the rows of Rows in their order. WithoutBarcode on entry: rows
// without a bar code are written too (with an empty one); on return:
// whether a written row had no bar code. An empty data set or one without
// columns writes nothing and creates no file; Cancel keeps the rows before
// it. Returns whether the file was written. A file error raises mrl::Error
// and leaves the old file as it was.
bool ExportLinesWithBarcodes(const QString &fileName, const TBarcodeExport &how, bool &withoutBarcode,
                             const mrl::data::DataSet &rows);

// Bytes put in place of FileName in one step (a temporary beside it,
// renamed over it); raises mrl::Error naming the file.
void ReplaceFileWhole(const QString &fileName, const QByteArray &bytes);

} // namespace tvrx
