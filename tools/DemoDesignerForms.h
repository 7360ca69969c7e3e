#pragma once
// The demo's forms for the print-form designer: text copies of the
// built-in outgoing invoice (NAKL1.txt) and cash receipt order
// (PRIH_ORD.txt) in the reports folder (run.sh makes them), named in the
// local report list for their kinds, and the invoice copy in the outgoing
// invoices' print-form list, whose "Редактор форм" opens it. Entries
// already there are left as they are.

#include <QString>

void WriteDemoDesignerForms(const QString &clientFolder, const QString &reportsFolder);
