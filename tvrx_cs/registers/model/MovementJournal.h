#pragma once
// The goods movement journal without its window: its fields, the standard
// layout, the statement of its lines, the figures of a line, the totals
// below the grid, the goods card's balances, its tabs and the change
// notices each tab takes.

#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/data/Field.h"
#include "platform/db/Database.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

// ---- fields ----------------------------------------------------------------------
enum class TJournalSource { Line, Goods, Document, Lot, Customs, Calculated };

struct TJournalFieldDef {
    const char *name;    // field name (upper case)
    const char *caption;
    mrl::data::FieldType type;
    TJournalSource source;
    const char *column;  // the column of its table; null: the name
    bool hidden;         // hidden at design time
    int tag = 0;         // 10 quantity, 11 rouble sum, 12 currency sum
};

// Every field of the journal's lines, in design order.
const std::vector<TJournalFieldDef> &JournalFieldDefs();
const TJournalFieldDef *FindJournalField(const QString &name);
// The standard column order and the columns it shows on Tab (6 the goods card).
QStringList JournalStandardOrder();
QSet<QString> JournalStandardVisible(int tab);

// The fields fetched for the visible ones (upper case): the visible data
// fields, those the visible calculated ones are computed from, and always
// RECNO, UNICUM_NUM, OTMETKA, TYPDOCM_PR.
QSet<QString> JournalFetchedFields(const QSet<QString> &visible);

// ---- the lines --------------------------------------------------------------------
struct TJournalStatement {
    QString sql;
    mrl::db::Params params;
    QSet<QString> fetched;
    // Its lines are the lines the totals sum (no lots join, which may
    // repeat a line) and it reads the sums: the totals can be added up from
    // the lines read (JournalTotalsOfLines) instead of running the filter
    // again. A change of its order keeps that.
    bool givesTotals = false;
};

// Tab 0 to 6 as the filter's kind, Order 0 to 4.
TJournalStatement BuildJournalLinesSQL(const TJournalFilterInputs &inputs, int tab, int order,
                                       TAccountedQuick quick, const QSet<QString> &visible);

// The calculated fields of the current record of a journal data set.
// WarehouseName gives the name of a chosen warehouse.
void CalcJournalLine(mrl::data::DataSet &lines, const std::function<QString(int)> &warehouseName);

// ---- totals ------------------------------------------------------------------------
struct TJournalTotals {
    double unpaidIn = 0, paidIn = 0, unpaidOut = 0, paidOut = 0;
};
// The sums of the filter's lines by payment; a database error raises.
TJournalTotals QueryJournalTotals(const mrl::db::Database &db, const TJournalFilterInputs &inputs, int tab,
                                  TAccountedQuick quick);
// The same sums added up from the lines of a statement that gives them
// (TJournalStatement::givesTotals), read whole into Lines: as the engine's
// SUM, in double, a null passed over, each kind summed apart and the kinds
// taken in order. A data set without the sums raises.
TJournalTotals JournalTotalsOfLines(const mrl::data::DataSet &lines);
// The quantities line: " Приход кол-во:... фасовки:..." per kind; a
// database error raises.
QString QueryJournalQuantities(const mrl::db::Database &db, const TJournalFilterInputs &inputs, int tab,
                               TAccountedQuick quick);
// The four labels: the lines view (or the mini-report's payment grouping)
// reads paid and expected sums, the mini-report's kind totals otherwise.
QStringList JournalTotalsLabels(const TJournalTotals &totals, bool byPayment);

// ---- the goods card ---------------------------------------------------------------
struct TCardTotals {
    double opening = 0, outgoing = 0, incoming = 0, closing = 0, accountingPrice = 0;
    QString unit, name;
};
// The balances of the filter's article (FilterArticle). False when it is
// not in the catalogue of the chosen warehouses; a database error raises.
bool GetCardTotals(const mrl::db::Database &db, const TJournalFilterInputs &inputs, int tab, TAccountedQuick quick,
                   TCardTotals &totals);
QString CardStatusText(const TCardTotals &totals, bool showAccountingPrices);
QString CardCaption(const QString &article, const QString &name);
// The caption of an article the catalogue does not have.
QString CardMissingCaption(const QString &article);

// ---- tabs and notices -----------------------------------------------------------------
constexpr int JournalTabCount = 9;
QStringList JournalTabCaptions();
// The right a tab needs besides "NJournal".
QString JournalTabRight(int tab, bool miniReport);
// The view's caption for tabs 0 to 5.
QString JournalViewCaption(int tab, int accountedQuick, bool quickShown);
// Whether a change of kind 18 with Flags concerns Tab.
bool JournalTabTakesChange(int tab, quint32 flags);
// The order box's entries.
QStringList JournalOrderEntries();

} // namespace tvrx

namespace tvrx {

// ---- drawing -----------------------------------------------------------------------
// Colours as 0xRRGGBB.
constexpr quint32 JournalMaroon = 0x800000, JournalNavy = 0x000080, JournalAqua = 0x00FFFF, JournalPurple = 0x800080,
                  JournalWhite = 0xFFFFFF, JournalBlack = 0x000000, JournalRed = 0xFF0000;

struct TJournalCellState {
    QString kind;          // TYPDOCM_PR of the row
    bool marked = false;   // OTMETKA
    bool focused = false;
    bool pokazotmet = true; // "Выделять цветом отмеченные документы"
    bool linesView = true;  // N49
    bool miniReport = false;
    bool zeroFloat = false; // a floating-point cell holding 0
    bool negativeClosing = false; // a closing balance of the movement report below -0.00001
};

struct TJournalCellLook {
    quint32 text = JournalBlack;
    quint32 background = JournalWhite;
    bool blank = false; // drawn without its text
};

TJournalCellLook JournalCellLook(const TJournalCellState &cell);

} // namespace tvrx
