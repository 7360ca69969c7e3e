#pragma once
// The writes of the stored-report catalogue's editor: report folders
// (FR_REPTREE), reports (FR_REPORTS), the menus of the call places
// (FR_MENU) and their denials (FR_DENIED). Each call is one transaction and
// is refused to a login denied the editor ("NFastRepSet").
//
//   ProcResult r = callProcedure(db, "MRL_FR_NODE_NEW", {{"parent", QVariant()}, {"type", 0}});
//   int folder = r.output("id").toInt();
//
// New ids come from the table's counter row of MRL_COUNTERS, locked until
// the call ends: two editors never take one id, and the id of a deleted
// last row is never handed out again (its old denials must not reach a new
// item). A new menu item's NUMORD, the largest of its level plus one, is
// taken under the same lock. Deletes check first what would keep the row
// and refuse with the editor's texts; the keys stay as the last guard.
//
// Procedures (parameters; output "id" where one is made):
//   MRL_FR_NODE_NEW (parent or NULL, type)     MRL_FR_NODE_MOVE (id, target or NULL)
//   MRL_FR_NODE_DELETE (id)                    MRL_FR_REPORT_NEW (folder)
//   MRL_FR_REPORT_MOVE (id, folder)            MRL_FR_REPORT_DELETE (id)
//   MRL_FR_REPORT_SET_DATA (id, data)          MRL_FR_RENAME (kind "node"|"report"|"item", id, name)
//   MRL_FR_MENU_NEW (place, parent, separator) MRL_FR_MENU_ADD_REPORT (place, parent, report)
//   MRL_FR_MENU_ADD_FOLDER (place, parent, folder)
//   MRL_FR_MENU_MOVE (id, target or NULL)      MRL_FR_MENU_STEP (id, up)
//   MRL_FR_MENU_DELETE (id, subtree)           MRL_FR_MENU_COPY (source, place)
//   MRL_FR_SET_DENIED (item, group, denied, users)

namespace srv {

class ProcedureRegistry;

void RegisterCatalogueProcedures(ProcedureRegistry &registry);

} // namespace srv
