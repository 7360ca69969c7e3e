/*
 * Turns a print action number, picked from a popup menu or passed in by the caller, into a
 * preview, a printout, a settings dialog or an export of a grid's data set. Preview, print and
 * setup fill a TPreviewForm on the stack, which RunGridReport then finds through
 * TPreviewForm::Current(), so the form has to be alive at that call. Exports go through function
 * objects in the session's TGridPrintServices; an empty one hides its menu item and raises an
 * error if its export is run anyway. The choice travels from the menu click back to the caller
 * through g_chosenAction.
 */
#include "clientui/GridPrint.h"

#include "client/ClientSession.h"

#include "platform/base/Errors.h"
#include "platform/print/ReportPrinter.h"
#include "platform/print/TableReport.h"
#include "clientui/MarelApplication.h"
#include "clientui/PreviewForm.h"
#include "clientui/Routines.h"
#include "clientui/SetupPrnGrid.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QTableView>

namespace tvrx {

int GridPrintMethod = 0;

namespace {

// Reset before each popup and written by the click handler, so a dismissed menu reads as
// GridPrintNone.
int g_chosenAction = GridPrintNone;
QMenu *g_menu = nullptr;
// The QPointer turns null when the installed menu is destroyed, and GridPrintMenu then falls back
// to its own menu.
QPointer<QMenu> g_installedMenu;

struct ItemDef {
    const char *caption;
    int action;
};
// The array order is the menu order. A separator is recognised by its null caption, not by its
// action 0.
constexpr ItemDef kItems[] = {
    {"Просмотр", GridPrintPreview},
    {"Печать", GridPrintPrint},
    {"Настройка параметров печати", GridPrintSetup},
    {"Сохранить для экспорта в MS Excel", GridPrintTabFile},
    {nullptr, 0}, // separator
    {"Просмотр в MS Excel", GridPrintExcel},
};

// Exports are offered only when their module is installed.
void showInstalledExports(const QList<QAction *> &items)
{
    const TGridPrintServices &services = GridPrintServices();
    for (QAction *item : items) {
        const int action = item->data().toInt();
        if (action == GridPrintTabFile)
            item->setVisible(bool(services.exportDataSetToTabFile));
        else if (action == GridPrintExcel)
            item->setVisible(bool(services.exportDataSetToExcel));
    }
}

// Raises an error instead of returning an empty function, so callers can invoke the result without
// a test of their own.
const auto &tabFileExport()
{
    const auto &exportToFile = GridPrintServices().exportDataSetToTabFile;
    if (!exportToFile)
        throw mrl::InternalError(QStringLiteral("Экспорт в текстовый файл не установлен"));
    return exportToFile;
}

void exportToExcel(QTableView *grid, const QString &title, const QStringList &headerLines)
{
    // The local reference hides the enclosing function's name, so the call below reaches the
    // installed service and does not recurse.
    const auto &exportToExcel = GridPrintServices().exportDataSetToExcel;
    if (!exportToExcel)
        throw mrl::InternalError(QStringLiteral("Экспорт в MS Excel не установлен"));
    // A grid without a data set is skipped silently, whereas a missing export has already raised
    // an error above.
    if (mrl::data::DataSet *dataSet = GridDataSet(grid))
        exportToExcel(title, headerLines, *dataSet);
}

} // namespace

TGridPrintServices &GridPrintServices()
{
    return TClientSession::Current().Part<TGridPrintServices>();
}

void RunReporting(const std::function<void()> &action)
{
    RunEventHandler([&] {
        action();
        return true;
    });
}

void PrintDBGrid(QTableView *grid, const QString &section, const QString &title, const QStringList &headerLines)
{
    if (GridPrintMethod <= 0)
        PrintDBGridByMenu(grid, section, title, headerLines, {});
    else
        exportToExcel(grid, title, headerLines);
}

int ChooseGridPrintAction()
{
    g_chosenAction = GridPrintNone;
    QMenu &menu = GridPrintMenu();
    // Visibility is refreshed at each popup, because an export may have been installed after the
    // menu was built.
    showInstalledExports(menu.actions());
    menu.exec(QCursor::pos());
    // A chosen item's click may still be queued behind the closing menu.
    QCoreApplication::processEvents();
    return g_chosenAction;
}

void PrintDBGridByMenu(QTableView *grid, const QString &section, const QString &title,
                       const QStringList &headerLines, const QStringList &footerLines)
{
    RunGridPrintAction(ChooseGridPrintAction(), grid, section, title, headerLines, footerLines);
}

void RunGridPrintAction(int action, QTableView *grid, const QString &section, const QString &title,
                        const QStringList &headerLines, const QStringList &footerLines)
{
    switch (action) {
    case GridPrintPrint:
    case GridPrintPreview:
    case GridPrintSetup: {
        // The form must outlive RunGridReport, which takes no form argument. Setup resolves to a
        // second action first: for 7 with the print button chosen, RunGridPrintSetup returns 5 and
        // RunGridReport(5) prints; on cancel it returns 0 and nothing follows.
        TPreviewForm form;
        form.SetGrid(grid);
        if (!headerLines.isEmpty())
            form.SetHeaderLines(headerLines);
        if (!footerLines.isEmpty())
            form.SetFooterLines(footerLines);
        form.SetTitle(title);
        form.LoadPrintSettings(section);
        RunGridReport(action == GridPrintSetup ? RunGridPrintSetup(form) : action);
        break;
    }
    case GridPrintTabFile: {
        TPreviewForm form;
        form.SetGrid(grid);
        if (mrl::data::DataSet *dataSet = form.DataSet())
            tabFileExport()(form.SaveDialog(), *dataSet, headerLines, title);
        break;
    }
    case GridPrintExcel:
        exportToExcel(grid, title, headerLines);
        break;
    default:
        break;
    }
}

void PickGridPrintAction(QAction *item)
{
    g_chosenAction = item ? item->data().toInt() : GridPrintNone;
}

int ChosenGridPrintAction()
{
    return g_chosenAction;
}

QList<QAction *> AddGridPrintItems(QMenu *menu, std::function<void(QAction *item)> onClick)
{
    QList<QAction *> items;
    for (const ItemDef &def : kItems) {
        if (!def.caption) {
            menu->addSeparator();
            continue;
        }
        QAction *item = menu->addAction(QString::fromUtf8(def.caption));
        item->setData(def.action);
        // The item is also the context object, so the connection ends with it. The lambda holds
        // its own copy of onClick, which may therefore be a temporary of the caller.
        QObject::connect(item, &QAction::triggered, item, [item, onClick] { onClick(item); });
        items.push_back(item);
    }
    showInstalledExports(items);
    return items;
}

QList<QAction *> AddGridPrintItems(QMenu *menu, QTableView *grid, const QString &section, const QString &title)
{
    // The menu may outlive the grid; the guarded pointer then makes a click do nothing.
    QPointer<QTableView> target(grid);
    return AddGridPrintItems(menu, [target, section, title](QAction *item) {
        if (target)
            RunReporting([&] { RunGridPrintAction(item->data().toInt(), target, section, title); });
    });
}

void SetGridPrintMenu(QMenu *menu)
{
    g_installedMenu = menu;
}

QMenu &GridPrintMenu()
{
    if (g_installedMenu)
        return *g_installedMenu;
    if (!g_menu) {
        g_menu = new QMenu;
        g_menu->setObjectName(QStringLiteral("m_SetupMenu"));
        AddGridPrintItems(g_menu, PickGridPrintAction);
        // A widget must not outlive the application object, so the menu is deleted by a routine
        // that runs while that object is being destroyed. Clearing the pointer lets a later call
        // build a new menu.
        qAddPostRoutine([] {
            delete g_menu;
            g_menu = nullptr;
        });
    }
    return *g_menu;
}

int RunGridPrintSetup(TPreviewForm &form)
{
    TSetupPrnGrid dialog;
    dialog.LoadFrom(form);
    if (dialog.exec() != QDialog::Accepted)
        return GridPrintNone;
    // Edits reach the form only after the dialog is accepted, and before SavePrintSettings, which
    // would otherwise save the old values. Preview and print use the edits without saving them
    // here.
    dialog.StoreTo(form);
    switch (dialog.ChosenButton()) {
    case TSetupPrnGrid::SaveTag:
        form.SavePrintSettings();
        return GridPrintNone;
    case TSetupPrnGrid::PreviewTag:
        return GridPrintPreview;
    case TSetupPrnGrid::PrintTag:
        return GridPrintPrint;
    default:
        return GridPrintNone;
    }
}

void RunGridReport(int action)
{
    TPreviewForm *form = TPreviewForm::Current();
    if (!form)
        return;
    mrl::print::ReportPrinter &printer = mrl::print::reportPrinter();
    if (action == GridPrintPrint) {
        // The copies are asked before anything is changed, so a cancel that throws leaves the
        // printer as it was. Restore puts the count back even if printing throws: with 1
        // remembered and 3 asked for, 3 are printed and the printer returns to 1.
        const int remembered = printer.copies();
        const auto &ask = GridPrintServices().askPrintCopies;
        const int copies = ask ? ask() : remembered;
        struct Restore {
            mrl::print::ReportPrinter &printer;
            int copies;
            ~Restore() { printer.setCopies(copies); }
        } restore{printer, remembered};
        printer.setCopies(copies);
        printer.print(form->PrintGridReport());
    } else if (action == GridPrintPreview) {
        printer.preview(form->PrintGridReport());
    }
}

void ExportDataSetDialog(mrl::data::DataSet &dataSet, const QString &title, const QStringList &headerLines)
{
    // Fetched first, so a missing export raises its error before a form is built.
    const auto &exportToFile = tabFileExport();
    TPreviewForm form;
    exportToFile(form.SaveDialog(), dataSet, headerLines, title);
}

} // namespace tvrx
