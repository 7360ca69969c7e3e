/*
 * Splits one bill's lines into two by rewriting the page's line table in place. The two passes
 * communicate through the fields KOLC_PREDM, SvobOstatok and TREB_PREDM: the balances must be
 * there first, the first pass leaves its marks in TREB_PREDM, and the second tells covered lines
 * from short ones by them. SnapshotLines and RestoreLines bring back the rows as they stood. Bulk
 * edits run with UpdatingLine set, which keeps the document's userFields event from firing on each
 * post.
 */
#include "tvrx_cs/documents/model/FreeStockSplit.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/LineEntry.h"
#include "tvrx_cs/documents/model/Rounding.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/StockTests.h"

#include "platform/data/Field.h"

#include <algorithm>

namespace tvrx {

namespace {

QString freeStockKind(TDocEntryModel &entry, int page)
{
    return entry.doc.comboText(page, TGoodsDocument::ComboText::OperationKind).trimmed().toUpper();
}

bool isApplicationBill(TDocEntryModel &entry, int page)
{
    return freeStockKind(entry, page) == QStringLiteral("ЗАЯВКА");
}

double freeStockNumber(mrl::data::DataSet &lines, const char *field)
{
    const mrl::data::Field *f = lines.findField(QLatin1String(field));
    return f ? f->asFloat() : 0;
}

void freeStockWrite(mrl::data::DataSet &lines, const char *field, double value)
{
    if (mrl::data::Field *f = lines.findField(QLatin1String(field)))
        f->setValue(value);
}

} // namespace

bool FreeStockSplitApplies(TDocEntryModel &entry, int page)
{
    return entry.settings.windowBool(QStringLiteral("MaxFas")) && page == PageBill && entry.header(page).accounted &&
           entry.doc.state(page).DocId <= 0 && freeStockKind(entry, page) != QStringLiteral("ТОВАР (-)");
}

// Works on the current row, which must already be in edit mode; posting is left to the caller.
// From 10 to 4 the factor is 0.4, so a sum of 250.00 becomes 100.00. With an old quantity of 0 the
// factor is 0 and the sums become 0. The old quantity has to be read before the new one is
// written.
void SetLineQuantityKeepingPrices(TDocEntryModel &entry, int page, mrl::data::DataSet &lines, double quantity)
{
    const double old = freeStockNumber(lines, "KOLC_PREDM");
    const double k = old != 0 ? quantity / old : 0;
    const TDocValues &v = entry.doc.values(page);
    freeStockWrite(lines, "KOLC_PREDM", quantity);
    for (const char *rub : {"Sum_PREDM", "nalogMONEY", "NAL_PR_RUB", "SUM_ROZN"})
        freeStockWrite(lines, rub, double(RoundDecimals(v.RubDigits, freeStockNumber(lines, rub) * k)));
    for (const char *val : {"sumvaltovar", "NALOGVALUT", "NAL_PR_VAL"})
        freeStockWrite(lines, val, double(RoundDecimals(v.ValDigits, freeStockNumber(lines, val) * k)));
}

void RefreshFreeBalances(TDocEntryModel &entry, int page, mrl::db::Database db)
{
    mrl::data::DataSet &lines = entry.doc.lines(page);
    PostIfEditing(lines);
    TStockTests balances(entry, db);
    const bool keepMinimum = EntryFunctionDenied(QStringLiteral("TST_ZAP_SCH"));
    TScopedFlag updating(entry.doc.UpdatingLine, true);
    for (lines.first(); !lines.eof(); lines.next()) {
        TStockTests::TLineBalances b;
        // When the query returns false, the line keeps the balance it had.
        if (!balances.QueryLineBalances(lines, b))
            continue;
        lines.edit();
        // With 12 free and a minimum of 5, a login denied TST_ZAP_SCH gets 7. The result may be
        // negative, which the passes treat like no free stock.
        freeStockWrite(lines, "SvobOstatok", b.free - (keepMinimum ? b.minStock : 0));
        lines.post();
    }
    lines.first();
}

bool PrepareFreeStockFirstPart(TDocEntryModel &entry, int page)
{
    mrl::data::DataSet &lines = entry.doc.lines(page);
    PostIfEditing(lines);
    const bool application = isApplicationBill(entry, page);
    bool anyShort = false;
    for (lines.first(); !lines.eof(); lines.next())
        anyShort = anyShort || freeStockNumber(lines, "SvobOstatok") < freeStockNumber(lines, "KOLC_PREDM");
    if (!anyShort)
        return false;
    TScopedFlag updating(entry.doc.UpdatingLine, true);
    for (lines.first(); !lines.eof(); lines.next()) {
        const double q = freeStockNumber(lines, "KOLC_PREDM"), s = freeStockNumber(lines, "SvobOstatok");
        lines.edit();
        if (application) {
            freeStockWrite(lines, "TREB_PREDM", std::clamp(s, 0.0, q));
        } else if (s >= q) {
            freeStockWrite(lines, "TREB_PREDM", 0);
        } else {
            freeStockWrite(lines, "TREB_PREDM", q);
            // Quantity 10 with 4 free leaves 6 here and 10 as requested; with nothing free the
            // line keeps all 10.
            if (s > 0)
                SetLineQuantityKeepingPrices(entry, page, lines, q - s);
        }
        lines.post();
    }
    ShowFreeStockFirstPart(entry, page);
    return true;
}

void ShowFreeStockFirstPart(TDocEntryModel &entry, int page)
{
    mrl::data::DataSet &lines = entry.doc.lines(page);
    if (!isApplicationBill(entry, page)) {
        TScopedFlag updating(entry.doc.UpdatingLine, true);
        lines.setFilter([](const mrl::data::RowView &row) { return row.value(QStringLiteral("TREB_PREDM")).toDouble() > 0; });
        lines.setFiltered(true);
        TLineEntry::RenumberLines(lines);
    }
    lines.first();
}

bool PrepareFreeStockSecondPart(TDocEntryModel &entry, int page)
{
    mrl::data::DataSet &lines = entry.doc.lines(page);
    // Must be read before the operation kind is cleared at the end of this pass, after which an
    // application is no longer recognised.
    const bool application = isApplicationBill(entry, page);
    // The first pass may have hidden the covered lines; with its filter still on, the loop would
    // not reach them.
    lines.setFiltered(false);
    lines.setFilter({});
    TScopedFlag updating(entry.doc.UpdatingLine, true);
    bool deleted = false;
    lines.first();
    while (!lines.eof()) {
        const double q = freeStockNumber(lines, "KOLC_PREDM"), s = freeStockNumber(lines, "SvobOstatok"), r = freeStockNumber(lines, "TREB_PREDM");
        if (s <= 0) {
            // Deleting makes the following row current, so the loop goes on without next();
            // calling it here would skip a line.
            lines.deleteRecord();
            deleted = true;
            continue;
        }
        lines.edit();
        if (application) {
            freeStockWrite(lines, "TREB_PREDM", q);
            SetLineQuantityKeepingPrices(entry, page, lines, std::min(s, q));
        } else if (q < r) {
            // the excess went into the first bill: the free stock comes here
            const double whole = r;
            // A line of 10 with 4 free arrives with quantity 6 and requested 10; it takes the 4,
            // so both bills together hold 10.
            SetLineQuantityKeepingPrices(entry, page, lines, s);
            freeStockWrite(lines, "TREB_PREDM", whole);
        } else if (r == 0) {
            freeStockWrite(lines, "TREB_PREDM", q);
        }
        lines.post();
        lines.next();
    }
    if (deleted)
        TLineEntry::RenumberLines(lines);
    entry.doc.setComboText(page, TGoodsDocument::ComboText::OperationKind, QString());
    lines.first();
    return !lines.isEmpty();
}

TLinesSnapshot SnapshotLines(mrl::data::DataSet &lines)
{
    TLinesSnapshot s;
    PostIfEditing(lines);
    const bool filtered = lines.isFiltered();
    lines.setFiltered(false);
    for (lines.first(); !lines.eof(); lines.next()) {
        QVariantList row;
        for (int i = 0; i < lines.fieldCount(); ++i)
            row << lines.field(i).value();
        s.rows << row;
    }
    lines.setFiltered(filtered);
    lines.first();
    return s;
}

void RestoreLines(TDocEntryModel &entry, int page, const TLinesSnapshot &snapshot)
{
    mrl::data::DataSet &lines = entry.doc.lines(page);
    TScopedFlag updating(entry.doc.UpdatingLine, true);
    lines.setFiltered(false);
    lines.setFilter({});
    // Reopening the table also runs the dropReservations event on the bill page and resets
    // SplitKey and Costs; the snapshot holds rows only and does not bring these back.
    entry.doc.resetLines(page);
    for (const QVariantList &row : snapshot.rows) {
        lines.append();
        // Values go back by field position, so the table must have the same field order as when
        // the snapshot was taken.
        for (int i = 0; i < row.size() && i < lines.fieldCount(); ++i)
            if (!lines.field(i).isCalculated() && !lines.field(i).isReadOnly())
                lines.field(i).setValue(row[i]);
        lines.post();
    }
    lines.first();
}

} // namespace tvrx
