#pragma once
// The payment templates of Gus_templ as filters of the payment register.
// A template row keeps its kind (gs_type: 0 cash receipt, 1 cash payment,
// 2 bank receipt, 3 bank payment), its name and, in columns named like the
// payment window's controls, the values it fixes; a blank column fixes
// nothing. Which of those columns exist is the database's.

#include "tvrx_cs/registers/model/PaymentRegisterFilter.h"

#include "platform/db/Database.h"

namespace tvrx {

// The payments that match some template of their own kind: every field the
// template fixes holds the payment's value (the two radio fields by the
// flag their index stands for). Empty when the database has no Gus_templ.
SqlCondition PaymentTemplateCondition(const mrl::db::Database &db);

// Template Id into Filter's caption, kind and field values (the fixed ones
// only); false, Filter untouched, when there is no such template.
bool DescribePaymentTemplate(const mrl::db::Database &db, int id, TPaymentTemplateFilter &filter);

} // namespace tvrx
