#pragma once
// The goods-document register's print menu "Печать" (N2): the current
// document with or without preview, its print-form list, all documents of
// the register with the current form or with their lists, the setup of the
// lists, and the consignment-note commands where the site has them.

#include "platform/db/Database.h"

#include <QString>

class QMenu;

namespace tvrx {

class TForm100;

void InstallRegisterPrintMenu(TForm100 &form, QMenu *registerMenu);

// PrintRegisterDocs: Command 0 the document, 1 its list, 2 all documents
// with the form, 3 all documents with their lists.
void PrintRegisterDocs(TForm100 &form, int command, bool preview);

// The registers' automatic document printing: the goods document Unicum
// through its print-form list, chosen by its counterparty or by PrintFile
// ("[list]"), without a window; true when a list printed it.
bool AutoPrintGoodsDocument(mrl::db::Database db, int unicum, const QString &printFile);
// Registers AutoPrintGoodsDocument as the program operation
// "AutoPrintDocument" (UnicumNum, print kind, ORGANIZNKL, print file,
// BRIEFORG), which the data-terminal object calls.
void RegisterRegisterPrintOperations();

} // namespace tvrx
