#pragma once
// The entry window's printing onto the print forms: the page's form on the
// report printer or in preview, the report files of section ReportDoc.

#include "tvrx_cs/documents/model/EntryPrinting.h"

#include <memory>

class QMenu;
class QWidget;

namespace tvrx {

std::shared_ptr<TEntryPrinting> MakeEntryPrinting(std::function<mrl::db::Database()> database);

// The print menu of the button "Печать" (PopupMenuPrn) for the current page
// of Entry: the tax invoice opens the requisites dialog, the print packets
// of the page's kind have their sub-menu. The certificates, the chosen
// report files and the text export wait for their steps: their items are
// there, hidden.
QMenu *BuildEntryPrintMenu(QWidget *parent, TDocEntryModel &entry, std::function<mrl::db::Database()> database);

} // namespace tvrx
