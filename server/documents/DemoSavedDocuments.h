#pragma once
// Three months of goods documents for the demo company, saved through the
// save procedures themselves (INS_TMP_MOV3, INSERT_NAKL2) so that its
// registers have content and its balances are what its ledger gives:
// receipts first, then outgoing invoices, bills, a transfer, an assembly,
// a correction and a return.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace mrl::db {
class Database;
}

namespace srv {

struct TStagingLine;

// One document saved as the entry saves it: its lines staged, then stored
// with INSERT_NAKL2 (Extra adds or replaces its parameters). Returns its id.
int SaveDemoDocument(mrl::db::Database &db, const QString &kind, const QDate &date, const QString &org,
                     const QList<TStagingLine> &lines, const QVariantMap &extra = {});

// Main and Second: warehouse ids; the goods of Main are used. Runs inside
// the caller's transaction. Returns the number of documents saved.
int FillDemoSavedDocuments(mrl::db::Database &db, int main, int second, const QDate &today);

} // namespace srv
