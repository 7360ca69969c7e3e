/*
 * Applies the special-operation settings of a page to its document and lines.
 * ApplySpecialOperationSettings changes the document's sales tax sign and its two rates, then
 * walks the lines and gives each to ApplySpecialOperationToLine, which leaves a line alone when
 * IsSpecialOperation says no. Both send their rates through SpecialOperationRate, so the document
 * and its lines follow one rule.
 */
#include "tvrx_cs/documents/model/SpecialOperations.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/LineEntry.h"
#include "tvrx_cs/documents/model/LinePricing.h"

#include "platform/data/DataSet.h"

#include <cmath>

namespace tvrx {

bool IsSpecialOperation(const TDocEntryModel &entry, int page)
{
    const QString kind = entry.doc.comboText(page, TGoodsDocument::ComboText::OperationKind).trimmed();
    if (kind.isEmpty())
        return false;
    // The list is taken as written: a kind in lower case there never matches.
    const QString list = u',' + entry.settings.pageText(QStringLiteral("IntOper"), page) + u',';
    // The commas added on both sides make only whole entries match: kind "A" is found in ",A,B,"
    // but not in ",AB,".
    return list.contains(u',' + kind.toUpper() + u',');
}

double SpecialOperationRate(int mode, double rate)
{
    // Modes -1 and 2 go by the absolute value, so a second pass changes nothing: 20 becomes -20
    // under -1 and stays -20.
    switch (mode) {
    case -1:
        return -std::abs(rate);
    case 0:
        return 0;
    case 2:
        return std::abs(rate);
    default:
        return rate;
    }
}

void ApplySpecialOperationToLine(TDocEntryModel &entry, int page, mrl::data::DataSet &lines, TLinePricing &pricing,
                                 const std::function<void()> &maskPrices)
{
    if (!IsSpecialOperation(entry, page) || lines.isEmpty())
        return;
    const int nds = entry.settings.pageInt(QStringLiteral("IO_NDS"), page);
    const int nsp = entry.settings.pageInt(QStringLiteral("IO_NsP"), page);
    if (!lines.isEditing())
        lines.edit();
    for (const char *field : {"NALOG1_PROC", "NALOG2_PROC"})
        WriteLineField(lines, field, SpecialOperationRate(nds, LineNumber(lines, field)));
    // The sales tax goes off only where the document has it on.
    if (nsp != 0 || entry.doc.values(page).SalesTaxOn)
        WriteLineField(lines, "NAL_PROD", SpecialOperationRate(nsp, LineNumber(lines, "NAL_PROD")));
    if (page == PageOutgoing && entry.settings.windowBool(QStringLiteral("IO_UchC"))) {
        if (maskPrices)
            maskPrices();
        // Automatic conversion is switched off for this page while the two accounting prices go
        // in, and only for this block.
        TScopedFlag noConversion(pricing.autoCurs(page), false);
        WriteLineField(lines, "Cena_PREDM", LineNumber(lines, "UCH_CENA"));
        WriteLineField(lines, "CENA_VALUT", LineNumber(lines, "UCH_VALT"));
    }
    lines.post();
}

// The document's values are changed without asking IsSpecialOperation; only the lines are checked,
// so the caller asks first.
void ApplySpecialOperationSettings(TDocEntryModel &entry, int page, TLinePricing &pricing,
                                   const std::function<void()> &maskPrices)
{
    TDocValues &v = entry.doc.values(page);
    const int nsp = entry.settings.pageInt(QStringLiteral("IO_NsP"), page);
    // Mode 1 leaves the sign as it was, 0 clears it, and -1 or 2 set it.
    if (nsp != 1)
        v.SalesTaxOn = nsp != 0;
    const int nds = entry.settings.pageInt(QStringLiteral("IO_NDS"), page);
    v.Tax1Rate = SpecialOperationRate(nds, double(v.Tax1Rate));
    v.Tax2Rate = SpecialOperationRate(nds, double(v.Tax2Rate));
    if (nds == 0) {
        v.Tax1Name.clear();
        v.Tax2Name.clear();
    }
    mrl::data::DataSet &lines = entry.doc.lines(page);
    // A pending edit is posted before the loop moves to another row.
    PostIfEditing(lines);
    TScopedFlag noTotals(entry.doc.TotalsEnabled, false);
    for (int row = 0; row < lines.rowCount(); ++row) {
        lines.setCurrentRow(row);
        ApplySpecialOperationToLine(entry, page, lines, pricing, maskPrices);
    }
}

} // namespace tvrx
