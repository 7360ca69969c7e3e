#pragma once
// Export of what a grid shows to spreadsheet users: a tab separated text
// file in UTF-8 with a byte order mark (with a line in the OEM export
// catalogue), a
// spreadsheet workbook (.xlsx, master-detail too) and the program's own
// cell-record file (.xls, see GroupingGrid.h), each opened afterwards with
// the desktop's program for it.
//
// A window exports its grid in one call:
//
//   tvrx::ExportDataSetToExcel(caption(), headerLines, tvrx::ExportSource(grid));
//
// or puts the two export entries into the grid's context menu:
//
//   tvrx::AddGridExportActions(menu, grid, [this] { return caption(); });
//
// Settings (variraze.ini): ExcelPrint/InternalPrint (the own .xls file
// instead of the workbook), ExcelPrint/UseNumbers, ExcelNumber/NumberFormat,
// Export/MSExPath (the catalogue file).

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class QMenu;
class QTableView;
class QWidget;

namespace mrl::data {
class DataSet;
class Field;
} // namespace mrl::data

namespace tvrx {

// One exported column.
struct ExportColumn {
    mrl::data::Field *field = nullptr;
    QString caption;
    int width = 0; // characters
};

// The columns and rows to export: the visible fields of a data set in field
// order, or the visible columns of a grid over a mrl::data::DataSetModel in
// the order the user arranged them, with the grid's captions.
class ExportSource {
public:
    explicit ExportSource(mrl::data::DataSet &dataSet);
    // Raises mrl::InternalError when the grid's model is not a DataSetModel.
    explicit ExportSource(QTableView *grid);

    mrl::data::DataSet &dataSet() const { return *m_dataSet; }
    const QList<ExportColumn> &columns() const { return m_columns; }
    QWidget *grid() const { return m_grid; }

    // Value of Column in a visible row of the data set (0-based).
    QVariant value(int row, int column) const;
    // The text a grid's own per-row text hook shows in the cell of Field
    // in Row, in place of the field's; nullopt without one.
    std::optional<QString> shownText(int row, const mrl::data::Field &field) const;
    // What the cell shows: that text, else the field's display text.
    QString displayText(int row, const mrl::data::Field &field, const QVariant &value) const;

private:
    using CellText = std::function<std::optional<QString>(const mrl::data::DataSet &, int, const mrl::data::Field &)>;
    mrl::data::DataSet *m_dataSet;
    QWidget *m_grid = nullptr;
    QList<ExportColumn> m_columns;
    CellText m_cellText;
};

// --- file names ---------------------------------------------------------
// Name with : < > / \ | ? * and '"' replaced by "_", then "_" (when the
// name part is not empty), the time "yyyymmddhhnnss" and the extension
// after the last ".".
QString MakeExportFileName(const QString &name);
// Name in the report folder (unchanged while that folder is not known).
QString ReportFilePath(const QString &fileName);
// "A5", "Z1", "AA3", ... for a 1-based column (up to 702) and row.
QString ExcelCellName(int column, int row);
// What the export files of a data set are named after: a non-empty Title,
// else the caption of the window that owns the data set, else its name,
// else its owner's name.
QString ExportBaseName(const mrl::data::DataSet &dataSet, const QString &title);

// --- settings -----------------------------------------------------------
// The workbook branch is always there: it is written by the program.
bool IsExcelInstalled();
// ExcelPrint/InternalPrint: the own .xls file instead of the workbook.
bool UseInternalExcelExport();

// --- hooks (tests replace them) ----------------------------------------
// Opens a written file with the desktop's program; false when there is
// none. The default is QDesktopServices::openUrl.
using OpenDocumentHook = std::function<bool(const QString &path)>;
// Sets the hook (null: the default); returns the previous one.
OpenDocumentHook SetOpenDocumentHook(OpenDocumentHook hook);
// Opens a written file through the hook; without a program for it the
// "open with" dialog.
void OpenDocumentOrComplain(const QString &path);
// The right that guards the workbook exports ("EXCEL_ZAGRUZ"): true when
// allowed; a refusal has shown its own message. The default allows.
using FunctionRightCheck = std::function<bool(const QString &function)>;
FunctionRightCheck SetExportRightCheck(FunctionRightCheck check);

// --- text export ----------------------------------------------------------
// Appends "file TAB title TAB date" to the catalogue file of Export/MSExPath.
void AppendExportCatalogLine(const QString &fileName, const QString &title);
// Writes FileName (replacing it) in UTF-8 after a byte order mark, lines
// ended by CR LF: the header lines, the title, the captions, then one line
// per row of plain values, all joined by TAB; and appends the catalogue line.
void ExportDataSetToTabFile(const QString &fileName, const ExportSource &source,
                            const QStringList &headerLines, const QString &title);
// The save dialog of the text export, opened in the client folder; empty on
// cancel.
QString ChooseTabExportFile(QWidget *parent);
// The dialog, then ExportDataSetToTabFile; nothing on cancel.
void ExportDataSetDialog(const ExportSource &source, const QString &title, const QStringList &headerLines,
                         QWidget *parent = nullptr);

// --- workbooks ------------------------------------------------------------
// The workbook of one data set: header lines in rows 1..n, bold captions
// with an autofilter below them, one row per record with text cells ("@",
// for every cell when NumberFormat is on, else for non-numeric fields), thin
// borders round captions and data.
void WriteDataSetWorkbook(const QString &path, const QString &title, const QStringList &headerLines,
                          const ExportSource &source, bool numberFormat);
// Master rows on grey, each followed by its detail's captions and rows in a
// bordered block. Detail follows Master by itself (a master link). With
// CurrentOnly only the master's current record is written. Master returns
// to its record.
void WriteMasterDetailWorkbook(const QString &path, const QString &title, const QStringList &headerLines,
                               const ExportSource &master, const ExportSource &detail, bool currentOnly);

// The spreadsheet export of a data set or grid: the own .xls file when
// UseInternalExcelExport(), else a workbook in the report folder named
// after the title; the file is then opened. Returns the file written
// (empty when the right was refused). "Печатать нечего!" for an empty data set.
QString ExportDataSetToExcel(const QString &title, const QStringList &headerLines, const ExportSource &source);
QString ExportMasterDetailToExcel(const QString &title, const QStringList &headerLines, const ExportSource &master,
                                  const ExportSource &detail, bool currentOnly);
// The own .xls file of a data set or grid in the report folder, opened.
QString ExportDataSetToXlsFile(const ExportSource &source, const QString &title, const QStringList &headerLines);

// Opens a written spreadsheet file; a file without the ".xls" or ".xlsx"
// extension gets ".xls" first. Returns the name opened.
QString OpenXlsFile(const QString &fileName);
// No program is associated with the file: raises mrl::Error saying so.
[[noreturn]] void OpenWithDialog(const QString &fileName);

// --- menus ----------------------------------------------------------------
// Appends "Сохранить для экспорта в MS Excel" (text export), a separator and
// "Просмотр в MS Excel" (spreadsheet export) for Grid. Title gives the
// export's title when an entry is chosen; errors go to the application's
// handler through Report (the default shows them in a message box).
void AddGridExportActions(QMenu *menu, QTableView *grid, std::function<QString()> title,
                          std::function<QStringList()> headerLines = {},
                          std::function<void(const QString &message)> report = {});

} // namespace tvrx
