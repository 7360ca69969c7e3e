#pragma once
// The document of an entry page as the print forms read it: the header as
// the save would send it and the lines as the save would stage them, put
// onto the print object by the same map as a saved document's. An unsaved
// page therefore prints what the saved document prints.
//
//   auto printable = FillPrintDocFromForm(entry, page, db);
//   CurrentPrintScope scope(&printable->document, printable->lines.get());

#include "tvrx_cs/printforms/model/PrintableDocument.h"

#include "platform/db/Database.h"

#include <memory>

namespace tvrx {

class TDocEntryModel;

// The id of the page's saved document: 0 while the page is not saved, else
// DocId when above 0, else LastSavedId.
int GetSavedDocId(const TDocEntryModel &entry, int page);

// The saved documents a catalogue report of the page runs on: the saved id,
// and the ids of the parts when the save split the document (their count
// and a comma list), else 1 and the one id.
struct TSavedDocIds {
    int id = 0;
    int count = 1;
    QString list;
};
TSavedDocIds SavedDocIdsOf(const TDocEntryModel &entry, int page);

// The page's shown lines (a split part when the page is split); raises
// mrl::Error when a goods lookup fails.
std::unique_ptr<PrintableDocument> FillPrintDocFromForm(TDocEntryModel &entry, int page, mrl::db::Database db);

// The print object kind of a page: 2 the bills page, 0 the others.
int PrintObjectKind(int page);

} // namespace tvrx
