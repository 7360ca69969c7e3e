#pragma once
// Additional costs of a goods document: the seven cost rows of the dialog
// "Ввод дополнительных расходов" with their rates, bases and totals, their
// spreading over the document's lines by each row's method, and the
// application to an entry page (mark-ups, accounting prices, note, the
// cost-invoice call of the save).

#include "tvrx_cs/documents/model/IncludedCosts.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace tvrx {

class TDocEntryModel;
class TSectionIni;

enum TCostMethod : int {
    CostByRubSum = 0,
    CostByValSum = 1,
    CostByWeight = 2,
    CostByQuantity = 3,
    CostByPacks = 4,
    CostByPointsSum = 5,
    CostByLengthPacks = 6,
    CostNotSpread = 7,
    CostByArea = 8,
    CostByWeightField = 9,
};
inline constexpr int kCostMethodCount = 10;
inline constexpr int kCostRows = 7;

struct TCostRow {
    QString name;
    double rate = 0;
    int base = -1; // index in the row's base list; -1 unset
    double val = 0, rub = 0;
    bool byRate = false; // "Расчет по курсу"
    int method = CostByRubSum;
    bool tax = false;    // "Налоговый учет"
};

// The base lists of a row (1..7) and the index of its "Не считать".
QStringList CostBaseNames(int row);
int CostNoBaseIndex(int row);
// The method list: the fixed six, the length field, "Не распределять", and
// the area and weight-field entries when those fields are named.
QStringList CostMethodNames(const QString &lengthLabel, const QString &areaLabel, const QString &weightLabel);

// The dialog's rows and totals without its widgets.
class TCostRows {
public:
    std::array<TCostRow, kCostRows> rows;
    double docRub = 0, docVal = 0; // the document sums
    int rubDigits = 2, valDigits = 2;
    bool currencyDoc = false;
    // The exchange rate of the document's currency, asked once and kept
    // while above 0.
    std::function<double()> rateSource;

    double overheadRub() const { return sum(0, 3, false); }
    double overheadVal() const { return sum(0, 3, true); }
    double feesRub() const { return sum(3, 7, false); }
    double feesVal() const { return sum(3, 7, true); }

    // Rows from Row (0-based) to the last recomputed from their rates.
    void RecalcRowsFrom(int row);
    // An amount typed into Row: the row's base becomes "Не считать", the
    // other amount follows through the rate when "Расчет по курсу" is on.
    void AmountEdited(int row, bool currency, double value);
    double ExchangeRate();

    // The settings of section CalcRashod (Name1..7, Proc1..7, Base1..7,
    // Val1..7, Spos1..7, NU1..7); a value that is no number keeps its default.
    void Load(TSectionIni &section);
    void Save(TSectionIni &section) const;

private:
    void recalcRow(int row);
    double sum(int from, int to, bool currency) const;
    double m_rate = 0;
};

// The rows of the costs dialog of document Doc (-1 before its first save).
// In the per-document cost mode (ProgramFlags) they live in SCL_CONFIG
// under the document's creation key or, for a document not stored yet,
// under the pending key (PendingCostSettingsKey), which the first keeping
// takes from the server's time; otherwise in Ini. The save writes the
// section in one transaction and raises on failure.
void LoadDocCostRows(mrl::db::Database db, int doc, TCostRows &costs, TSectionIni &ini);
void SaveDocCostRows(mrl::db::Database db, int doc, const TCostRows &costs, TSectionIni &ini);

// What the spreading reads of one line.
struct TCostLine {
    QString article; // NAME_PREDM, for the questions
    double quantity = 0, packs = 0, weight = 0, length = 0, width = 0;
    double area = 0, weightField = 0; // the named area and weight fields, 1 when none
    double sum = 0, valSum = 0;       // SUM_NO_TAX, SUMVAL_NO_TAX
    double price = 0, valPrice = 0;   // CENA_PREDM, CENA_VALUT
    double ball3 = 0;                 // the article's points
};

// What the spreading writes into one line: its costs and either a new
// mark-up or, for a line without a base price, that price.
struct TLineCostShare {
    double rub = 0, val = 0;
    bool changed = false; // a line with a quantity
    bool setsPrice = false;
    double markup = 0, price = 0;
};

struct TSpreadOptions {
    bool inCurrency = false;
    int rubDigits = 2, valDigits = 2;
    bool hasArea = false, hasWeightField = false;
};

// The shares of every line, or none when a question about a line without
// weight or points was answered No (asked for all lines before anything
// is spread; All answers the rest). The remainders of the rounding go to
// the last line that has a quantity; a line without one takes nothing.
using TMissingQuestion = std::function<int(const QString &text)>;
std::optional<std::vector<TLineCostShare>> DistributeCosts(const std::array<TCostRow, kCostRows> &rows,
                                                           const std::vector<TCostLine> &lines, const TSpreadOptions &options,
                                                           const TMissingQuestion &ask);

// What the dialog's OK hands to the application.
struct TCostApplication {
    TCostRows costs;
    bool accountingOnly = false; // "Учесть доп. расходы ТОЛЬКО в учетной цене"
    bool addToNote = false;      // "Добавить к примечанию"
    QString areaField, weightField;
    // The "Налоговый учет" boxes may be enabled (ContrPar3 is empty); at OK
    // TaxAccounting tells they were, and the tax-accounting price is set.
    bool taxAllowed = true;
    bool taxAccounting = false;
    // The amounts of the page's last application to the accounting prices,
    // put back when the dialog opens in that mode again.
    TCostInvoiceCall lastAmounts;
};

// Each amount of Last that is not zero back into its row.
void PutBackLastAmounts(TCostRows &costs, const TCostInvoiceCall &last);

// The note lines of the rows with an amount; CurrencyCode names the
// currency amounts of a rouble document.
QStringList CostNoteLines(const TCostRows &costs, const QString &currencyCode);

// Before the dialog opens on a page whose costs are in its prices: Yes
// returns the initial prices, No spreads over the current ones; false for
// Cancel.
bool PrepareCostSpread(TDocEntryModel &entry, int page);

// Applies the dialog's OK to Page of Entry: the question whether to include
// the sums, the saved mark-ups, the tax-accounting price (PP3: the price
// with the costs of the rows marked for tax accounting), the spreading, the
// accounting prices and the cost invoices, the note. False when nothing was
// spread.
bool ApplyAdditionalCosts(TDocEntryModel &entry, int page, const TCostApplication &app, mrl::db::Database db);

// The lines of Page as the spreading reads them (points from the goods book).
std::vector<TCostLine> CostLinesOf(TDocEntryModel &entry, int page, const TCostApplication &app, mrl::db::Database db);

} // namespace tvrx
