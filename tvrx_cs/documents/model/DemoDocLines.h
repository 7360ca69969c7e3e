#pragma once
// The demo's files of the entry window in the client folder: a dBASE table
// of document lines for "Добавить товары из файла" and the firm's
// "ini_nakl.ini" (a new document's header template and a renamed caption).

#include "platform/db/Database.h"

#include <QString>

namespace tvrx {

inline constexpr const char *kDemoDocLinesDbf = "doclines.dbf";

// Writes both files into Folder: the table with goods of the first
// warehouse that have stock. Returns the table's path (empty without goods).
QString WriteDemoDocLines(mrl::db::Database db, const QString &folder);

// The workstation's entry settings of the demo (variraze.ini, section
// InpDoc), each only where the file has none: new documents of every page
// carry the demo's VAT, "НДС" 20 %, and a saved document stays on its page
// for correction.
void WriteDemoEntrySettings();

} // namespace tvrx
