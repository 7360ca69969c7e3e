#pragma once
// Running the stored reports of the catalogue and offering them in the
// windows' menus (the call places). A report runs in a fresh TFReportForm
// with the window's parameters; it is previewed when it has a report page
// (or no dialog page), else only its dialogs and script run.
//
//   BuildPlaceReportMenu(menu, 10, [this] { return MakeReportParams({"РеестрУник", id}); });
//   RunReportById(5);

#include "clientui/StoredReportRun.h"
#include "tvrx_cs/printforms/catalogue/model/ReportParams.h"

#include <functional>

class QMenu;

namespace tvrx {

class TFReportForm;

// Runs one report: the user must be offered it by a menu item he may see
// (the owner: any). Raises mrl::Error "Указан код несуществующего отчета.
// Обратитесь к адинистратору." for an id without a report.
void RunStoredReport(int reportId, const TParamArray &params);
void RunReportById(int reportId);

// A window's popup (or submenu) rebuilt with the reports of Place; Params
// gives the window's parameters when an item runs. Place 0 or less hides
// the menu's report items.
void BuildPlaceReportMenu(QMenu *menu, int place, const std::function<TParamArray()> &params,
                          bool suppressNotice = false);
// Adds the submenu "Печать отчета" (its action named NFastRep) to Parent,
// rebuilt with the reports of PlaceOf() each time Parent opens and shown
// only when the place has reports.
QMenu *AddPlaceReportSubmenu(QMenu *parent, const std::function<int()> &placeOf,
                             const std::function<TParamArray()> &params);
// The reports of PlaceOf() added to Popup itself, after its own items and
// one separator, each time it opens; while ShownWhen answers false (asked
// after the popup's other handlers) it has none. Popup's own visibility is
// left as it is.
void AddPlaceReportItems(QMenu *popup, const std::function<int()> &placeOf, const std::function<TParamArray()> &params,
                         const std::function<bool()> &shownWhen = {});
// The parameters of a document of an entry window: an Id not positive
// shows "Документ не сохранен" and stops silently (mrl::Abort).
TParamArray SavedDocumentParams(int id, const std::function<TParamArray(int id)> &params);

// Registers "RunCatalogueReport" (the main menu's "Мои отчеты").
void RegisterStoredReports();

} // namespace tvrx
