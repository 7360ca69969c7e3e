#pragma once
// The entry window's printing onto the print forms: the page's form on the
// report printer or in preview, the report files of section ReportDoc.

#include "tvrx_cs/documents/model/EntryPrinting.h"

#include <memory>

namespace tvrx {

std::shared_ptr<TEntryPrinting> MakeEntryPrinting(std::function<mrl::db::Database()> database);

} // namespace tvrx
