#pragma once
// Credit control of document entry: the credit still open to the
// counterparty of an outgoing invoice (and of a bill, when bills are under
// control), the test of the page's total against it and of unpaid invoices
// older than the counterparty's credit depth, and the debt dialog.
//
//   TCreditControl credit(entry, engine, services);
//   credit.CounterpartyChosen(page, kredit, hasLimit, primech);
//   if (credit.CheckCredit()) ...   // exceeded (warned)

#include "platform/db/Database.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace tvrx {

class TDocEntryModel;
class TDocLineEngine;

// The two modes of the "Credit" configuration row, 0, 1 or 2 each.
struct TCreditSettings {
    int CredInSch = 0;    // bills under credit control: 1 accounted ones, 2 all
    int UchSchInCred = 0; // the counterparty's bills reduce its credit: 1 accounted ones, 2 all
};
// The row's text as the modes; anything else in it (or a mode that is no
// 1 or 2) reads as unset. The SLCTSPRKTK mode sets both to 1.
TCreditSettings ParseCreditSettings(const QString &text, bool specialMode);
bool CredInSchOn(const TCreditSettings &s, bool accounted);
bool UchSchInCredOn(const TCreditSettings &s, bool accounted);

// The counterparty's debt at a date, in roubles and in currency.
struct TOrgDebt {
    double rub = 0, val = 0;
};

// What credit control asks of the database and the user.
struct TCreditServices {
    // The text of the configuration row "Credit" (read once per login).
    std::function<QString()> creditRow = [] { return QString(); };
    // The counterparty's debt at the date (the debt-only history).
    std::function<TOrgDebt(const QString &orgCode, const QDate &date)> debtAt;
    // The counterparty's bills that count against its credit: SUM_VALUT in
    // currency, else SUM_POR; only accounted ones unless AllBills.
    std::function<double(const QString &orgCode, bool inCurrency, bool allBills)> billsSum;
    // Whether the counterparty has an unpaid outgoing invoice dated more
    // than Days before the server's current date.
    std::function<bool(const QString &orgCode, int days)> unpaidOlderThan;
    // RshOverCred (invoice) or RshOverCredSch (bill) denied.
    std::function<bool(bool isBill)> overCreditDenied = [](bool) { return true; };
    // The debt dialog: returns the credit mark and the credit left when
    // the user closed it with the marks editable.
    struct DebtDialog {
        QString name, orgCode, dateText;
        bool editable = false, inRoubles = true, credit = false;
        double creditLeft = 0;
    };
    std::function<void(DebtDialog &dialog)> showOrgDebt;
    // ShowDolgOrg denied (the refusal has been shown).
    std::function<bool()> debtDialogDenied = [] { return false; };
};

// The counterparty's bills that count against its credit (SCL_NAKL rows of
// kind "С" with its code): SUM_VALUT in currency, else SUM_POR; accounted
// bills only unless AllBills. None: 0.
double SumOrgBills(mrl::db::Database db, const QString &orgCode, bool inCurrency, bool allBills);
// An unpaid outgoing invoice of the counterparty dated on or before the
// day Days before Today (Today: the server's date).
bool HasUnpaidInvoiceBefore(mrl::db::Database db, const QString &orgCode, int days, const QDate &today);

// Figures of the credit messages: thousands separated, Digits decimals.
QString CreditAmountText(double value, int digits);

class TCreditControl {
public:
    TCreditControl(TDocEntryModel &entry, TDocLineEngine &engine, TCreditServices services);

    // The modes for the login (read at the first use).
    const TCreditSettings &settings();
    void resetSettings() { m_settings.reset(); }
    // Credit amounts in currency (the InpDoc key CredVal, or with RubValOrg
    // the page's settlement at each counterparty choice).
    bool CreditInCurrency = false;

    // Whether the page is under credit control: the outgoing invoice, or
    // the bill when bills of its kind are.
    bool PageControlled(int page);
    // Whether the page keeps a credit state: the outgoing invoice, or the
    // bill when accounted bills of its kind are under control, whatever
    // the bill in hand is now.
    bool StateKept(int page);
    // A counterparty was chosen on the current page: its limit (Kredit when
    // HasLimit), its note (the credit depth after "гк-").
    void CounterpartyChosen(bool hasLimit, double kredit, const QString &primech);
    // The counterparty typed over on Page: no register's limit applies.
    void PartyTyped(int page);
    // The test of the current page; warns, true when exceeded.
    bool CheckCredit();
    // The credit left after the document (currency credit only).
    void ShowCreditLeft();
    // "&Текущий долг партнера".
    void N40Click();
    // The credit of a loaded document as the server answered it: the credit
    // left without the document itself (null: no limit), in roubles and in
    // the counterparty's currency; its note (the credit depth).
    void LoadedDocument(int page, const QVariant &credit, const QVariant &credVal, const QString &primech);

private:
    bool billAccounted() const;
    double pageSum(int page) const;

    TDocEntryModel &m_entry;
    TDocLineEngine &m_engine;
    TCreditServices m_services;
    std::optional<TCreditSettings> m_settings;
};

} // namespace tvrx
