#pragma once
// Labels of the goods lines of document entry's current page: the menu's
// "Печать этикеток" (the label window) and, after an incoming invoice is
// stored with "AutoPrint", the labels of all its lines without the window.

#include "platform/db/Database.h"

namespace tvrx {

class TDocEntryModel;

// The lines of Page (the current one when -1). Mode 0 shows the label
// window; another mode prints the lines from the first one, or with
// OneLabel one trial label of the current line. The document's values go
// onto the labels. False when the user may not print labels.
bool PrintEntryLabels(TDocEntryModel &entry, mrl::db::Database db, int mode, int page = -1, bool oneLabel = false);

// After a store: with "AutoPrint" an incoming invoice asks whether to
// print its labels.
void OfferStoredLabels(TDocEntryModel &entry, int page, mrl::db::Database db);

} // namespace tvrx
