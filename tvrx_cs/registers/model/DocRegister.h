#pragma once
// The goods-document register without its window: the tab rights, the
// captions, the list of a page with its totals, and what a change notice
// from another workstation does to it.

#include "tvrx_cs/registers/model/DocRegisterFilter.h"
#include "tvrx_cs/registers/model/LinkedBill.h"
#include "tvrx_cs/registers/model/RegisterConditions.h"
#include "tvrx_cs/registers/model/RegisterFigures.h"

#include "platform/db/Database.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QVariantList>
#include <QString>

#include <functional>

namespace tvrx {

using TRightCheck = std::function<bool(const QString &function)>;

constexpr int RegisterPageCount = 5;
// "Все", "Расход.Накл.", "Счета", "Приход.Накл.", "Сборка ".
QString RegisterTabCaption(int page);
// The sort box entries, 0 to 5.
QStringList RegisterSortEntries();

// Whether the user may open Page in the live or the archive register. The
// archive rights go with their kinds: bills "NARCSCHNAKL", incoming
// invoices "NARCPRIHNAKL".
bool RegisterTabAllowed(int page, bool archive, const TRightCheck &allowed);
QString RegisterRefusalText(); // "Этот реестр Вам недоступен"

// What the window caption, the archive item and the archive button of a
// page depend on besides the page.
struct TRegisterCaptionInputs {
    int page = 0;
    bool archive = false;
    bool customerOrders = false;      // TmpInterface 253: the bills tab holds customer orders
    bool archiveTtn = false;          // SLCTSPRKTK without "NARCRASHNAKL"
    bool invoicesShipControl = false; // NRNCONTR
    bool billsShipControl = false;    // NschContr
    bool onlyReturns = false;         // without "NPRIHCORRNAKLVOZVR"
    bool noDopRash = false;           // OtbNoDopRash
    bool accountedForced = false;     // the page's accounted-only right is missing
    int archiveView = 0;              // 1 deleted and corrected, 2 received bills and secondary invoices
    bool accountedStrip = false;      // NUCH
    int accountedQuick = 0;           // 0 all, 1 accounted, 2 unaccounted
    TRegisterQuickFilters quick;
};
struct TRegisterCaptions {
    QString window;
    QString archiveItem;   // N6
    QString archiveButton; // ButtonDopR
    QString archiveHint;
};
TRegisterCaptions RegisterCaptions(const TRegisterCaptionInputs &in);
// Whether the page shows only accounted documents for want of its right.
bool RegisterAccountedForced(int page, const TRightCheck &allowed);
// The caption of the lines pane: "Товары по " + the page's word.
QString RegisterLinesCaption(int page);

// What a change notice does to the register showing Page: nothing when it
// does not pass the filter or names another kind than the page's, else a
// refresh at once or the notice line.
enum class TRegisterChange { Drop, Refresh, Notice };
TRegisterChange RegisterChangeAction(int page, quint32 flags, bool passesFilter, bool autoRefresh);
QString RegisterChangeNotice(); // "Были изменения в реестре, обновление Alt+F10"

struct TRegisterListRow {
    int id = 0;
    QString kind;
    int number = 0;
    QString dop;
    QDateTime date;
    QString org;
    double sum = 0;
    bool noSum = false; // SUM_POR is null
    bool paid = false;
    bool partlyPaid = false;
    bool returned = false;
    QString opKind; // VID_DOC
    bool marked = false;    // OTMETKA
    QDateTime controlDate;  // CONTRLDATE, null when none
    QString extraInfo;      // L_CP2_PLAT
    QVariantList shown;     // the values of TDocRegisterModel::shownColumns()
};

// A money cell for a user who may not see accounting prices: empty for the
// documents whose sums are purchase prices (incoming invoices that are not
// returns, returned outgoing invoices, assemblies), else the value's text.
QString MoneyCellText(const TRegisterListRow &row, double value, bool canSeePrices);

// The colours of a list cell as 0xRRGGBB.
struct TCellColours {
    quint32 font = 0;
    quint32 background = 0xFFFFFF;
};
// The switches the row colours follow.
struct TRowHighlight {
    bool billInfo = false;         // bills by "Доп.инф." (ndopinf, or SLCTSPRKTK)
    bool missingControl = true;    // NContrSrok: no control date counts as passed
    bool unpaidDates = false;      // NNeOPL
    bool markedColour = true;      // pokazotmet
    bool deliveryPoints = false;   // FishColor: firms whose delivery point is marked "1"
};
// The colours of the cell of Column (a list field name) in Row;
// DeliveryMark: the row's firm has a delivery point marked "1".
TCellColours RegisterCellColours(const TRegisterListRow &row, const QString &column, bool selected,
                                 const TRowHighlight &h, const QDateTime &now, bool deliveryMark = false);
// The colour a text beginning with a digit stands for (0 and 1 yellow, 2 navy
// … 9 aqua); false when it does not begin with a digit.
bool ColorFromDigitText(const QString &text, quint32 &colour);

// The optional columns read from other tables than the header's (ordered
// by their names in the list's statement).
const QStringList &JoinedColumns();
// The postcode of a document's firm ("Индекс адреса", or the location
// square under SLCTSPRKTK) as an expression over scl_nakl.
QString IndexUserExpression();

struct TRegisterLine {
    QString article;
    QString name;
    double quantity = 0;
    double price = 0;
    double sum = 0;
};

// The list of one page: reopened from the current filter inputs; a failed
// reopen keeps the previous rows and answers false with the error text.
class TDocRegisterModel {
public:
    TDocRegisterModel(mrl::db::Database db, std::function<TDocFilterInputs()> inputs);

