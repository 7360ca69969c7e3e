#pragma once
// The stored-report catalogue's editor of tvrx_cs ("Настройка отчетов
// FastReport"): the shared editor (clientui/ReportCatalogueEditor.h) with
// tvrx_cs's folders, call places up to 1000 and the security groups as
// holders, the report files read and written as the stored stream, and
// "Мои отчеты" rebuilt when it closes.

#include "clientui/ReportCatalogueEditor.h"

class QWidget;

namespace tvrx {

class TIFormDesigner;

// The file hooks and the rest, as the program's editor uses them.
// "Редактировать форму" runs the menu operation "DesignStoredReport" with
// the report's id and caption.
TCatalogueEditorHooks StoredReportEditorHooks();

// The stored report Report in a design window of its own over Owner;
// "Сохранить" writes the form back through a copy of Edit. Null when the
// designer mode stayed off (no right "use_designer") or the stored stream
// cannot be read (the message shown).
TIFormDesigner *OpenStoredReportDesigner(const TReportCatalogueEdit &edit, int report, const QString &caption,
                                         QWidget *owner = nullptr);

// Registers "TFastReportForm" (the main menu's NFastRepSet) and
// "DesignStoredReport" (report id, caption), which waits until its design
// window is closed.
void RegisterCatalogueEditor();

} // namespace tvrx
