#include "tvrx_cs/documents/model/ScannerImport.h"

#include "tvrx_cs/documents/model/GoodsDocument.h"

#include <cmath>

namespace tvrx {

namespace {

using mrl::data::DataSet;

bool hasLot(const DataSet &lines)
{
    return !BlankBatchAsEmpty(LineFieldText(lines, "PARTIA")).isEmpty() ||
           lines.fieldByName(QStringLiteral("SROK_GODN")).asDate().isValid();
}

// Each line in turn, edited and posted, the table left on the line it was on.
template <class F> void eachLine(DataSet &lines, F f)
{
    if (lines.isEmpty())
        return;
    if (lines.isEditing())
        lines.post();
    const int at = lines.currentRow();
    for (int row = 0; row < lines.rowCount(); ++row) {
        lines.setCurrentRow(row);
        lines.edit();
        f(lines);
        lines.post();
    }
    lines.setCurrentRow(std::min(at, lines.rowCount() - 1));
}

} // namespace

void PrepareScanQuantities(TDocEntryModel &entry, int page, TScanPreparation how)
{
    entry.doc.TotalsEnabled = false;
    eachLine(entry.doc.lines(page), [how](DataSet &lines) {
        const double q = LineFieldNumber(lines, "KOLC_PREDM");
        WriteLineField(lines, "KOLC_PREDM", how == TScanPreparation::Clear ? 0.0 : -q);
    });
}

bool SettleScannedBillLines(TDocEntryModel &entry, TLineEntry &lines, int page)
{
    DataSet &t = entry.doc.lines(page);
    if (t.isEditing())
        t.post();
    bool newGoods = false;
    const int count = t.rowCount();
    for (int row = 0; row < count; ++row) {
        t.setCurrentRow(row);
        if (!hasLot(t)) {
            if (std::abs(LineFieldNumber(t, "KOLC_PREDM")) > 1e-9)
                newGoods = true;
            continue;
        }
        const TGoodsRef ref{LineFieldText(t, "NAME_PREDM"), QString(), QString(),
                            t.fieldByName(QStringLiteral("ID_SCLAD")).asInteger()};
        // The goods' own line without lot is the price source.
        int source = -1;
        for (int other = 0; other < count && source < 0; ++other) {
            t.setCurrentRow(other);
            if (other != row && !hasLot(t) && LineFieldText(t, "NAME_PREDM") == ref.article &&
                t.fieldByName(QStringLiteral("ID_SCLAD")).asInteger() == ref.idSclad)
                source = other;
        }
        if (source < 0) {
            newGoods = true;
            continue;
        }
        t.setCurrentRow(source);
        const QVariant price = t.fieldByName(QStringLiteral("Cena_PREDM")).value();
        const QVariant currency = t.fieldByName(QStringLiteral("CENA_VALUT")).value();
        const QVariant markup = t.fieldByName(QStringLiteral("Nacenka")).value();
        t.setCurrentRow(row);
        t.edit();
        {
            TScopedFlag updating(entry.doc.UpdatingLine, true);
            WriteLineField(t, "Cena_PREDM", price);
            WriteLineField(t, "CENA_VALUT", currency);
        }
        WriteLineField(t, "Nacenka", markup);
        t.post();
    }
    const int current = entry.currentPage();
    if (current == page)
        lines.DeleteTovar(RemoveWithoutQty);
    return newGoods;
}

void CountedLessFact(TDocEntryModel &entry, int page)
{
    eachLine(entry.doc.lines(page), [](DataSet &lines) {
        WriteLineField(lines, "KOLC_PREDM", LineFieldNumber(lines, "KOLC_PREDM") - LineFieldNumber(lines, "FactOstatok"));
    });
}

} // namespace tvrx
