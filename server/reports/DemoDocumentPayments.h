#pragma once
// Demo rows for the reports on the payment of documents: sales in dollars
// by two agents and two firms in the last weeks, paid on time, a few days
// and weeks late, in two parts, and before a control date still to come;
// one sold below its cost. Every sale is paid in full by payment lines.

#include "platform/db/Database.h"

#include <QDate>

namespace srv {

void FillDemoDocumentPayments(mrl::db::Database &db, int main, const QDate &today);

} // namespace srv
