#pragma once
// Comparing the lines entered on the assembly page with a saved reference
// document: while goods are entered each quantity is tested against the
// reference, and the comparison turns the page into the differences
// (positive: entered beyond the reference, negative: missing from it).

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

namespace tvrx {

struct TReferenceRow {
    QString article;
    int warehouse = 0;
    double quantity = 0;
    QString batch;  // empty: none
    QDate expiry;   // invalid: none
};

class TReferenceDoc {
public:
    // LoadReferenceDocLines: the summed quantities of the document's lines
    // by article and warehouse, with CompParty also by batch and expiry
    // (without it each row carries one batch and expiry of its goods).
    // An error of the read passes on and leaves an earlier reference as it was.
    void Load(mrl::db::Database db, int docId, bool compParty);
    bool isLoaded() const { return m_loaded; }
    bool compParty() const { return m_compParty; }
    const std::vector<TReferenceRow> &rows() const { return m_rows; }
    // Consumed by the comparison.
    std::vector<TReferenceRow> take();

    // CheckLineInReference on the current line: true when the reference
    // holds at least its quantity; otherwise the warning (OK / All, All
    // silencing the next ones until a reference is loaded again).
    bool CheckLine(const mrl::data::DataSet &lines);

private:
    std::vector<TReferenceRow> m_rows;
    bool m_loaded = false;
    bool m_compParty = false;
    bool m_stopWarnings = false;
};

struct TReferenceCompareHooks {
    // A line of the row's goods, lot and Quantity (added without the
    // quantity dialog).
    std::function<void(const TReferenceRow &row, double quantity)> addLine;
    std::function<void()> recalcTotals;
};

// CompareWithReferenceDoc: true when the lines match the reference (the
// page is then empty and "Введенные товары соответствуют эталонному
// документу" was shown). The page counts as saved afterwards (Saved), the
// differences being no changes of the user. When the comparison fails
// midway the entered lines are put back as they were, Saved stays as it
// was, and the error passes on.
bool CompareWithReferenceDoc(mrl::data::DataSet &lines, TReferenceDoc &reference, mrl::db::Database db, int docId,
                             bool compParty, const TReferenceCompareHooks &hooks, bool &saved);

} // namespace tvrx
