#pragma once
// The stored reports of a call place in a menu: the items of the report
// catalogue (client/ReportCatalogue.h) the user may see, rebuilt each time
// the menu opens. Items the catalogue added are marked, so a rebuild takes
// away exactly those and leaves the window's own items; one separator
// stands between the window's items and the reports.
//
//   QObject::connect(menu, &QMenu::aboutToShow, menu, [=] {
//       BuildReportMenu(menu, catalogue.ReadMenu(10), false, [](int id) { run(id); });
//   });

#include "client/ReportCatalogue.h"

#include <functional>

class QAction;
class QMenu;

namespace tvrx {

// The caption of the disabled item of a place without reports.
QString NoReportsText();

// Rebuilds the report items of Parent. Parent's menu action is visible
// exactly when Parent has items of its own or reports; without them and
// unless SuppressNotice,
// Parent gets the disabled "Отсутствуют доступные отчеты". Run gets the
// report id of the clicked item.
void BuildReportMenu(QMenu *parent, const QList<TReportMenuEntry> &entries, bool suppressNotice,
                     const std::function<void(int reportId)> &run);

// Whether Action was added by BuildReportMenu.
bool IsReportMenuAction(const QAction *action);

} // namespace tvrx
