#pragma once
// What the demo adds so that every CRM analysis shows rows: for the buyer's
// second contract a bill, a dollar payment and today's shipment with a
// rouble and a dollar line, registered for the contract, a stage payment
// made in dollars and the stage's goods priced in dollars too. Written
// straight into the tables as the other demo documents are (no stock
// moved), with the names and requisites of both sides and the shipment's
// tax invoice number and day. Does nothing without that contract.

class QDate;

namespace mrl::db {
class Database;
}

namespace srv {

void FillDemoCrmReportDocuments(mrl::db::Database &db, const QDate &today);

} // namespace srv
