/*
 * Walks a page's lines part by part by filtering the line table on a key computed from each row.
 * SplitFirstPart and SplitNextPart collect the keys afresh, show one part through showPart and
 * return its key, and SplitReset takes the filter off at the end or on an error. The key of the
 * shown part lives in the page state, where the button caption and SplitReset read it. When parts
 * are saved one by one, each change of part also clears the document id and recalculates the
 * totals.
 */
#include "tvrx_cs/documents/model/DocSplit.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/LineEntry.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <cmath>
#include <set>

namespace tvrx {

namespace {

// Rates of 20 and 1.5 add up to 21.5 and give key 22, as lround takes halves away from zero. Rates
// that round to the same whole number fall into one part.
int rateKey(double rate1, double rate2)
{
    return int(std::lround(std::abs(rate1 + rate2)));
}

int keyOfRow(const mrl::data::RowView &row, SplitBy by)
{
    if (by == SplitBy::Warehouse)
        return row.value(QStringLiteral("ID_SCLAD")).toInt();
    return rateKey(row.value(QStringLiteral("NALOG1_PROC")).toDouble(), row.value(QStringLiteral("NALOG2_PROC")).toDouble());
}

void showPart(TDocEntryModel &entry, int page, SplitBy by, int key)
{
    mrl::data::DataSet &lines = entry.doc.lines(page);
    // A line still being edited is written to the table before the filter and the renumbering work
    // on the rows.
    if (lines.state() == mrl::data::DataSetState::Edit || lines.state() == mrl::data::DataSetState::Insert)
        lines.post();
    // The key and the split kind are captured by value because the filter outlives this call.
    lines.setFilter([by, key](const mrl::data::RowView &row) { return keyOfRow(row, by) == key; });
    lines.setFiltered(true);
    TLineEntry::RenumberLines(lines);
    lines.first();
    TPageState &state = entry.doc.state(page);
    state.SplitKey = key;
    // Saved one by one, every part is a document of its own.
    if (PartsSavedOneByOne(entry, page)) {
        state.DocId = 0;
        if (entry.recalcTotals)
            entry.recalcTotals(page);
    }
}

} // namespace

SplitBy PageSplitBy(const TDocEntryModel &entry, int page)
{
    const int by = entry.settings.pageInt(QStringLiteral("MultiBreak"), page);
    return by == 1 ? SplitBy::Warehouse : by == 2 ? SplitBy::TaxRate : SplitBy::None;
}

bool PartsSavedOneByOne(const TDocEntryModel &entry, int page)
{
    return PageSplitBy(entry, page) != SplitBy::None && entry.settings.pageBool(QStringLiteral("MultiSchool"), page);
}

int SplitKeyOfLine(const mrl::data::DataSet &lines, SplitBy by)
{
    if (by == SplitBy::Warehouse)
        return lines.fieldByName(QStringLiteral("ID_SCLAD")).asInteger();
    return rateKey(lines.fieldByName(QStringLiteral("NALOG1_PROC")).asFloat(),
                   lines.fieldByName(QStringLiteral("NALOG2_PROC")).asFloat());
}

QList<int> SplitKeys(mrl::data::DataSet &lines, SplitBy by)
{
    if (by == SplitBy::None || !lines.isActive())
        return {};
    const bool filtered = lines.isFiltered();
    // With a part on show, the walk would meet that part's lines alone and find a single key.
    if (filtered)
        lines.setFiltered(false);
    // The set drops repeats and sorts: lines with keys 7, 3, 7 give 3, 7.
    std::set<int> keys;
    for (lines.first(); !lines.eof(); lines.next())
        keys.insert(SplitKeyOfLine(lines, by));
    if (filtered)
        lines.setFiltered(true);
    // The walk has moved the current line, so callers find the table at its first line, not where
    // they left it.
    lines.first();
    return QList<int>(keys.begin(), keys.end());
}

bool SplitNeeded(TDocEntryModel &entry, int page)
{
    return SplitKeys(entry.doc.lines(page), PageSplitBy(entry, page)).size() > 1;
}

int SplitFirstPart(TDocEntryModel &entry, int page)
{
    const SplitBy by = PageSplitBy(entry, page);
    try {
        const QList<int> keys = SplitKeys(entry.doc.lines(page), by);
        // No keys means the page has no split setting, or its table is closed or empty.
        if (keys.isEmpty()) {
            SplitReset(entry, page);
            return -2;
        }
        showPart(entry, page, by, keys.first());
        return keys.first();
    } catch (const mrl::Error &) {
        SplitReset(entry, page);
        return -2;
    }
}

int SplitNextPart(TDocEntryModel &entry, int page, int key)
{
    const SplitBy by = PageSplitBy(entry, page);
    try {
        // The next part is found by value, not by position. With keys 3, 7, 12 and a given key of
        // 7 the answer is 12, even if the lines of part 7 have gone meanwhile.
        for (const int next : SplitKeys(entry.doc.lines(page), by))
            if (next > key) {
                showPart(entry, page, by, next);
                return next;
            }
        if (PartsSavedOneByOne(entry, page)) {
            // Set before SplitReset, which carries the flag across its recalculation.
            entry.doc.state(page).Saved = true;
            InformEntry(QString::fromUtf8(kAllPartsShownText));
        }
        SplitReset(entry, page);
        return -1;
    } catch (const mrl::Error &) {
        SplitReset(entry, page);
        return -2;
    }
}

void SplitReset(TDocEntryModel &entry, int page)
{
    mrl::data::DataSet &lines = entry.doc.lines(page);
    TPageState &state = entry.doc.state(page);
    // Read before the key is cleared, as it decides below whether the document starts anew. The
    // key goes even when the table is closed.
    const bool wasSplit = state.SplitKey >= 0;
    state.SplitKey = -1;
    if (!lines.isActive())
        return;
    // Kept aside before the lines are touched and put back further down, so that showing all lines
    // again does not alter whether the page counts as saved.
    const bool saved = state.Saved;
    lines.setFiltered(false);
    lines.setFilter({});
    TLineEntry::RenumberLines(lines);
    lines.first();
    if (wasSplit && PartsSavedOneByOne(entry, page)) {
        // The whole page again: a new document, its totals those of all lines.
        state.Saved = saved;
        state.DocId = 0;
        if (entry.recalcTotals)
            entry.recalcTotals(page);
    }
}

int SplitCurrentKey(const TDocEntryModel &entry, int page)
{
    return entry.doc.state(page).SplitKey;
}

QString NewDocCaption(const TDocEntryModel &entry, int page)
{
    return SplitCurrentKey(entry, page) >= 0 ? QStringLiteral("Сл.Док") : QStringLiteral("НовДок");
}

} // namespace tvrx
