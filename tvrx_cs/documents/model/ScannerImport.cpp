/*
 * Rewrites quantities and prices of page lines around a scan, through posted edits. The scan on
 * the assembly page acts as a stock that gets used up: ScannedAsAvailable copies the scanned
 * quantity into TREB_PREDM, SettleAgainstScan draws the lines of another page from that copy, and
 * DeductSavedFromScan takes saved quantities off KOLC_PREDM itself. ScannedAsAvailable must
 * therefore run before SettleAgainstScan, which would otherwise read whatever TREB_PREDM held.
 * Scan lines are found by goods and warehouse, and the first match is the one used.
 */
#include "tvrx_cs/documents/model/ScannerImport.h"

#include "tvrx_cs/documents/model/GoodsDocument.h"
#include "tvrx_cs/documents/model/SaveMenu.h"

#include <cmath>

namespace tvrx {

namespace {

using mrl::data::DataSet;

// Either mark is enough: a batch text that BlankBatchAsEmpty leaves non-empty, or a valid date in
// SROK_GODN. A line with only the date thus counts as a lot line and cannot be a price source in
// SettleScannedBillLines.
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
    // The clamp keeps the cursor on an existing row should the table have become shorter during
    // the loop.
    lines.setCurrentRow(std::min(at, lines.rowCount() - 1));
}

// Quantities are doubles, so a remainder this small counts as nothing left; after several
// subtractions an exact test against zero could fail.
constexpr double kScanEpsilon = 1e-11;

// The first line of Article at Warehouse, lots aside; -1 when none.
int scannedLineOf(const DataSet &lines, const QString &article, int warehouse)
{
    // Only the table's side is trimmed here, so callers pass an article that is already trimmed.
    // The comparison is case-sensitive.
    for (int row = 0; row < lines.rowCount(); ++row)
        if (lines.rowView(row).value(QStringLiteral("NAME_PREDM")).toString().trimmed() == article &&
            lines.rowView(row).value(QStringLiteral("ID_SCLAD")).toInt() == warehouse)
            return row;
    return -1;
}

// Field of line Row set to Value, the table's cursor kept.
void writeScanLineAt(DataSet &lines, int row, const char *field, double value)
{
    const int at = lines.currentRow();
    lines.setCurrentRow(row);
    lines.edit();
    WriteLineField(lines, field, value);
    lines.post();
    lines.setCurrentRow(at);
}

} // namespace

void NeedFromOldQuantity(TDocEntryModel &entry, int page)
{
    eachLine(entry.doc.lines(page),
             [](DataSet &lines) { WriteLineField(lines, "TREB_PREDM", LineFieldNumber(lines, "OLD_KOL")); });
}

int ScannerTransferSaveTag(bool move)
{
    return move ? SaveTagTransfer : SaveTagOrdinary;
}

void ScannedAsAvailable(TDocEntryModel &entry, int assemblyPage)
{
    eachLine(entry.doc.lines(assemblyPage),
             [](DataSet &lines) { WriteLineField(lines, "TREB_PREDM", LineFieldNumber(lines, "KOLC_PREDM")); });
}

double ScannedQtyOfArticle(const TDocEntryModel &entry, int assemblyPage, const QString &article, int warehouse)
{
    const DataSet &scan = entry.doc.lines(assemblyPage);
    const int row = scannedLineOf(scan, article.trimmed(), warehouse);
    return row < 0 ? 0.0 : scan.rowView(row).value(QStringLiteral("TREB_PREDM")).toDouble();
}

