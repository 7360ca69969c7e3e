#pragma once
// The debt of an organisation at a date from the settlement history
// (I_DOLG_HIS in debt-only mode), and what the dialog "Долг орг." shows of
// it: our debt in roubles and in currency, the credit and the bank amount,
// which marks may be changed, and the debt over all warehouses.
//
//   TOrgDebtDialogModel m(args, [&](bool all) { return GetOrgDebt(db, query(all)); });

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace tvrx {

struct TOrgDebtQuery {
    QString orgCode;
    QDate date;               // the debt at the end of this day
    bool allWarehouses = true; // otherwise the warehouses below
    QList<int> warehouses;
    int manyDoc = 0;          // "Показ и учет многоскладских документов" (ProgramSettings)
    bool showOffsets = true;  // "Показывать платежи-зачеты возвратов"
};
struct TOrgDebt2 {
    double rub = 0, val = 0, credit = 0, bank = 0;
    QString currency; // up to 4 characters
};
// The parameters of the debt-only call (DebtHistory.h): the day after Date
// as both dates, one warehouse as @S_ID, several as the bound list @ids.
mrl::db::Params DebtOnlyParams(const TOrgDebtQuery &query);
// GetOrgDebt: the history procedure in debt-only mode, the closing balance
// of the history up to the end of Date.
TOrgDebt2 GetOrgDebt(mrl::db::Database db, const TOrgDebtQuery &query);

// The arguments of ShowOrgDebt that the dialog shows and returns.
struct TOrgDebtArgs {
    QString name, orgCode, dateText;
    bool marksEditable = false;
    bool creditMarked = false, bankMarked = false;
    double credit = 0;       // out
    bool showRoubles = true; // false for a currency document
    bool showOverdue = false;
    QString overdueCurrency;
    double bankAmount = 0;   // out: the bank amount last computed
    bool summary = false;    // out: "Сводный" was pressed
};

class TOrgDebtDialogModel {
public:
    // Debt(AllWarehouses) asks the debt at the document's date.
    TOrgDebtDialogModel(const TOrgDebtArgs &args, std::function<TOrgDebt2(bool allWarehouses)> debt, bool orderForms);

    QString caption() const { return m_caption; }
    QDate date() const { return m_date; }
    // "Наш долг в рублях" and "Долг в валюте" as shown (signs of our debt).
    double roubleDebt() const { return -m_debt.rub; }
    double currencyDebt() const { return m_args.showRoubles ? -m_debt.val : m_debt.val; }
    bool roubleLineVisible() const { return m_args.showRoubles; }
    double credit() const { return m_debt.credit; }
    double bank() const { return m_debt.bank; }
    bool creditBoxEnabled() const { return m_creditEnabled; }
    bool bankBoxEnabled() const { return m_bankEnabled; }
    bool summary() const { return m_summary; }
    // "Сводный": the debt over all warehouses.
    void Summary();
    // The arguments as the dialog closes with these marks and overdue choice.
    TOrgDebtArgs Close(bool creditMarked, bool bankMarked, bool showOverdue, const QString &overdueCurrency) const;

private:
    TOrgDebtArgs m_args;
    std::function<TOrgDebt2(bool)> m_source;
    QString m_caption;
    QDate m_date;
    TOrgDebt2 m_debt;
    bool m_creditEnabled = false, m_bankEnabled = false, m_summary = false;
};

// The overdue line: the text of Debt up to its first carriage return;
// nothing without one.
QString OverdueLine(const QString &debtText);

} // namespace tvrx
