#pragma once
// The demo workstation's print-form lists in variraze.ini of the client
// folder: the register's outgoing-invoice page ("Reestr1"), outgoing
// invoices ("Расх") and those of the demo buyer ("<code>\Расх"), each with
// the built-in ТОРГ-12 and tax invoice. A section that has a list already
// is left as it is.

#include <QString>

namespace tvrx {

inline constexpr const char *kDemoListBuyer = "ГАСТРОНМ";

void WriteDemoPrintFormLists(const QString &buyerCode = QString::fromUtf8(kDemoListBuyer));

} // namespace tvrx