void SettleAgainstScan(TDocEntryModel &entry, int page, int assemblyPage)
{
    DataSet &scan = entry.doc.lines(assemblyPage);
    if (scan.isEditing())
        scan.post();
    entry.doc.TotalsEnabled = false;
    eachLine(entry.doc.lines(page), [&](DataSet &lines) {
        const double quantity = LineFieldNumber(lines, "KOLC_PREDM");
        WriteLineField(lines, "TREB_PREDM", quantity);
        const QString article = LineFieldText(lines, "NAME_PREDM").trimmed();
        const int warehouse = lines.fieldByName(QStringLiteral("ID_SCLAD")).asInteger();
        const int row = scannedLineOf(scan, article, warehouse);
        const double available = row < 0 ? 0.0 : scan.rowView(row).value(QStringLiteral("TREB_PREDM")).toDouble();
        // The order of the lines decides who gets the scanned goods. With 5 scanned, a line of 3
        // keeps its 3 and leaves 2; a second line asking 4 is cut to 2 and leaves 0; a third finds
        // nothing and is set to 0. An exact fit, 5 against 5, goes through the last branch and
        // keeps 5.
        if (row < 0 || available <= kScanEpsilon) {
            WriteLineField(lines, "KOLC_PREDM", 0.0);
        } else if (quantity <= available - kScanEpsilon) {
            writeScanLineAt(scan, row, "TREB_PREDM", available - quantity);
        } else {
            WriteLineField(lines, "KOLC_PREDM", available);
            writeScanLineAt(scan, row, "TREB_PREDM", 0.0);
        }
    });
    entry.doc.TotalsEnabled = true;
}

void DeductSavedFromScan(TDocEntryModel &entry, TLineEntry &lines, const DataSet &saved)
{
    const int page = entry.currentPage();
    DataSet &scan = entry.doc.lines(page);
    if (scan.isEditing())
        scan.post();
    entry.doc.TotalsEnabled = false;
    try {
        for (int i = 0; i < saved.rowCount(); ++i) {
            // The scan line is read afresh for each saved line, so repeated goods add up: 10
            // scanned less saved lines of 4 and 3 becomes 6, then 3. Saved goods that were not
            // scanned are passed over.
            const int row = scannedLineOf(scan, saved.rowView(i).value(QStringLiteral("NAME_PREDM")).toString().trimmed(),
                                          saved.rowView(i).value(QStringLiteral("ID_SCLAD")).toInt());
            if (row < 0)
                continue;
            const double left = scan.rowView(row).value(QStringLiteral("KOLC_PREDM")).toDouble() -
                                saved.rowView(i).value(QStringLiteral("KOLC_PREDM")).toDouble();
            writeScanLineAt(scan, row, "KOLC_PREDM", left > kScanEpsilon ? left : 0.0);
        }
    } catch (...) {
        // The failure path also removes emptied lines and turns the totals back on, since some
        // deductions may already be posted when the error passes on.
        lines.DeleteTovar(RemoveWithoutQty);
        entry.doc.TotalsEnabled = true;
        throw;
    }
    lines.DeleteTovar(RemoveWithoutQty);
    entry.doc.TotalsEnabled = true;
}

// Negating lets a count added later give the difference: a line of 10 becomes -10, and a count of
// 12 added to it ends at 2.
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
    // The count can be taken once because the loop only edits rows; lines are removed after it.
    const int count = t.rowCount();
    for (int row = 0; row < count; ++row) {
        t.setCurrentRow(row);
        if (!hasLot(t)) {
            if (std::abs(LineFieldNumber(t, "KOLC_PREDM")) > 1e-9)
                newGoods = true;
            continue;
        }
        // The key is copied before the search below, which moves the cursor off this row.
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
        // The prices are read at the source row and kept as values, then the cursor returns to the
        // lot line to write them.
        t.setCurrentRow(source);
        const QVariant price = t.fieldByName(QStringLiteral("Cena_PREDM")).value();
        const QVariant currency = t.fieldByName(QStringLiteral("CENA_VALUT")).value();
        const QVariant markup = t.fieldByName(QStringLiteral("Nacenka")).value();
        t.setCurrentRow(row);
        t.edit();
        {
            // UpdatingLine is set only around the two prices; the markup is written after the flag
            // has gone back to its former value.
            TScopedFlag updating(entry.doc.UpdatingLine, true);
            WriteLineField(t, "Cena_PREDM", price);
            WriteLineField(t, "CENA_VALUT", currency);
        }
        WriteLineField(t, "Nacenka", markup);
        t.post();
    }
    // DeleteTovar gets no page number, so it is called only when the settled page is the current
    // one. On another page the lines without quantity stay.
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
