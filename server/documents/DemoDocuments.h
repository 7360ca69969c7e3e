#pragma once
// The goods documents of the demo company: a few dozen incoming and
// outgoing invoices, bills and assemblies over the last three months, with
// marked and returned ones, a highlighted bill, one past its control date,
// one without a header warehouse and archived copies, each with its
// counterparty's requisites. They are written straight into the document
// tables (the stock of the goods is not moved), as the save procedure would
// leave them, all unpaid: the payments that pay some of them whole or in
// part are saved later, as payments are (FillDemoPayments).

#include <QList>
#include <QString>

class QDate;

namespace mrl::db {
class Database;
}

namespace srv {

// A document to be paid: Share of every line's quantity.
struct DemoDocumentPayment {
    int document = 0;
    double share = 0;
};

// Warehouses: the demo company's, the first is the main one. Returns the
// payments the documents are to have.
QList<DemoDocumentPayment> FillDemoDocuments(mrl::db::Database &db, const QList<int> &warehouses, const QDate &today);

} // namespace srv
