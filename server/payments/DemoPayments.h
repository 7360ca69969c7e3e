#pragma once
// Payments of the demo company, saved through INSERT_PLAT (and INSERT_PLPOR
// for the bank payment): the payments the documents written straight into
// the tables are to have, a sale paid whole in cash, a sale paid partly by
// bank, a supplier paid by a payment order with requisites and purpose
// lines, a cash payment with a non-goods remainder, a receipt in dollars.

#include "server/documents/DemoDocuments.h"

#include <QDate>

namespace mrl::db {
class Database;
}

namespace srv {

// Main: the warehouse of the saved documents. Runs inside the caller's
// transaction; returns the number of payments saved.
int FillDemoPayments(mrl::db::Database &db, int main, const QDate &today, double usdRate,
                     const QList<DemoDocumentPayment> &documents = {});

// One more payment as those above: Share of every unpaid line of Docs
// (Receipt: money received; Bank: non-cash); More adds or replaces
// parameters of INSERT_PLAT. After FillDemoPayments; returns its id.
int PayDemoDocuments(mrl::db::Database &db, int warehouse, bool receipt, bool bank, const QDate &date,
                     const QList<int> &docs, double share, const QVariantMap &more = {});

} // namespace srv
