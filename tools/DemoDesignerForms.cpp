/*
 * Names two text forms in the local report list, then puts the invoice form into a print-form
 * list, each step with its own check for entries already there. The first step stores bare file
 * names, the second an absolute path.
 */
#include "tools/DemoDesignerForms.h"

#include "client/LocalTables.h"
#include "platform/db/Query.h"
#include "tvrx_cs/documents/model/OutsideForms.h"
#include "tvrx_cs/printforms/model/PrintFormList.h"

#include <QDir>

void WriteDemoDesignerForms(const QString &clientFolder, const QString &reportsFolder)
{
    mrl::db::Database local = tvrx::OpenLocalDatabase(clientFolder, QStringLiteral("DemoDesignerForms"));
    // kind 2: outgoing invoices, 6: cash orders; a path without a folder is the reports folder's
    const struct {
        int kind;
        const char *description;
        const char *path;
    } forms[] = {
        {2, "Накладная (текстовая копия)", "NAKL1.txt"},
        {6, "Приходный ордер (текстовая копия)", "PRIH_ORD.txt"},
    };
    for (const auto &f : forms)
        tvrx::AddOutsideFormOnce(local, f.kind, {QString::fromUtf8(f.description), QString::fromLatin1(f.path)});
    // The second step needs a real folder: an empty one would make the path below resolve against
    // the current directory.
    if (reportsFolder.isEmpty())
        return;
    const QString section = tvrx::EntryPrintListSection(0);
    QList<tvrx::TPrintFormEntry> list = tvrx::ReadPrintFormList(section);
    const QString invoice = QDir(reportsFolder).absoluteFilePath(QStringLiteral("NAKL1.txt"));
    // Paths are compared as plain strings, so another spelling of the same folder counts as a new
    // entry.
    for (const tvrx::TPrintFormEntry &e : list)
        if (e.fileName == invoice)
            return;
    tvrx::TPrintFormEntry e;
    e.description = QString::fromUtf8(forms[0].description);
    e.fileName = invoice;
    e.allowed = false; // not printed with every invoice: it is there to be edited
    e.data.preview = true;
    list.append(e);
    tvrx::WritePrintFormList(section, list);
}
