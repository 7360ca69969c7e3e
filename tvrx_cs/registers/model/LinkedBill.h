#pragma once
// The invoices issued on one bill: the bill view of the goods-document
// register. The view is asked for on the bills tab and shown once, by the
// next reopen of the outgoing invoices; its values travel as bound
// parameters.
//
//   if (auto view = LinkedBillView(db, billId, archive)) model.linkedBill = *view;

#include "platform/db/Database.h"
#include "platform/db/SqlCondition.h"

#include <QString>

#include <optional>

namespace tvrx {

struct TLinkedBillView {
    // The invoices whose ground names the bill, of the bill's own firm.
    mrl::db::SqlCondition filter;
    // The caption's suffix: number, a blank, add-number, " от ", date.
    QString text;
    int docId = 0;
    // The archive register was shown when the view was asked for.
    bool archive = false;
};

// The view of the bill BillId of SCL_NAKL (SCL_ARCN when Archive); none when
// there is no such bill.
std::optional<TLinkedBillView> LinkedBillView(mrl::db::Database db, int billId, bool archive);

} // namespace tvrx
