#pragma once
// The one filter of payments (SCL_PLAT): the main window's filter menu, the
// payment register's own switches, the payment-template and contract
// filters and the chosen warehouses, as joins, a condition with bound
// parameters and an order. The payment register's list and totals use it,
// and so do the reports that take its payments as a sub-query:
//
//   SqlFilter f = BuildPaymentRegisterFilterSQL(inputs, 10, 255);
//   QString sub = "SELECT scl_plat.UNICUM_PLT FROM SCL_PLAT scl_plat" + f.joinText()
//                 + f.whereClause(db.dialect(), params);
//
// The caller's FROM names the payments table "scl_plat". The joins the
// filter needs (_partner for the partner items, the contract links) come
// with it; conditions on lines and paid documents are EXISTS sub-queries,
// so a payment is listed once.

#include "client/SqlCondition.h"
#include "server/period/SettlementParams.h"
#include "tvrx_cs/registers/model/DocRegisterFilter.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace mrl::db {
class Dialect;
}

namespace tvrx {

class IFilterMenu;
struct TOtborValues;

// The payment register's switches. Only the register's own statements pass
// them; a report's payments never depend on whether the window is open.
struct TPaymentRegisterSwitches {
    bool prepayments = false;   // NShowAvans: receipts paid ahead of goods
    bool purpose = false;       // NCODCEL_POR
    QString purposeText;
    bool purposeExact = false;
    bool purposeExcept = false;
    bool hideZeroNumbers = false; // NPLAT_0
};

// The payment-template filter of the register: its kind (0 cash receipt,
// 1 cash payment, 2 bank receipt, 3 bank payment, -1 none) with the field
// values of the chosen template, and the mode of the tab "Все" (-2 payments
// that match a template, -3 those that do not, 0 none) with the
// template-matching condition.
struct TPaymentTemplateFilter {
    QString caption;
    int kind = -1;
    int mode = 0;
    QList<QPair<QString, QString>> fields; // field name of the entry window, stored value
    SqlCondition matchesTemplate;
};

// The CRM contract filter: "15/A" number 15, add-number "A".
struct TPaymentContractFilter {
    QString text; // blank: none
    int number = 0;
    QString addNumber;
};

// What the filter reads besides its arguments.
struct TPaymentFilterInputs : TRegisterFilterSession {
    bool sellerIsPaymentUser = false; // "sel_prodplat"
    bool contractLinks = false;  // the table CRM_DOGOVOR_SCLDOC exists
    TPaymentContractFilter contract;
    TPaymentTemplateFilter templates;
    const TPaymentRegisterSwitches *registerSwitches = nullptr; // the register's own calls only
};

// Which dates: the period, everything up to its end, or what lies before it
// (opening balances; nothing without a date filter).
using TPaymentPeriod = srv::SettlementPaymentPeriod;

// Kind: 0 all, 1 cash receipts, 2 cash payments, 3 cash, 4 bank receipts,
// 5 bank payments, 6 bank; 10 all for reports, 17 and 18 all with payments
// without a warehouse always or never kept. SortOrder 0 date, 1 number,
// 2 organisation; 255 no order and no kind condition (reports). Extra: the
// caller's own condition (may be empty).
mrl::db::SqlFilter BuildPaymentRegisterFilterSQL(const TPaymentFilterInputs &inputs, int kind, int sortOrder,
                                                 TPaymentPeriod period = TPaymentPeriod::Period,
                                                 const SqlCondition &extra = {});

// The register's captions of Kind 0 to 6: " Реестры платежей: " + the kind's
// text, the contract and the template; "Оплаченные товары по " + its word.
QString PaymentRegisterCaption(int kind, const TPaymentFilterInputs &inputs);
QString PaymentPaidGoodsCaption(int kind);

// The column of a template field name; empty for a name that has none.
QString PaymentTemplateColumn(const QString &fieldName);

} // namespace tvrx
