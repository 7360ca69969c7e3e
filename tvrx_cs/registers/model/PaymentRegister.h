#pragma once
// The payment register without its window: the tab rights, the list
// statement of a tab with the columns it computes on the server (VAT by
// rate, the names for the payment, the sales tax of the lines) and the
// totals summed on the server by receipts and payments.

#include "tvrx_cs/registers/model/DocRegister.h"
#include "tvrx_cs/registers/model/PaymentRegisterFilter.h"

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace tvrx {

constexpr int PaymentRegisterPageCount = 7;
// "Все", "КасПрих", "КасРасх", "КассВсе", "БнкПрих", "БнкРасх", "БанкВсе".
QString PaymentRegisterTabCaption(int page);
// "По дате", "По номеру", "По организации".
QStringList PaymentRegisterSortEntries();
// The rights of a tab: "Nplat" and those of its kinds ("N20" cash receipts,
// "N21" cash payments, "N97" bank documents).
bool PaymentRegisterTabAllowed(int page, const std::function<bool(const QString &)> &allowed);

// What a payment's change notice does to the register showing Page: the
// flags' bits 20 to 23 name a cash receipt, a cash payment, a bank receipt
// and a bank payment; a tab other than "Все" takes only its own kinds.
TRegisterChange PaymentRegisterChangeAction(int page, quint32 flags, bool passesFilter, bool autoRefresh);

struct TPaymentStatement {
    QString sql;
    QVariantMap params;
};

// Receipts (TYPE_POR 1) and payments apart.
struct TPayRegisterTotals {
    int count = 0;
    double receipts = 0, payments = 0;
    double receiptsTax = 0, paymentsTax = 0;
    double receiptsSalesTax = 0, paymentsSalesTax = 0;
};

class TPaymentRegisterModel {
public:
    TPaymentRegisterModel(mrl::db::Database db, std::function<TPaymentFilterInputs()> inputs);

    // The columns computed for a row, fetched only while asked for.
    static const QStringList &CalculatedColumns(); // nds_10 nds_18 nds_20 nal_pr_rub nal_pr_val namep_user NAME_USER
    void SetShownCalculated(const QStringList &names);
    // A user who may not see accounting prices gets the sums of payments
    // (not of receipts) empty in the list itself.
    bool canSeePrices = true;
    // The decimals of rouble sums the VAT by rate is rounded to.
    int roubleDecimals = 2;
    TPaymentRegisterSwitches switches;
    // The contract-number filter ("Отбор по Ном. договора"); blank text none.
    TPaymentContractFilter contract;
    // The template filter ("Отбор по шаблонам" and the quick template tabs).
    TPaymentTemplateFilter templates;

    // The list of Page (its Kind) in SortOrder, or by the order column.
    TPaymentStatement ListStatement(int page, int sortOrder) const;
    // The user's order by one column of the list ("Упорядочить по "): its
    // position among the list's own columns goes into the statement, so only
    // those names are taken (false and nothing changed for any other). Blank
    // drops it, back to the sort order.
    bool SetOrderColumn(const QString &name, bool descending = false);
    static bool IsOrderColumn(const QString &name);
    const QString &orderColumn() const { return m_orderColumn; }
    // The totals of the same rows, one statement grouped by TYPE_POR.
    TPayRegisterTotals Totals(int page) const;
    // The totals of the currency Code (all currencies when blank).
    TPayRegisterTotals CurrencyTotals(int page, const QString &code) const;
    // The filter's inputs with the register's own switches.
    TPaymentFilterInputs inputs() const;
    const mrl::db::Database &database() const { return m_db; }

private:
    QString fromAndWhere(const mrl::db::SqlFilter &f, QVariantMap &params, const QString &joins = {}) const;
    mrl::db::Database m_db;
    std::function<TPaymentFilterInputs()> m_inputs;
    QStringList m_calculated;
    QString m_orderColumn;
    bool m_orderDescending = false;
};

// "Всего документов: 3; Сумма: 10.00(п),4.00(р), Итого:6.00"
QString PaymentTotalsText(const TPayRegisterTotals &t);
// "Налог: …(п),…(р); НСП:…(п),…(р)"
QString PaymentTaxTotalsText(const TPayRegisterTotals &t);
// "ВСЕГО    Документов: … Валют.сумма: приход …, расход …, Итого … "
QString PaymentCurrencyTotalsText(const TPayRegisterTotals &t);

} // namespace tvrx
