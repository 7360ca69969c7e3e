#pragma once
// The goods documents of the demo company: a few dozen incoming and
// outgoing invoices, bills and assemblies over the last three months, with
// paid, partly paid, marked and returned ones, a highlighted bill, one past
// its control date, one without a header warehouse and archived copies.
// They are written straight into the document tables (the stock of the
// goods is not moved), as the save procedure would leave them.

#include <QList>

class QDate;

namespace mrl::db {
class Database;
}

namespace srv {

// Warehouses: the demo company's, the first is the main one.
void FillDemoDocuments(mrl::db::Database &db, const QList<int> &warehouses, const QDate &today);

} // namespace srv
