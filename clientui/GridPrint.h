#pragma once
// Grid printing: every list window prints or exports the data set behind
// one of its grids through PrintDBGrid. Depending on the workstation's grid
// print method it pops up the grid print menu (preview, print, print
// setup, the two exports) or goes straight to the spreadsheet export.
// Printing and preview build the report on a grid report form
// (TPreviewForm); its look is edited in TSetupPrnGrid and kept per calling
// window in a section of variraze.ini.
//
//   PrintDBGrid(ui->grid, "PRN_REESTR", "Реестр документов");
//
// A grid's own context menu can carry the same entries:
//
//   AddGridPrintItems(contextMenu, ui->grid, "PRN_REESTR", "Реестр документов");
//
// The grid is a QTableView over a mrl::data::DataSetModel: its visible
// columns print in the order its header shows them.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QFileDialog;
class QMenu;
class QTableView;

namespace mrl::data {
class DataSet;
}
namespace mrl::print {
struct PageSetup;
}

namespace tvrx {

class TPreviewForm;

// Grid print actions: the Tag of the menu item chosen; 0 is none.
enum TGridPrintAction : int {
    GridPrintNone = 0,
    GridPrintPrint = 5,
    GridPrintPreview = 6,
    GridPrintSetup = 7,
    GridPrintTabFile = 8,
    GridPrintExcel = 9,
};

// The grid print method: key Tools_printing of section Common of
// variraze.ini, read by the main window at start-up; 0 or less the menu,
// above 0 the spreadsheet export.
extern int GridPrintMethod;

// What grid printing calls of other modules; each module fills in its own
// entry at start-up. Exports that are not installed are not offered.
struct TGridPrintServices {
    // The copies to print; raises mrl::Abort when the user cancels. Unset:
    // the report printer's copies.
    std::function<int()> askPrintCopies;
    // The program's page settings for a new report. Unset: A4 portrait
    // without margins.
    std::function<void(mrl::print::PageSetup &)> applyReportPageSettings;
    // The tab-separated text export, through the form's save dialog.
    std::function<void(QFileDialog &dialog, mrl::data::DataSet &dataSet, const QStringList &headerLines,
                       const QString &title)>
        exportDataSetToTabFile;
    // The spreadsheet export.
    std::function<void(const QString &title, const QStringList &headerLines, mrl::data::DataSet &dataSet)>
        exportDataSetToExcel;
};
// Those of the current session (client/ClientSession.h).
TGridPrintServices &GridPrintServices();

// Prints or exports the grid's data set. Section names the print settings
// (empty: none are read or saved); Title heads every page and the export;
// HeaderLines go above the table.
void PrintDBGrid(QTableView *grid, const QString &section, const QString &title,
                 const QStringList &headerLines = {});
// The menu-driven form, for callers that add footer lines (printed after
// the last record).
void PrintDBGridByMenu(QTableView *grid, const QString &section, const QString &title,
                       const QStringList &headerLines, const QStringList &footerLines);
// Pops the program's grid print menu and returns the action chosen (0 when
// it was dismissed): for windows that run some actions their own way.
int ChooseGridPrintAction();
// Runs one grid print action for the grid as the menu would.
void RunGridPrintAction(int action, QTableView *grid, const QString &section, const QString &title,
                        const QStringList &headerLines = {}, const QStringList &footerLines = {});

// The click handler of the menu's items: remembers the item's action.
void PickGridPrintAction(QAction *item);
// The action chosen at the last popup (0 when the menu was dismissed).
int ChosenGridPrintAction();

// Appends the grid print items to Menu, top to bottom "Просмотр" (6),
// "Печать" (5), "Настройка параметров печати" (7), "Сохранить для экспорта
// в MS Excel" (8), a separator, "Просмотр в MS Excel" (9); each item's data
// is its action. OnClick runs when one is chosen. Returns the items.
QList<QAction *> AddGridPrintItems(QMenu *menu, std::function<void(QAction *item)> onClick);
// The same items running their action for Grid at once (errors shown).
QList<QAction *> AddGridPrintItems(QMenu *menu, QTableView *grid, const QString &section,
                                   const QString &title);
// The program's grid print menu: the one installed (the main window's
// "m_SetupMenu", whose items the rights shape), else one made on first use.
QMenu &GridPrintMenu();
// Menu's items carry their action as data and hand it to
// PickGridPrintAction when clicked. Null goes back to the program's own.
void SetGridPrintMenu(QMenu *menu);

// Shows TSetupPrnGrid for Form and returns the action to run: 0 (cancel
// or "Сохранить", which saves the settings), 5 or 6.
int RunGridPrintSetup(TPreviewForm &form);
// Prints (5, asking the copies) or previews (6) the current grid report
// form; other actions, or no form, do nothing.
void RunGridReport(int action);

// The text export for callers with a data set and no grid.
void ExportDataSetDialog(mrl::data::DataSet &dataSet, const QString &title, const QStringList &headerLines);

// Runs Action and shows its error as the application does (nothing for the
// silent cancel): for handlers of buttons and menu items.
void RunReporting(const std::function<void()> &action);

} // namespace tvrx
