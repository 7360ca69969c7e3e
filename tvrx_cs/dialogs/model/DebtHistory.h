#pragma once
// The settlement history of an organisation as the window "Взаиморасчеты с
// орг. " shows it, and the debt at a day that the same loader gives
// without a window. The server's rows (I_DOLG_HIS, or I_DOLG_DOC in
// document mode; the opening row last) are filtered by the main window's
// filter when asked, folded before the first date, sorted by date and
// kind, and given running balances in roubles, in currency and at retail
// prices, between an opening row and a closing row.
//
//   TDebtHistoryTable t;
//   t.Load(db, args, context);   // t.display(): the rows as the grid shows them
//   t.totals().saldo;            // the closing balance

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace tvrx {

class IFilterMenu;
struct TOtborValues;

// The main window's filter as the history reads it.
struct TDebtHistoryFilter {
    bool dates = false; // "&Снять отбор по дате" enabled
    QDate from, to;
    bool opKind = false; // "Тип операции"
    QString opKindText;
    bool opKindExact = false, opKindExcept = false;
    bool contract = false; // "Контракт"
    QString contractText;
    bool contractExact = false, contractPrefix = false, contractExcept = false;
    bool marked = false, notMarked = false; // "Отмеченные", "Не отмеченные"
    bool myOrg = false;                     // "Моя организация"
    QString myOrgName, myOrgCode;

    bool rowFilterOn() const { return opKind || contract || marked || notMarked; }
};
TDebtHistoryFilter DebtHistoryFilterOf(const IFilterMenu &menu, const TOtborValues &values);

// What the loader reads of the session.
struct TDebtHistoryContext {
    bool allChosen = true;     // all warehouses chosen at login
    QList<int> chosen;         // otherwise these
    QString warehouseNames;    // " ВСЕ СКЛАДЫ" or the chosen names
    int manyDoc = 0;           // "Показ и учет многоскладских документов": 0 not shown, 1 all goods, 2 any goods
    TDebtHistoryFilter filter;
    int sumDigits = 2, valDigits = 2, qtyDigits = 0;
    QDate today;               // invalid: the current date
};

struct TDebtHistoryArgs {
    QString name, orgCode;
    QDate date1, date2; // debt-only: Date1 is the day the debt is asked for
    bool debtOnly = false;
    bool allWarehouses = false;
    bool documentMode = false;
    bool applyMainFilter = false;
    bool showOffsets = true; // "Показывать платежи-зачеты возвратов"
};

// The procedure's outputs in debt-only mode.
struct TDebtOnlyAnswer {
    double rub = 0, val = 0;
    QString currency; // up to 4 characters
    QVariant credit, bank;
};

// The turnovers and final balances of the closing row.
struct TDebtHistoryTotals {
    double saldo = 0, rsh = 0, prh = 0;
    double saldoVal = 0, rshVal = 0, prhVal = 0;
    double saldoRozn = 0, rshRozn = 0, prhRozn = 0;
    double oplNal = 0, oplBeznal = 0, kass = 0, bank = 0;
    QString currency;
};

// The period asked of the server: debt-only the day after Date1 twice;
// else the main window's date range while it is on, or everything up to
// today.
std::pair<QDate, QDate> DebtHistoryPeriod(const TDebtHistoryArgs &args, const TDebtHistoryContext &context);
// The call's parameters; dates bound as dates, several warehouses as the
// bound id list @ids.
mrl::db::Params DebtHistoryParams(const TDebtHistoryArgs &args, const TDebtHistoryContext &context);
// "dbo.I_DOLG_DOC" in document mode, else "dbo.I_DOLG_HIS".
QString DebtHistoryProcedure(const TDebtHistoryArgs &args);
// The debt-only call.
TDebtOnlyAnswer LoadDebtOnly(mrl::db::Database db, TDebtHistoryArgs args, const TDebtHistoryContext &context);

// A folded row: each field of DebtHistoryFieldNames() (by its place) empty
// or a value of the field's type, kept as that type: a report over many
// histories reads the rows without values in between.
class TDebtHistoryRow {
public:
    static constexpr int kFloats = 23, kTexts = 19, kDates = 3, kIntegers = 1;

    bool has(int field) const { return (m_set >> field) & 1; }
    // 0, empty, invalid when the field is empty.
    double number(int field) const;
    const QString &text(int field) const;
    QDate date(int field) const;
    int integer(int field) const;
    // As a value: null when empty.
    QVariant value(int field) const;

    void setNumber(int field, double v);
    void setText(int field, QString v);
    void setDate(int field, QDate v);
    void setInteger(int field, int v);
    void clear(int field) { m_set &= ~(quint64(1) << field); }

private:
    quint64 m_set = 0;
    double m_numbers[kFloats]{};
    QString m_texts[kTexts];
    QDate m_dates[kDates];
    int m_integers[kIntegers]{};
};

// The display table "dh2.db": 46 fields, the same order as the work rows.
class TDebtHistoryTable {
public:
    TDebtHistoryTable();
    ~TDebtHistoryTable();
    // The display table reads its rows from this object's own.
    TDebtHistoryTable(const TDebtHistoryTable &) = delete;
    TDebtHistoryTable &operator=(const TDebtHistoryTable &) = delete;

    mrl::data::DataSet &display() const { return *m_display; }
    const TDebtHistoryTotals &totals() const { return m_totals; }
    QString displayName() const { return m_displayName; }
    // "Взаиморасчеты с орг. " and the display name.
    QString caption() const;
    // "Контракт" offered to the column chooser (Reload).
    void OfferContract();

    // LoadHistory without debt-only: asks the server and folds its rows.
    void Load(mrl::db::Database db, const TDebtHistoryArgs &args, const TDebtHistoryContext &context);
    // Steps after the call: the rows of Result into both tables.
    void Fold(const mrl::db::ResultTable &result, const TDebtHistoryArgs &args, const TDebtHistoryContext &context);
    // Fold without filling the display table: for a reader of rows() alone,
    // such as a report over many histories.
    void FoldRows(const mrl::db::ResultTable &result, const TDebtHistoryArgs &args, const TDebtHistoryContext &context);
    // FoldRows over Count rows of a result of these Fields from Rows on, read
    // in place (the opening row the last of them).
    void FoldRows(const QStringList &fields, const QVariantList *rows, size_t count, const TDebtHistoryArgs &args,
                  const TDebtHistoryContext &context);
    // The folded rows as the display table holds them.
    const std::vector<TDebtHistoryRow> &lines() const { return m_rows; }
    // The same as values, one per field of DebtHistoryFieldNames() (null: invalid).
    std::vector<QVariantList> rows() const;

private:
    void fillDisplay(const TDebtHistoryContext &context);

    std::unique_ptr<mrl::data::DataSet> m_display;
    std::vector<TDebtHistoryRow> m_rows;
    std::vector<TDebtHistoryRow> m_work; // the fold's, before sorting
    std::vector<size_t> m_order;
    // The fields copied from the last result's columns (field, column).
    mrl::db::ResultTable m_copiedFrom; // its fields only
    std::vector<std::pair<int, int>> m_copied;
    int m_sumCol = -1, m_valCol = -1, m_roznCol = -1, m_dateCol = -1, m_codeCol = -1;
    TDebtHistoryTotals m_totals;
    QString m_displayName;
};

// The field names of the display table, in order (the work table names
// field 20 CONTRLDATE).
QStringList DebtHistoryFieldNames();

} // namespace tvrx