    bool Reopen(int page, bool archive);
    // The register's own filters, applied at the next reopen.
    TRegisterWindowFilters filters;
    // A bill view waiting for the next reopen of the live outgoing invoices,
    // which takes it; the caption suffix of the view shown (empty: none).
    std::optional<TLinkedBillView> linkedBill;
    const QString &shownBillText() const { return m_shownBill; }
    // The line-level totals (sales tax, taxes, accounting sums, packs) cost
    // a pass over the lines: computed only while one of their panels is shown.
    bool lineTotals = false;
    // Orders the list by a fetched column (by name, without regard to case)
    // before the sort box's order; a name that is not fetched is ignored
    // and false returned. Empty: the sort box alone.
    bool SetOrderColumn(const QString &name, bool descending = false);
    static const QStringList &FetchedColumns();
    // The header columns the list may show besides its own, fetched only
    // while shown (the user's column choice).
    static const QStringList &OptionalColumns();
    // Chooses the optional columns to fetch at the next reopen; names that
    // are not optional columns are passed over.
    void SetShownColumns(const QStringList &names);
    const QStringList &shownColumns() const { return m_shown; }
    int page() const { return m_page; }
    bool archive() const { return m_archive; }
    const QList<TRegisterListRow> &rows() const { return m_rows; }
    const mrl::db::Database &database() const { return m_db; }
    const QString &lastError() const { return m_error; }
    // The totals of the list (NITOG and the line panels).
    const QString &actualTotals() const { return m_actual; }
    const TLinePanels &linePanels() const { return m_linePanels; }
    const TKindTotals &kindTotals() const { return m_kindTotals; }
    // The statement of the last list, for the totals lines that follow it.
    const TTotalsSource &totalsSource() const { return m_source; }
    // The lines of a document of the list.
    QList<TRegisterLine> Lines(int id) const;

private:
    // The list's columns; Joins gets the tables the shown ones need.
    QString selectList(int page, bool archive, QStringList &joins) const;
    bool hasTable(const QString &name) const;

    mrl::db::Database m_db;
    mutable QHash<QString, bool> m_tables;
    std::function<TDocFilterInputs()> m_inputs;
    int m_page = 0;
    bool m_archive = false;
    QList<TRegisterListRow> m_rows;
    QString m_error;
    QString m_shownBill;
    QString m_orderColumn;
    bool m_orderDescending = false;
    QStringList m_shown;
    QString m_actual;
    TKindTotals m_kindTotals;
    TTotalsSource m_source;
    TLinePanels m_linePanels;
};

} // namespace tvrx
