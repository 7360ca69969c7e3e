#pragma once
// Exports of a laid-out report: PDF as printed; spreadsheets, CSV, HTML,
// ODT and dot-matrix text from the texts of each page, put into rows by
// their line and into columns by where they start; pictures of the pages.
//
//   ExportReport(report, TReportExport::Xlsx, "/tmp/stock.xlsx");

#include <QList>
#include <QString>
#include <QStringList>

namespace mrl::print {
class BandReport;
}

namespace tvrx {

enum class TReportExport { Pdf, Xlsx, Csv, Text, Html, Odt, Bmp, Jpeg, Tiff };

// Name, file extension and file-dialog filter of each export.
struct TReportExportInfo {
    TReportExport kind;
    QString caption;
    QString extension;
};
const QList<TReportExportInfo> &ReportExports();

// The report's texts as a table: one row per line of a page, a column per
// starting place shared by the whole report; pages follow each other.
struct TReportTable {
    int columns = 0;
    QList<QStringList> rows; // each of Columns cells
    QList<int> pageStarts;   // first row of each page
};
TReportTable ReportTextTable(mrl::print::BandReport &report);

// A cell's text as a number ("1,234.50" as the report prints it); false
// when it is no number.
bool ReportCellNumber(const QString &text, double *value);

// Lays the report out and writes Path (BMP and JPEG: Path for the first
// page, "name_2.ext" ... for the others; TIFF: every page in the one file). Returns the files written. Raises
// mrl::Error naming a file that cannot be written.
QStringList ExportReport(mrl::print::BandReport &report, TReportExport kind, const QString &path);

} // namespace tvrx
