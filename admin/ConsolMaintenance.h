#pragma once
// The window's side of the maintenance commands (scenario file, SQL and
// schema files, accounting schema) and of the scripts: a plug-in of
// TFrmConsol that connects its items to admin/model's commands and answers
// their questions with the administrator's dialogs.

namespace admin {

class TFrmConsol;

// Connects the items of Window; called from its create event.
void InstallConsolMaintenance(TFrmConsol &window);
// Registers InstallConsolMaintenance for every window (once, at start).
void RegisterConsolMaintenance();

} // namespace admin
