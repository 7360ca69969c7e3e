#pragma once
// Header templates of the entry window: the header values, the additional
// information and the requisites of the two sides of the current page kept
// in section "1" of a Windows ini file (Windows-1251), and read back into
// another document. A new document starts from "ini_nakl.ini" of the user
// folder; the dBASE line export writes one beside its table (the table's
// name with ".txt") and the line import reads it back.
//
// The controls are stored under their component names, which differ per
// page, so a template written on one page changes on another only what that
// page's own keys and the page-independent keys carry. A key that is absent,
// or holds the no-break space alone, leaves its value unchanged; an empty
// value clears it. A line that is no "key=value" is skipped.

#include "tvrx_cs/documents/model/DocEntryModel.h"

#include "platform/db/Database.h"

#include <QString>

namespace tvrx {

// The template of a new document: "ini_nakl.ini" of the user folder.
QString NewDocTemplatePath();

// Section "1" of Path applied to the current page of Entry; nothing when the
// file does not exist. "KomuRegN" and "OtKogoRegN" fill a side from the
// organisation of that registration number, read through Db.
void LoadDocTemplate(TDocEntryModel &entry, const QString &path, mrl::db::Database db);

// Section "1" of Path written from the current page of Entry (the file made
// or updated; its other sections stay). A file that cannot be written
// raises mrl::Error naming it.
void SaveDocTemplate(const TDocEntryModel &entry, const QString &path);

} // namespace tvrx
