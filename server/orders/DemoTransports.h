#pragma once
// The demo's transports, stations and shippers, written through the
// procedures: kinds of transport and agents for the editor's lists, four
// departure stations, the first parcel's supplier shipping from two of
// them, and a transport over the first two invoices of the first parcel by
// a carrier (type "Ъ") that has no scm_partner row yet, found by its code.

#include <QDate>

namespace mrl::db {
class Database;
}

namespace srv {

// Returns the transport's id; 0 when the company has no parcel with two invoices.
qint64 FillDemoTransports(mrl::db::Database db, const QDate &today);

} // namespace srv
