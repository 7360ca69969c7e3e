/*
 * Seeds the configuration with default print-form lists, section by section, and passes over a
 * section whose list already has entries. The register section gets one form and the general
 * section two; the buyer's own section gets the same two, the first with two copies and no
 * preview.
 */
#include "tvrx_cs/printforms/model/DemoPrintLists.h"

#include "tvrx_cs/printforms/model/PrintFormList.h"

#include "client/SaveConfig.h"

namespace tvrx {

namespace {

TPrintFormEntry demoEntry(const char *description, const char *file, bool invoice, int copies, bool preview)
{
    TPrintFormEntry e;
    e.description = QString::fromUtf8(description);
    e.fileName = QString::fromLatin1(file);
    e.data.isDocNakl = invoice;
    e.data.copies = copies;
    e.data.preview = preview;
    return e;
}

} // namespace

void WriteDemoPrintFormLists(const QString &buyerCode)
{
    const TPrintFormEntry torg12 = demoEntry("ТОРГ-12", ":/forms/NAKL6.rpt", true, 1, true);
    const TPrintFormEntry invoice = demoEntry("Счёт-фактура", ":/forms/CHET4.rpt", false, 1, true);
    const struct {
        QString section;
        QList<TPrintFormEntry> entries;
    } lists[] = {
        {QStringLiteral("Reestr1"), {torg12}},
        {EntryPrintListSection(0), {torg12, invoice}},
        {OrgPrintListSection(buyerCode, EntryPrintListSection(0)),
         {demoEntry("ТОРГ-12 (два экземпляра)", ":/forms/NAKL6.rpt", true, 2, false), invoice}},
    };
    // A missing ListCounter reads as 0, so an absent list and one stored as empty are both filled.
    for (const auto &l : lists)
        if (TSaveConfig::Create(DestWorkstation, l.section).ReadInteger(QStringLiteral("ListCounter"), 0) == 0)
            WritePrintFormList(l.section, l.entries);
}

} // namespace tvrx
