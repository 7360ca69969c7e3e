#pragma once
// Three months of goods documents for the demo company, saved through the
// save procedures themselves (INS_TMP_MOV3, INSERT_NAKL2) so that its
// registers have content and its balances are what its ledger gives:
// receipts first, then outgoing invoices, bills, a transfer, an assembly,
// a correction and a return.

#include <QDate>
#include <QList>
#include <QVariantMap>

namespace mrl::db {
class Database;
}

namespace srv {

// Main and Second: warehouse ids; the goods of Main are used. Runs inside
// the caller's transaction. Returns the number of documents saved.
int FillDemoSavedDocuments(mrl::db::Database &db, int main, int second, const QDate &today);

struct TStagingLine;
// One document of Kind saved for the counterparty Org as the demo saves
// them (unpaid, non-cash, in roubles, VAT in the sums); Extra adds or
// replaces parameters of INSERT_NAKL2. Returns its id.
int SaveDemoDocument(mrl::db::Database &db, const QString &kind, const QDate &date, const QString &org,
                     const QList<TStagingLine> &lines, const QVariantMap &extra = {});

} // namespace srv
