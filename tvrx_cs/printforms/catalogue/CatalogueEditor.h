#pragma once
// The stored-report catalogue's editor of tvrx_cs ("Настройка отчетов
// FastReport"): the shared editor (clientui/ReportCatalogueEditor.h) with
// tvrx_cs's folders, call places up to 1000 and the security groups as
// holders, the report files read and written as the stored stream, and
// "Мои отчеты" rebuilt when it closes.

#include "clientui/ReportCatalogueEditor.h"

namespace tvrx {

// The file hooks and the rest, as the program's editor uses them.
// "Редактировать форму" runs the menu operation "DesignStoredReport" with
// the report's id and caption.
TCatalogueEditorHooks StoredReportEditorHooks();

// Registers "TFastReportForm" (the main menu's NFastRepSet).
void RegisterCatalogueEditor();

} // namespace tvrx
