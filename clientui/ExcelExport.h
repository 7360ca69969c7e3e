#pragma once
// MarelCRM's "copy what the window shows into a workbook": a query's
// visible fields or a grid's visible columns in their on-screen order, free
// heading lines above the table, opened afterwards with the desktop's
// spreadsheet program (GridExport's open hook).
//
//   tvrx::ExportGridToExcel(grid);                       // from a button
//   tvrx::ExportQueryToExcel(query, {"Отчёт", period});
//
// Sheet: heading lines in A1 … Ah, bold titles in row h + 1, one row per
// record from h + 2. Cell formats by the field's type: dates "dd.mm.yyyy",
// dates with a time "dd.mm.yyyy h:mm", numbers general, everything else
// text ("@", so digits stay digits); a Null leaves its cell empty and
// unformatted. Column widths follow the longest title or value text (the
// writer has no fitting of its own); the heading lines take no part in it.

#include "clientui/GridExport.h"

#include <QString>
#include <QStringList>
#include <Qt>

#include <functional>

class QTableView;
class QTableWidget;
class QWidget;

namespace mrl::data {
class DataSet;
}

namespace tvrx {

// What a cell gets: the field's display text (a query's export) or the
// field's own value (a grid's export); a text the grid's own per-row hook
// shows goes in as shown in both. Numbers and dates stay numbers and dates.
enum class ExcelValues { DisplayText, FieldValue };

// Called before the first record with Row 0 and after each record with its
// number from 1; false stops the export.
using ExcelProgress = std::function<bool(int row, int total)>;

// Writes the workbook at Path row by row. Returns false when Progress
// stopped it; no file is left then, nor after an error (which goes on).
bool WriteExcelSheet(const QString &path, const ExportSource &source, const QStringList &headingLines,
                     ExcelValues values, const ExcelProgress &progress = {});

// The exports with their status window ("Выгрузка таблицы в Excel",
// "Всего записей : " and the count, a progress bar and "Отмена"): a
// workbook in the report folder named after the window, then opened.
// Returns the file, or empty when the user pressed "Отмена". The data set's
// controls are detached meanwhile.
QString ExportQueryToExcel(mrl::data::DataSet &query, const QStringList &headingLines = {},
                           QWidget *parent = nullptr);
QString ExportGridToExcel(QTableView *grid, const QStringList &headingLines = {});
// A plain table's cell's own value for the workbook (a number or a date
// behind its shown text); cells without one go in as their text.
inline constexpr int kCellValueRole = Qt::UserRole + 0x100;
// A plain table's visible columns in their on-screen order and its visible
// rows as shown (a check box cell as "Да" or "Нет"), with the header captions; a column whose cells all hold numbers
// (or dates) in kCellValueRole goes in as numbers (or dates).
QString ExportTableWidgetToExcel(QTableWidget *grid, const QStringList &headingLines = {});

} // namespace tvrx
