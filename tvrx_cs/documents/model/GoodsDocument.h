#pragma once
// The documents of the entry window's four pages while they are entered:
// each page's goods lines in a local in-memory table of the 103 line
// fields, its mark-up side table, its state and document values; the one
// record of combo texts of all pages; the scratch table for sorting and
// comparing. Nothing here knows a widget: the window binds its controls to
// these tables and values, and later steps (adding lines, prices, saving)
// plug into the events below.

#include "tvrx_cs/documents/model/IncludedCosts.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"

#include "platform/data/DataSet.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace tvrx {

// The width of one number in TPageState::SavedNumbers.
inline constexpr int kSavedNumberWidth = 9;

// The state of one page's document (the values that loading sets are
// added beside these by the load).
struct TPageState {
    bool Saved = true;     // no unsaved changes
    int DocId = -1;        // above 0 a correction, 0 a new document, -1 before the first visit
    bool NeedsNewDoc = true;
    int SourceDocId = 0;
    QList<int> LoadedDocIds;
    int ArcLoadState = 0;
    QString ExtraCosts; // the additional-costs description
    bool FullForm = false;
    long double LineMarkup = 0;
    long double CounterpartyDiscount = 0;
    // The stock tests of the page: fact, free, and whether to ask.
    bool TestFact = true, TestFree = true, AskShortage = true;
    // The document under correction as it was loaded.
    int CorrVersion = 0;
    QDate CorrDocDate;
    bool CorrWasPaid = false, CorrWasAccounted = false, CorrWasMarked = false, CorrWasReturn = false;
    bool BillInfoAccounted = false; // a bill with info loaded while the page showed "accounted"
    int CorrTaxRegime = 0;       // the tax-accounting condition as loaded
    double LoadedTotalQty = 0;   // the lines' total quantity as loaded
    bool SourceBillPaid = false; // the bill an invoice was made from was paid
    // The quantities are fixed by the document's storage cells.
    bool CellsFixedQty = false;
    int SourceBillId = 0;    // the bill an outgoing invoice was made from
    int ShipmentSourceId = 0; // the parcel a receipt came from: its saves link the lines to it
    int ReturnInvoiceId = 0; // the unpaid invoice a return was loaded from
    int MarkdownSourceId = 0; // the invoice a receipt was loaded from for a mark-down
    // A paid non-accounted bill loaded to become an accounted one.
    bool PaidBillAccounting = false;
    int LastSavedId = 0;
    int SplitKey = -1; // the warehouse or tax rate of the part shown; -1 not split
    // With Shkol: the numbers of the documents the last save stored, 9
    // characters each; a split print numbers its parts from them.
    QString SavedNumbers;
    // Loaded as a new document, or a retail sum changed since: the table
    // discounts are not calculated.
    bool LoadedAsNew = false;
    // Additional costs spread into the lines' prices.
    TIncludedCosts Costs;
};

// The events of a page's line table that later steps fill in.
struct TLineEvents {
    // A new line was inserted (raise to refuse it: the line goes).
    std::function<void(int page, mrl::data::DataSet &lines)> newLine;
    // A line is about to be deleted (raise to keep it).
    std::function<void(int page, mrl::data::DataSet &lines)> beforeDelete;
    // The user fields of a line about to be posted.
    std::function<void(int page, mrl::data::DataSet &lines)> userFields;
    // The workstation's reservations of a kind are dropped: 1 outgoing
    // invoices (page 0), 2 bills (page 1).
    std::function<void(int kind)> dropReservations;
};

class TGoodsDocument {
public:
    TGoodsDocument();
    ~TGoodsDocument();
    TGoodsDocument(const TGoodsDocument &) = delete;
    TGoodsDocument &operator=(const TGoodsDocument &) = delete;

    TLineEvents events;

    // Opens the four line tables (page 2 first, as the window does) and the
    // combo record.
    void open();

    mrl::data::DataSet &lines(int page) const;
    mrl::data::DataSet &sideTable(int page) const;
    // "l.db": one record; texts RV, RC, RI (page 0: operation kind,
    // contract, where learned), SV, SC, SI, PV, PC, PI, BV, BC, BI.
    mrl::data::DataSet &comboTable() const { return *m_combos; }
    // "ms0.db": the 103 fields; a warehouse tag above 0 shows that
    // warehouse's rows only.
    mrl::data::DataSet &scratchTable() const { return *m_scratch; }
    void setScratchWarehouse(int warehouseId);

    TPageState &state(int page) { return m_states.at(std::size_t(checked(page))); }
    const TPageState &state(int page) const { return m_states.at(std::size_t(checked(page))); }
    TDocValues &values(int page) { return m_values.at(std::size_t(checked(page))); }
    const TDocValues &values(int page) const { return m_values.at(std::size_t(checked(page))); }

    // Discards the page's lines: the table is closed, its filter cleared
    // and reopened empty (dropping the reservations of pages 0 and 1).
    void resetLines(int page);
    // No line table or no line.
    bool isEmpty(int page) const;

    // The combo texts of a page: operation kind, contract, where learned.
    enum class ComboText { OperationKind, Contract, WhereLearned };
    QString comboText(int page, ComboText which) const;
    void setComboText(int page, ComboText which, const QString &text);

    // While set the program writes line fields: the field handlers and the
    // user fields skip their side effects.
    bool UpdatingLine = false;
    // While cleared the totals are not recomputed.
    bool TotalsEnabled = true;
    // While a stored document comes into a page (its quantities are no change).
    bool Loading = false;

private:
    static int checked(int page);
    void wireEvents(int page);

    std::array<std::unique_ptr<mrl::data::DataSet>, DocPageCount> m_lines;
    std::array<std::unique_ptr<mrl::data::DataSet>, DocPageCount> m_sides;
    std::unique_ptr<mrl::data::DataSet> m_combos;
    std::unique_ptr<mrl::data::DataSet> m_scratch;
    std::array<TPageState, DocPageCount> m_states;
    std::array<TDocValues, DocPageCount> m_values;
};

// Fields of the 103 in their order, typed, captioned and marked with the
// goods column they come from (origin "t"); for the line tables of other
// windows too.
void DefineLineFields(mrl::data::DataSet &table);

} // namespace tvrx
