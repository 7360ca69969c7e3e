#pragma once
// The payment templates of Gus_templ as filters of the payment register.
// A template row keeps its kind (gs_type: 0 cash receipt, 1 cash payment,
// 2 bank receipt, 3 bank payment), its name and, in columns named like the
// payment window's controls, the values it fixes; a blank column fixes
// nothing. Which of those columns exist is the database's.

#include "tvrx_cs/registers/model/PaymentRegisterFilter.h"

#include "platform/db/Database.h"

#include <QList>
#include <QString>

namespace tvrx {

// The payments that match some template of their own kind: every field the
// template fixes holds the payment's value (the two radio fields by the
// flag their index stands for). Empty when the database has no Gus_templ.
SqlCondition PaymentTemplateCondition(const mrl::db::Database &db);

// Template Id into Filter's caption ("ПО\(name)"), kind and field values
// (the fixed ones only); false, Filter untouched, when there is no such
// template or no Gus_templ.
bool DescribePaymentTemplate(const mrl::db::Database &db, int id, TPaymentTemplateFilter &filter);

// "ПО", "РО", "ПБ", "РБ" by kind; empty for another.
QString PaymentKindAbbrev(int kind);
// Whether a template of Kind belongs on the register page ListKind (0 all,
// 1 cash receipts, 2 cash payments, 3 cash, 4 bank receipts, 5 bank
// payments, 6 bank; any other: all).
bool PaymentTemplateKindMatches(int kind, int listKind);

// The templates in gs_descr order; none without Gus_templ.
struct TPaymentTemplateRow {
    int id = 0;
    int kind = 0; // gs_type
    QString name; // gs_descr
    bool operator==(const TPaymentTemplateRow &) const = default;
};
QList<TPaymentTemplateRow> PaymentTemplateRows(const mrl::db::Database &db);

// The quick tabs of the register's page ListKind: "Все" (-1), on the page of
// all kinds "С шабл." (-2) and "Без шабл." (-3), then the page's templates
// (their gs_id).
struct TPaymentTemplateTab {
    QString caption;
    int tag = 0;
    bool operator==(const TPaymentTemplateTab &) const = default;
};
QList<TPaymentTemplateTab> PaymentTemplateTabs(const mrl::db::Database &db, int listKind);
inline constexpr int kPaymentTemplatesAll = -1, kPaymentWithTemplate = -2, kPaymentWithoutTemplate = -3;

// The page of the register that shows the payments of template kind Kind
// (0 page 1, 1 page 2, 2 page 4, 3 page 5); -1 for another.
int PaymentRegisterPageOfKind(int kind);

} // namespace tvrx
