/*
 * Runs catalogue reports and fills the windows' menus with them. A triggered item fetches the
 * window's parameters at that moment, then RunStoredReport makes a new form and hands it to the
 * shared catalogue run. Menus attached to a window are rebuilt on aboutToShow, so each opening
 * asks for the place again.
 */
#include "tvrx_cs/printforms/catalogue/StoredReports.h"

#include "tvrx_cs/printforms/catalogue/CatalogueEditor.h"
#include "tvrx_cs/printforms/catalogue/ReportForm.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "tvrx_cs/printforms/SaveMessages.h"

#include "client/ReportCatalogue.h"
#include "clientui/MessageDlg.h"
#include "clientui/ReportMenu.h"
#include "platform/base/Errors.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/ReportMenus.h"

#include <QMenu>

namespace tvrx {

namespace {

// Runs work as the outermost step of a menu action. An mrl::Abort ends silently; other exceptions
// go to the main window's handler, or on to the caller when there is no main window.
void storedReportHandle(const std::function<void()> &work)
{
    try {
        work();
    } catch (const mrl::Abort &) {
    } catch (...) {
        if (MainForm())
            MainForm()->HandleException(std::current_exception());
        else
            throw;
    }
}

} // namespace

void RunStoredReport(int reportId, const TParamArray &params)
{
    InstallPrintFormDatabases();
    TFReportForm form(SessionReportSetup());
    RunCatalogueReport(
        SessionReportCatalogue(), reportId, form,
        [&params](TNamedParam &values) {
            // Set one by one in the given order, so of two entries with the same name the later
            // one counts.
            for (const TParamRec &p : params)
                values.SetParam(p.name, p.value);
        },
        [](std::exception_ptr error) { storedReportHandle([error] { std::rethrow_exception(error); }); });
}

void RunReportById(int reportId) { RunStoredReport(reportId, {}); }

void BuildPlaceReportMenu(QMenu *menu, int place, const std::function<TParamArray()> &params, bool suppressNotice)
{
    // A place of 0 or less skips the catalogue and gives an empty list, so it cannot fail on a
    // read.
    const QList<TReportMenuEntry> entries = place > 0 ? SessionReportCatalogue().ReadMenu(place) : QList<TReportMenuEntry>();
    BuildReportMenu(menu, entries, suppressNotice, [params](int id) {
        // The call to params lies inside the handler too: when SavedDocumentParams aborts there,
        // the report is not started and no further message appears.
        storedReportHandle([&] { RunStoredReport(id, params ? params() : TParamArray()); });
    });
}

namespace {

// False when the catalogue cannot be read: the menu then offers nothing.
bool rebuildPlaceReports(QMenu *menu, int place, const std::function<TParamArray()> &params)
{
    try {
        BuildPlaceReportMenu(menu, place, params);
        return true;
    } catch (const mrl::Error &) {
        return false;
    }
}

} // namespace

QMenu *AddPlaceReportSubmenu(QMenu *parent, const std::function<int()> &placeOf,
                             const std::function<TParamArray()> &params)
{
    QMenu *reports = parent->addMenu(QStringLiteral("Печать отчета"));
    reports->menuAction()->setObjectName(QStringLiteral("NFastRep"));
    // Hidden until the parent first opens, since nothing has been read yet.
    reports->menuAction()->setVisible(false);
    QObject::connect(parent, &QMenu::aboutToShow, reports, [reports, placeOf, params] {
        // A failed read throws before the menu is touched, which would leave the items of the
        // previous opening in place; hiding the submenu keeps them out of reach.
        if (!rebuildPlaceReports(reports, placeOf(), params))
            reports->menuAction()->setVisible(false);
    });
    return reports;
}

void AddPlaceReportItems(QMenu *popup, const std::function<int()> &placeOf, const std::function<TParamArray()> &params,
                         const std::function<bool()> &shownWhen)
{
    QObject::connect(popup, &QMenu::aboutToShow, popup, [popup, placeOf, params, shownWhen] {
        // Taken before the rebuild and put back after it, so nothing the rebuild does to the
        // popup's own action lasts.
        const bool visible = popup->menuAction()->isVisible();
        // placeOf is not asked while shownWhen answers false; place 0 then stands in for it. If
        // the read fails, the rebuild with an empty list replaces the previous opening's reports.
        if (!rebuildPlaceReports(popup, !shownWhen || shownWhen() ? placeOf() : 0, params))
            BuildReportMenu(popup, {}, true, {});
        popup->menuAction()->setVisible(visible);
    });
}

TParamArray SavedDocumentParams(int id, const std::function<TParamArray(int id)> &params)
{
    // With id 0 the warning appears and params is never called, so no report starts for a document
    // without a row.
    if (id <= 0) {
        ShowWarningMsg(QStringLiteral("Документ не сохранен"));
        throw mrl::Abort();
    }
    return params(id);
}

void RegisterStoredReports()
{
    // A call without arguments yields report id 0, as value(0) gives an empty variant instead of
    // failing.
    RegisterMenuOperation(QStringLiteral("RunCatalogueReport"), [](const TMenuCall &call) {
        RunReportById(call.args.value(0).toInt());
        return QVariant();
    });
    RegisterCatalogueEditor();
}

} // namespace tvrx
