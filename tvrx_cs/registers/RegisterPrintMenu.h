#pragma once
// The goods-document register's print menu "Печать" (N2): the current
// document with or without preview, its print-form list, all documents of
// the register with the current form or with their lists, the setup of the
// lists, and the consignment-note commands where the site has them.

class QMenu;

namespace tvrx {

class TForm100;

void InstallRegisterPrintMenu(TForm100 &form, QMenu *registerMenu);

// PrintRegisterDocs: Command 0 the document, 1 its list, 2 all documents
// with the form, 3 all documents with their lists.
void PrintRegisterDocs(TForm100 &form, int command, bool preview);

} // namespace tvrx
